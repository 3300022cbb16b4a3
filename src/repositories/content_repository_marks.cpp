// The viewing marks of ContentRepository: the favourite and watched lists a
// load puts on the records it builds.

#include "content_repository.h"

#include "repositories/content_repository_parts.h"
#include "repositories/storage_repository.h"

using namespace ContentParts;

// Forwards to the overload below, so both callers get marks gathered in the same way.
ViewingMarks ContentRepository::readMarks(const StorageRepository& storage) { return readMarks(storage.dataHive()); }

// Fills a favourite and a watched set for each of the four kinds. Sets make the test of an id a
// hash lookup and fold duplicates in a stored list into one. The box is read on the calling
// thread, so a loader gathers the marks first and passes them to its worker by value.
ViewingMarks ContentRepository::readMarks(const Box* box) {
    auto favorites = [box](ContentsType k) { return toSet(StorageRepository::getFavoriteContents(box, k)); };
    auto watched = [box](ContentsType k) { return toSet(StorageRepository::getWatchedContents(box, k)); };
    ViewingMarks m;
    m.favoriteMovies = favorites(ContentsType::movie);
    m.watchedMovies = watched(ContentsType::movie);
    m.favoriteSeries = favorites(ContentsType::series);
    m.watchedSeries = watched(ContentsType::series);
    m.favoriteEpisods = favorites(ContentsType::episod);
    m.watchedEpisods = watched(ContentsType::episod);
    m.favoriteChannels = favorites(ContentsType::channel);
    m.watchedChannels = watched(ContentsType::channel);
    return m;
}
