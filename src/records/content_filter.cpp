#include "content_filter.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace ContentFilter {

bool inCategory(const ContentModel& item, const QString& categoryId) {
    if (categoryId == QLatin1String("all")) return true;
    if (categoryId == QLatin1String("continue-watching")) return item.progress > 0;
    if (categoryId == QLatin1String("recent")) return item.watched;
    if (categoryId == QLatin1String("favorites")) return item.liked;
    return item.categoryId == categoryId;
}

bool titleMatches(const QString& title, const QString& search) {
    return search.isEmpty() || title.contains(search, Qt::CaseInsensitive);
}

namespace {
template <typename Key, typename Less> void sortByKey(ContentList& items, Key key, Less less) {
    using K = decltype(key(*items.first()));
    std::vector<std::pair<K, ContentPtr>> keyed;
    keyed.reserve(size_t(items.size()));
    for (auto& it : items) keyed.emplace_back(key(*it), std::move(it));
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) { return less(a.first, b.first); });
    for (qsizetype i = 0; i < items.size(); ++i) items[i] = std::move(keyed[size_t(i)].second);
}
} // namespace

void sortContents(ContentList& items, ContentSort sort) {
    if (items.size() < 2) return;
    switch (sort) {
    case ContentSort::Default: return;
    case ContentSort::Added:
        sortByKey(items, [](const ContentModel& c) { return c.addedAt.toLongLong(); }, std::less<>());
        return;
    case ContentSort::AToZ:
        sortByKey(items, [](const ContentModel& c) { return c.title.toLower(); }, std::less<>());
        return;
    case ContentSort::ZToA:
        sortByKey(items, [](const ContentModel& c) { return c.title.toLower(); }, std::greater<>());
        return;
    case ContentSort::Rating:
        sortByKey(items, [](const ContentModel& c) { return c.rating.toDouble(); }, std::greater<>());
        return;
    }
}

ContentList filterAndSort(const ContentList& items, const QString& categoryId, const QString& searchTitle,
                          ContentSort sort) {
    ContentList out;
    for (const auto& it : items)
        if (inCategory(*it, categoryId) && titleMatches(it->title, searchTitle)) out.append(it);
    sortContents(out, sort);
    return out;
}

} // namespace ContentFilter

ContentIndex::ContentIndex(ContentList items) : items_(std::move(items)) {
    const size_t n = size_t(items_.size());
    lowerTitles_.reserve(n);
    added_.reserve(n);
    ratings_.reserve(n);
    starts_.reserve(n);
    qsizetype total = 0;
    for (const auto& it : items_) total += it->title.size() + 1;
    allTitles_.reserve(total);
    for (const auto& it : items_) {
        lowerTitles_.push_back(it->title.toLower());
        starts_.push_back(allTitles_.size());
        allTitles_ += lowerTitles_.back();
        allTitles_ += QChar(0);
        added_.push_back(it->addedAt.toLongLong());
        ratings_.push_back(it->rating.toDouble());
    }
}

void ContentIndex::prepareOrders() {
    order(ContentSort::AToZ);
    order(ContentSort::Added);
    order(ContentSort::Rating);
}

const std::vector<int>& ContentIndex::order(ContentSort sort) const {
    auto build = [&](std::vector<int>& out, auto less) -> const std::vector<int>& {
        if (out.size() == lowerTitles_.size()) return out;
        out.resize(lowerTitles_.size());
        std::iota(out.begin(), out.end(), 0);
        std::stable_sort(out.begin(), out.end(), less);
        return out;
    };
    switch (sort) {
    case ContentSort::Added:
        return build(byAdded_, [this](int a, int b) { return added_[size_t(a)] < added_[size_t(b)]; });
    case ContentSort::Rating:
        return build(byRating_, [this](int a, int b) { return ratings_[size_t(a)] > ratings_[size_t(b)]; });
    default:
        return build(byTitle_, [this](int a, int b) { return lowerTitles_[size_t(a)] < lowerTitles_[size_t(b)]; });
    }
}

std::vector<uint8_t> ContentIndex::matches(const QString& needle) const {
    std::vector<uint8_t> hit(starts_.size(), needle.isEmpty() ? 1 : 0);
    if (needle.isEmpty() || needle.contains(QChar(0))) return hit;
    qsizetype from = 0;
    while (true) {
        const qsizetype pos = allTitles_.indexOf(needle, from, Qt::CaseSensitive);
        if (pos < 0) break;
        // The needle holds no NUL, so a match never spans two titles.
        const size_t item = size_t(std::upper_bound(starts_.begin(), starts_.end(), pos) - starts_.begin()) - 1;
        hit[item] = 1;
        from = item + 1 < starts_.size() ? starts_[item + 1] : allTitles_.size();
    }
    return hit;
}

std::vector<int> ContentIndex::filterAndSortRows(const QString& categoryId, const QString& searchTitle,
                                                ContentSort sort) const {
    const QString needle = searchTitle.toLower();
    // The category test is chosen once, not compared per item.
    enum { All, Progress, Watched, Liked, Category } mode = Category;
    if (categoryId == QLatin1String("all")) mode = All;
    else if (categoryId == QLatin1String("continue-watching")) mode = Progress;
    else if (categoryId == QLatin1String("recent")) mode = Watched;
    else if (categoryId == QLatin1String("favorites")) mode = Liked;
    const std::vector<uint8_t> hit = matches(needle);
    auto keep = [&](int i) {
        if (!hit[size_t(i)]) return false;
        const ContentModel& c = *items_[i];
        switch (mode) {
        case All: break;
        case Progress: if (!(c.progress > 0)) return false; break;
        case Watched: if (!c.watched) return false; break;
        case Liked: if (!c.liked) return false; break;
        case Category: if (c.categoryId != categoryId) return false; break;
        }
        return hit[size_t(i)] != 0;
    };
    std::vector<int> out;
    if (sort == ContentSort::Default) {
        for (int i = 0; i < int(items_.size()); ++i)
            if (keep(i)) out.push_back(i);
        return out;
    }
    // Walking a ready order replaces sorting the matches.
    const std::vector<int>& ord = order(sort);
    if (sort == ContentSort::ZToA) {
        for (auto it = ord.rbegin(); it != ord.rend(); ++it)
            if (keep(*it)) out.push_back(*it);
    } else {
        for (int i : ord)
            if (keep(i)) out.push_back(i);
    }
    return out;
}

ContentList ContentIndex::filterAndSort(const QString& categoryId, const QString& searchTitle,
                                        ContentSort sort) const {
    const std::vector<int> rows = filterAndSortRows(categoryId, searchTitle, sort);
    ContentList out;
    out.reserve(qsizetype(rows.size()));
    for (int i : rows) out.append(items_[i]);
    return out;
}
