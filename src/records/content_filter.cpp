/*
 * Lists records by testing each one against a category and a search text, then sorting what is
 * left. filterAndSort() runs the two tests and hands its own new list to sortContents(), which
 * picks a key and a comparison for sortByKey(). Nothing is kept between calls, and the list passed
 * to filterAndSort() is left as it was.
 */
#include "content_filter.h"

#include "records/category_ids.h"
#include "records/title_index.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
using TitleText::utf16Less;

struct FoldedLess {
    bool operator()(const std::string& a, const std::string& b) const { return utf16Less(a, b); }
};
// Swaps the arguments rather than reversing an A to Z result, which keeps equal titles in list
// order: Up (1), Heat, Up (2) becomes Up (1), Up (2), Heat.
struct FoldedGreater {
    bool operator()(const std::string& a, const std::string& b) const { return utf16Less(b, a); }
};

std::string folded(const RecordText& title) {
    std::string out;
    TitleText::appendFolded(title.utf8(), out);
    return out;
}
} // namespace

namespace ContentFilter {

bool inCategory(const ContentModel& item, const QString& categoryId) {
    if (categoryId == CategoryIds::all) return true;
    if (categoryId == CategoryIds::continueWatching) return item.progress > 0;
    if (categoryId == CategoryIds::recent) return item.watched;
    if (categoryId == CategoryIds::favorites) return item.liked;
    return item.categoryId == categoryId;
}

bool titleMatches(const QString& title, const QString& search) {
    return search.isEmpty() || title.contains(search, Qt::CaseInsensitive);
}

namespace {
// Computes each key once instead of at every comparison. The pointers are moved into the pairs and
// back, so items holds emptied entries until the last loop ends.
template <typename Key, typename Less> void sortByKey(ContentList& items, Key key, Less less) {
    using K = decltype(key(*items.first()));
    std::vector<std::pair<K, ContentPtr>> keyed;
    keyed.reserve(size_t(items.size()));
    for (auto& it : items)
        keyed.emplace_back(key(*it), std::move(it));
    // Stable, so records with equal keys keep the order they came in.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) { return less(a.first, b.first); });
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i] = std::move(keyed[size_t(i)].second);
}
} // namespace

void sortContents(ContentList& items, ContentSort sort) {
    if (items.size() < 2) return;
    switch (sort) {
    case ContentSort::Default: return;
    case ContentSort::Added:
        sortByKey(
            items, [](const ContentModel& c) { return c.addedAt.toLongLong(); }, std::less<>());
        return;
    case ContentSort::AToZ:
        sortByKey(
            items, [](const ContentModel& c) { return folded(c.title); }, FoldedLess());
        return;
    case ContentSort::ZToA:
        sortByKey(
            items, [](const ContentModel& c) { return folded(c.title); }, FoldedGreater());
        return;
    // The highest rating comes first, while Added runs from the smallest time upwards.
    case ContentSort::Rating:
        sortByKey(
            items, [](const ContentModel& c) { return c.rating.toDouble(); }, std::greater<>());
        return;
    }
}

ContentList filterAndSort(const ContentList& items, const QString& categoryId, const QString& searchTitle,
                          ContentSort sort) {
    ContentList out;
    for (const auto& it : items)
        if (inCategory(*it, categoryId) && (searchTitle.isEmpty() || titleMatches(it->title, searchTitle)))
            out.append(it);
    sortContents(out, sort);
    return out;
}

} // namespace ContentFilter

