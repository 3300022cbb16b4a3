/*
 * Builds a search box with no parent given, so the caller must place it, and fills it before
 * connecting its edits.
 */
#include "views/common/content_search.h"

#include "blocs/content/content_bloc.h"
#include "widgets/search_view.h"

SearchView* contentSearch(ContentBloc& content, ContentsType kind) {
    auto* search = new SearchView(kind);
    search->setEarlierText(content.state().searchTitle);
    QObject::connect(search, &SearchView::searchEdited, &content, &ContentBloc::searchTitle);
    return search;
}
