#include "content_filter.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

namespace {
// The lower-case form of a title as UTF-8, appended to out: the bytes
// themselves for ASCII, QString::toLower() otherwise.
template <typename Bytes> void appendFolded(std::string_view title, Bytes& out) {
    if (isAsciiText(title)) {
        for (const char c : title)
            out.push_back(c >= 'A' && c <= 'Z' ? char(c | 0x20) : c);
        return;
    }
    const QByteArray lower = QString::fromUtf8(title.data(), qsizetype(title.size())).toLower().toUtf8();
    out.append(lower.constData(), size_t(lower.size()));
}

// a < b in the order of QString (UTF-16 code units), for valid UTF-8 texts.
// Byte order is code point order, which differs from it only between
// U+E000..U+FFFF and the characters beyond U+FFFF (surrogate pairs in
// UTF-16): their lead bytes 0xEE, 0xEF move above 0xF0..0xF4.
bool utf16Less(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    const auto m = std::mismatch(a.data(), a.data() + n, b.data());
    if (m.first == a.data() + n) return a.size() < b.size();
    unsigned x = static_cast<unsigned char>(*m.first), y = static_cast<unsigned char>(*m.second);
    if (x >= 0xEE && y >= 0xEE) {
        if (x < 0xF0) x += 0x10;
        if (y < 0xF0) y += 0x10;
    }
    return x < y;
}

struct FoldedLess {
    bool operator()(const std::string& a, const std::string& b) const { return utf16Less(a, b); }
};
struct FoldedGreater {
    bool operator()(const std::string& a, const std::string& b) const { return utf16Less(b, a); }
};

std::string folded(const RecordText& title) {
    std::string out;
    appendFolded(title.utf8(), out);
    return out;
}
} // namespace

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
    for (auto& it : items)
        keyed.emplace_back(key(*it), std::move(it));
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

namespace {
// How many texts of a typed word are kept (one per keystroke).
constexpr size_t kKeptSearches = 32;
} // namespace

ContentIndex::ContentIndex(ContentList items) : items_(std::move(items)) {
    const size_t n = size_t(items_.size());
    added_.reserve(n);
    ratings_.reserve(n);
    starts_.reserve(n + 1);
    categories_.reserve(n);
    size_t total = 0;
    for (const auto& it : items_)
        total += it->title.utf8().size() + 1;
    folded_.reserve(total + total / 8);
    for (const auto& it : items_) {
        starts_.push_back(qsizetype(folded_.size()));
        appendFolded(it->title.utf8(), folded_);
        folded_.push_back('\0');
        added_.push_back(it->addedAt.toLongLong());
        ratings_.push_back(it->rating.toDouble());
        auto code = categoryCodes_.constFind(it->categoryId);
        if (code == categoryCodes_.cend()) code = categoryCodes_.insert(it->categoryId, int(categoryCodes_.size()));
        categories_.push_back(code.value());
    }
    starts_.push_back(qsizetype(folded_.size()));
}

std::string_view ContentIndex::foldedTitle(int i) const {
    const size_t from = size_t(starts_[size_t(i)]);
    return std::string_view(folded_.data() + from, size_t(starts_[size_t(i) + 1]) - 1 - from);
}

void ContentIndex::prepareOrders() {
    order(ContentSort::AToZ);
    order(ContentSort::Added);
    order(ContentSort::Rating);
}

const ContentIndex::Order& ContentIndex::order(ContentSort sort) const {
    auto build = [&](Order& out, auto less) -> const Order& {
        const size_t n = size_t(items_.size());
        if (out.rows.size() == n) return out;
        out.rows.resize(n);
        std::iota(out.rows.begin(), out.rows.end(), 0);
        std::stable_sort(out.rows.begin(), out.rows.end(), less);
        out.ranks.resize(n);
        for (size_t r = 0; r < n; ++r)
            out.ranks[size_t(out.rows[r])] = int(r);
        return out;
    };
    switch (sort) {
    case ContentSort::Added:
        return build(byAdded_, [this](int a, int b) { return added_[size_t(a)] < added_[size_t(b)]; });
    case ContentSort::Rating:
        return build(byRating_, [this](int a, int b) { return ratings_[size_t(a)] > ratings_[size_t(b)]; });
    default: return build(byTitle_, [this](int a, int b) { return utf16Less(foldedTitle(a), foldedTitle(b)); });
    }
}

