#pragma once
// The content screen's item list for one category, search text and sort
// choice. Runs on every rebuild over the whole catalogue, so it avoids a
// per-item allocation on the search path.

#include "records/content_model.h"

#include <QString>
#include <vector>

enum class ContentSort { Default = 0, Added = 1, AToZ = 2, ZToA = 3, Rating = 4 };

namespace ContentFilter {

// Whether item belongs to the category: "all" every item, "continue-watching"
// items with progress, "recent" watched items, "favorites" liked items, any
// other id the items of that category.
bool inCategory(const ContentModel& item, const QString& categoryId);

// Whether title contains search, ignoring case ("star" finds "Lone STAR").
bool titleMatches(const QString& title, const QString& search);

// Items of the category that match the search (empty search: all), sorted.
// One-shot form for short lists; the content screen uses ContentIndex.
ContentList filterAndSort(const ContentList& items, const QString& categoryId, const QString& searchTitle,
                          ContentSort sort);

// Sorts in place. Added reads addedAt as a whole number and Rating the rating
// as a decimal number; texts that are not numbers count as 0.
void sortContents(ContentList& items, ContentSort sort);

} // namespace ContentFilter

// The whole movie or series list prepared for the content screen: titles in
// lower case, added times and ratings read once, and each sort order computed
// once, so a keystroke is a single pass over the list. Build it when the list
// is published (prepareOrders() may run on a worker thread); records' flags
// may change in place meanwhile, titles and ids may not.
class ContentIndex {
public:
    ContentIndex() = default;
    explicit ContentIndex(ContentList items);

    const ContentList& items() const { return items_; }
    // Computes every sort order now rather than at its first use.
    void prepareOrders();
    ContentList filterAndSort(const QString& categoryId, const QString& searchTitle, ContentSort sort) const;
    // The same as indexes into items(): the rows of a list model over items().
    std::vector<int> filterAndSortRows(const QString& categoryId, const QString& searchTitle, ContentSort sort) const;

private:
    const std::vector<int>& order(ContentSort sort) const;

    // Marks the items whose lower-case title contains needle.
    std::vector<uint8_t> matches(const QString& needle) const;

    ContentList items_;
    std::vector<QString> lowerTitles_;
    // Every lower-case title in one text, each followed by a NUL, so a search
    // is one sweep of a fast substring scan instead of 150 000 small ones.
    QString allTitles_;
    std::vector<qsizetype> starts_;
    std::vector<qint64> added_;
    std::vector<double> ratings_;
    mutable std::vector<int> byTitle_, byAdded_, byRating_;
};
