#pragma once
// The content screen's item list for one category, search text and sort
// choice. Runs on every rebuild over the whole catalogue, so it avoids a
// per-item allocation on the search path.

#include "models/content_model.h"

#include <QString>

enum class ContentSort { Default = 0, Added = 1, AToZ = 2, ZToA = 3, Rating = 4 };

namespace ContentFilter {

// Whether item belongs to the category: "all" every item, "continue-watching"
// items with progress, "recent" watched items, "favorites" liked items, any
// other id the items of that category.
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
