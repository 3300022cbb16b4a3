/*
 * Builds the item list for a category, search text and sort choice. filterAndSort collects the
 * items that pass both tests in their source order, then sortContents reorders that new list, so
 * the caller's list keeps its order.
 */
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
// Computes each key once per item instead of in every comparison, which would repeat toLower or
// the number parsing. The stable sort leaves items with equal keys in their incoming order.
template <typename Key, typename Less> void sortByKey(ContentList& items, Key key, Less less) {
    using K = decltype(key(*items.first()));
    std::vector<std::pair<K, ContentPtr>> keyed;
    keyed.reserve(size_t(items.size()));
    // std::move here is only a cast: the pointer moves inside emplace_back, after key(*it) has
    // been computed. Until the last loop, items holds moved-from pointers.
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
        // Lower-cased titles compare by code unit, not by locale, so "zoo" comes before "éclair".
        sortByKey(items, [](const ContentModel& c) { return c.title.toLower(); }, std::less<>());
        return;
    case ContentSort::ZToA:
        sortByKey(items, [](const ContentModel& c) { return c.title.toLower(); }, std::greater<>());
        return;
    case ContentSort::Rating:
        // Highest first: "7.5" precedes "7", and a text that is not a number follows every
        // positive rating.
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
