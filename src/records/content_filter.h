#pragma once
// The plain filter and sort of a movie or series list: the obvious way, a
// pass over the records and a sort of the result. It is the oracle the tests
// check ContentIndex against, keystroke by keystroke; the app lists its
// screens through ContentIndex.

#include "records/content_index.h"
#include "records/content_model.h"

#include <QString>

namespace ContentFilter {

// Whether item belongs to the category (CategoryIds): all every item,
// continueWatching items with progress, recent watched items, favorites
// liked items, any other id the items of that category.
bool inCategory(const ContentModel& item, const QString& categoryId);

// Whether title contains search, ignoring case ("star" finds "Lone STAR").
bool titleMatches(const QString& title, const QString& search);

// Items of the category that match the search (empty search: all), sorted.
ContentList filterAndSort(const ContentList& items, const QString& categoryId, const QString& searchTitle,
                          ContentSort sort);

// Sorts in place. Added reads addedAt as a whole number and Rating the rating
// as a decimal number; texts that are not numbers count as 0.
void sortContents(ContentList& items, ContentSort sort);

} // namespace ContentFilter
