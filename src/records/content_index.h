#pragma once
// The content screen's item list for one category, search text and sort
// choice, over the whole catalogue at every keystroke: prepared once per
// list so that the search path allocates nothing per item. (ContentFilter,
// beside it, is the plain form the tests check it against.)

#include "records/content_model.h"
#include "records/title_index.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

enum class ContentSort { Default = 0, Added = 1, AToZ = 2, ZToA = 3, Rating = 4 };

// The whole movie or series list prepared for the content screen: titles in
// lower case as UTF-8 in one text, added times, ratings and category ids read
// once, and each sort order computed once, so a keystroke is a byte search
// over the titles and a walk of a ready order. Build it when the list is
// published (prepareOrders() may run on a worker thread); records' flags may
// change in place meanwhile, titles, ids and categories may not.
//
// The text searches of the last keystrokes are kept: a text that extends the
// previous one searches only the previous matches, and deleting back to an
// earlier text reuses its matches. So calls to filterAndSort*() must come
// from one thread.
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
    struct Order {
        std::vector<int> rows;  // items in this order
        std::vector<int> ranks; // each item's place in rows
    };
    struct OrderView {
        const std::vector<int>* rows;
        const std::vector<int>* ranks;
    };

    OrderView order(ContentSort sort) const;

    ContentList items_;
    TitleIndex titles_;
    std::vector<qint64> added_;
    std::vector<double> ratings_;
    // Each item's category as a number; categoryCodes_ numbers the ids.
    std::vector<int> categories_;
    QHash<RecordText, int> categoryCodes_;
    mutable Order byAdded_, byRating_;
    mutable std::vector<uint8_t> mask_;
};