// Both scans use the standard byte search (a memchr for the first byte, then a
// compare): no set-up per call, which matters with a match in every other
// title; glibc's memmem measured slower here.
void ContentIndex::scanAll(const QByteArray& needle, std::vector<int>& hits) const {
    const char* text = folded_.data();
    const size_t size = folded_.size();
    const std::string_view all(text, size), n(needle.constData(), size_t(needle.size()));
    size_t from = 0, item = 0;
    while (from < size) {
        const size_t found = all.find(n, from);
        if (found == std::string_view::npos) break;
        const qsizetype pos = qsizetype(found);
        // The needle holds no NUL, so a match never spans two titles. Matches
        // come in list order, so the title is found by walking on from the last.
        while (starts_[item + 1] <= pos)
            ++item;
        hits.push_back(int(item));
        from = size_t(starts_[item + 1]);
    }
}

void ContentIndex::scanWithin(const QByteArray& needle, const std::vector<int>& from, std::vector<int>& hits) const {
    const std::string_view n(needle.constData(), size_t(needle.size()));
    for (int i : from)
        if (foldedTitle(i).find(n) != std::string_view::npos) hits.push_back(i);
}

const std::vector<int>& ContentIndex::matches(const QByteArray& needle) const {
    // Drop the kept searches that the new text does not extend.
    while (!searches_.empty() && !needle.startsWith(searches_.back().needle))
        searches_.pop_back();
    if (!searches_.empty() && searches_.back().needle == needle) return searches_.back().hits;
    if (searches_.size() == kKeptSearches) searches_.erase(searches_.begin());
    Search next{needle, {}};
    if (searches_.empty()) {
        scanAll(needle, next.hits);
    } else {
        // Whatever contains the new text contains the shorter one before it.
        next.hits.reserve(searches_.back().hits.size());
        scanWithin(needle, searches_.back().hits, next.hits);
    }
    searches_.push_back(std::move(next));
    return searches_.back().hits;
}

std::vector<int> ContentIndex::filterAndSortRows(const QString& categoryId, const QString& searchTitle,
                                                 ContentSort sort) const {
    const QByteArray needle = searchTitle.toLower().toUtf8();
    const int n = int(items_.size());
    // The category test is chosen once, not compared per item.
    enum { All, Progress, Watched, Liked, Category } mode = Category;
    if (categoryId == QLatin1String("all"))
        mode = All;
    else if (categoryId == QLatin1String("continue-watching"))
        mode = Progress;
    else if (categoryId == QLatin1String("recent"))
        mode = Watched;
    else if (categoryId == QLatin1String("favorites"))
        mode = Liked;
    const auto code = mode == Category ? categoryCodes_.constFind(RecordText(categoryId)) : categoryCodes_.cend();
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

    const std::vector<int>* hits = needle.isEmpty() ? nullptr : &matches(needle);
    // A text every title contains keeps the list as it is.
    if (hits && hits->size() == size_t(n)) hits = nullptr;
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
    const Order& ord = order(sort);
    const bool reversed = sort == ContentSort::ZToA;
    if (!hits) {
        // No text, or every title matches: a walk of the ready order.
        out.reserve(size_t(n));
        if (reversed) {
            for (auto it = ord.rows.rbegin(); it != ord.rows.rend(); ++it)
                if (inCategory(*it)) out.push_back(*it);
        } else {
            for (int i : ord.rows)
                if (inCategory(i)) out.push_back(i);
        }
        return out;
    }
    out.reserve(hits->size());
    for (int i : *hits)
        if (inCategory(i)) out.push_back(i);
    // A few matches are sorted by their place in the ready order; many are
    // picked out of it by a walk, which costs the same whatever their number.
    const size_t k = out.size();
    if (k < size_t(n) / 16) {
        if (reversed)
            std::sort(out.begin(), out.end(),
                      [&](int a, int b) { return ord.ranks[size_t(a)] > ord.ranks[size_t(b)]; });
        else
            std::sort(out.begin(), out.end(),
                      [&](int a, int b) { return ord.ranks[size_t(a)] < ord.ranks[size_t(b)]; });
        return out;
    }
    mask_.assign(size_t(n), 0);
    for (int i : out)
        mask_[size_t(i)] = 1;
    out.clear();
    if (reversed) {
        for (auto it = ord.rows.rbegin(); it != ord.rows.rend(); ++it)
            if (mask_[size_t(*it)]) out.push_back(*it);
    } else {
        for (int i : ord.rows)
            if (mask_[size_t(i)]) out.push_back(i);
    }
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
