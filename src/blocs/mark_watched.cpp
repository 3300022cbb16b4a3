/*
 * Routes a watched mark by kind; an episode without an episodes bloc is dropped, not passed on to
 * the catalogue.
 */
#include "blocs/mark_watched.h"

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "records/episod_model.h"

void markWatched(ContentBloc* content, EpisodsBloc* episods, ContentsType kind, const SharedItem& item) {
    if (kind == ContentsType::episod) {
        if (episods) episods->watched(episodeKey(item.seriesIdValue(), item.id));
    } else if (content) {
        content->watched(kind, item.id);
    }
}
