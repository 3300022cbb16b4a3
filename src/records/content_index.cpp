/*
 * Answers a category, search text and sort choice with row numbers into a fixed list of records.
 * The constructor copies out the sort keys and category codes, order() supplies a full ordering of
 * the list, and filterAndSortRows() narrows it to the rows that pass both tests. Orders by time
 * and rating are built on first use and kept. Progress, watched and liked are read from the
 * records during a query, not copied beforehand.
 */
#include "content_index.h"

#include "records/category_ids.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

// titles_ reads titles through items_, so items_ must stay declared before it in the class:
// members are initialised in declaration order.
ContentIndex::ContentIndex(ContentList items)
    : items_(std::move(items)), titles_(items_.size(), [this](qsizetype i) -> const RecordText& {
          return items_[i]->title;
      }) {
    const size_t n = size_t(items_.size());
    added_.reserve(n);
    ratings_.reserve(n);
    categories_.reserve(n);
    for (const auto& it : items_) {
        added_.push_back(it->addedAt.toLongLong());
        ratings_.push_back(it->rating.toDouble());
        // Codes count up from 0 in order of first appearance: ids A, B, A give 0, 1, 0.
        auto code = categoryCodes_.constFind(it->categoryId);
        if (code == categoryCodes_.cend()) code = categoryCodes_.insert(it->categoryId, int(categoryCodes_.size()));
        categories_.push_back(code.value());
    }
}

// ZToA needs no call, since titleOrders() hands back both title directions in one object.
void ContentIndex::prepareOrders() {
    order(ContentSort::AToZ);
    order(ContentSort::Added);
    order(ContentSort::Rating);
}

ContentIndex::OrderView ContentIndex::order(ContentSort sort) const {
    auto build = [&](Order& out, auto less) -> OrderView {
        const size_t n = size_t(items_.size());
        // A size that differs from the list's means not built yet; an empty list needs no
        // building.
        if (out.rows.size() != n) {
            out.rows.resize(n);
            std::iota(out.rows.begin(), out.rows.end(), 0);
            // Ties keep list order, so filtering this order gives the same sequence as a stable
            // sort of the filtered rows.
            std::stable_sort(out.rows.begin(), out.rows.end(), less);
            out.ranks.resize(n);
            // ranks inverts rows: rows 2, 0, 1 give ranks 1, 2, 0.
            for (size_t r = 0; r < n; ++r)
                out.ranks[size_t(out.rows[r])] = int(r);
        }
        return {&out.rows, &out.ranks};
    };
    switch (sort) {
    case ContentSort::Added:
        return build(byAdded_, [this](int a, int b) { return added_[size_t(a)] < added_[size_t(b)]; });
    case ContentSort::Rating:
        return build(byRating_, [this](int a, int b) { return ratings_[size_t(a)] > ratings_[size_t(b)]; });
    case ContentSort::ZToA: {
        const TitleIndex::TitleOrders& titles = titles_.titleOrders();
        return {&titles.zToA, &titles.zToARank};
    }
    default: {
        // The title orders are the index's own: one order for the screen and the search.
        const TitleIndex::TitleOrders& titles = titles_.titleOrders();
        return {&titles.aToZ, &titles.aToZRank};
    }
    }
}

std::vector<int> ContentIndex::filterAndSortRows(const QString& categoryId, const QString& searchTitle,
                                                 ContentSort sort) const {
    const QByteArray needle = TitleIndex::needleOf(searchTitle);
    const int n = int(items_.size());
    // The category test is chosen once, not compared per item.
    enum { All, Progress, Watched, Liked, Category } mode = Category;
    if (categoryId == CategoryIds::all)
        mode = All;
    else if (categoryId == CategoryIds::continueWatching)
        mode = Progress;
    else if (categoryId == CategoryIds::recent)
        mode = Watched;
    else if (categoryId == CategoryIds::favorites)
        mode = Liked;
    const auto code = mode == Category ? categoryCodes_.constFind(RecordText(categoryId)) : categoryCodes_.cend();
    // -1 marks an id that no record carries; stored codes start at 0, so the two cannot collide.
    const int category = code == categoryCodes_.cend() ? -1 : code.value();
    auto inCategory = [&](int i) {
        switch (mode) {
        case All: return true;
        case Progress: return items_[i]->progress > 0;
        case Watched: return items_[i]->watched;
        case Liked: return items_[i]->liked;
        case Category: return categories_[size_t(i)] == category;
        }
        return false;
    };
    std::vector<int> out;
    if (mode == Category && category < 0) return out;
    if (needle.contains('\0')) return out;

    const std::vector<int>* hits = needle.isEmpty() ? nullptr : &titles_.matches(needle);
    // A text every title contains keeps the list as it is.
    if (hits && hits->size() == size_t(n)) hits = nullptr;
    // Rows come out as matches() lists them, with no sort afterwards.
    if (sort == ContentSort::Default) {
        if (!hits) {
            out.reserve(size_t(n));
            for (int i = 0; i < n; ++i)
                if (inCategory(i)) out.push_back(i);
        } else {
            out.reserve(hits->size());
            for (int i : *hits)
                if (inCategory(i)) out.push_back(i);
        }
        return out;
    }
    const OrderView ord = order(sort);
    if (!hits) {
        // No text, or every title matches: a walk of the ready order.
        out.reserve(size_t(n));
        for (int i : *ord.rows)
            if (inCategory(i)) out.push_back(i);
        return out;
    }
    out.reserve(hits->size());
    for (int i : *hits)
        if (inCategory(i)) out.push_back(i);
    // A few matches are sorted by their place in the ready order; many are
    // picked out of it by a walk, which costs the same whatever their number.
    const size_t k = out.size();
    // k counts rows after the category test. With 1600 items, 99 rows are sorted and 100 are
    // walked; below 16 items the quotient is 0, so the walk is taken.
    if (k < size_t(n) / 16) {
        const std::vector<int>& ranks = *ord.ranks;
        // Ranks are distinct, so an unstable sort still gives one definite result.
        std::sort(out.begin(), out.end(), [&](int a, int b) { return ranks[size_t(a)] < ranks[size_t(b)]; });
        return out;
    }
    // assign() also clears the marks of the previous call. Once its rows are marked here, out can
    // be emptied and refilled in sorted order.
    mask_.assign(size_t(n), 0);
    for (int i : out)
        mask_[size_t(i)] = 1;
    out.clear();
    for (int i : *ord.rows)
        if (mask_[size_t(i)]) out.push_back(i);
    return out;
}
ContentList ContentIndex::filterAndSort(const QString& categoryId, const QString& searchTitle, ContentSort sort) const {
    const std::vector<int> rows = filterAndSortRows(categoryId, searchTitle, sort);
    ContentList out;
    out.reserve(qsizetype(rows.size()));
    for (int i : rows)
        out.append(items_[i]);
    return out;
}
