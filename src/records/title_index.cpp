#include "title_index.h"

#include <algorithm>
#include <numeric>

namespace TitleText {

void appendFolded(std::string_view title, std::string& out) {
    if (isAsciiText(title)) {
        for (const char c : title)
            out.push_back(c >= 'A' && c <= 'Z' ? char(c | 0x20) : c);
        return;
    }
    const QByteArray lower = QString::fromUtf8(title.data(), qsizetype(title.size())).toLower().toUtf8();
    out.append(lower.constData(), size_t(lower.size()));
}

// Byte order is code point order, which differs from QString's only between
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

} // namespace TitleText

namespace {
// How many texts of a typed word are kept (one per keystroke).
constexpr size_t kKeptSearches = 32;
} // namespace

void TitleIndex::start(std::size_t bytes, qsizetype count) {
    folded_.reserve(bytes + bytes / 8);
    starts_.reserve(std::size_t(count) + 1);
}

void TitleIndex::add(std::string_view title) {
    starts_.push_back(qsizetype(folded_.size()));
    TitleText::appendFolded(title, folded_);
    folded_.push_back('\0');
}

bool TitleIndex::titleLess(int a, int b) const { return TitleText::utf16Less(foldedTitle(a), foldedTitle(b)); }

const TitleIndex::TitleOrders& TitleIndex::titleOrders() const {
    const size_t n = size_t(size());
    if (orders_.aToZ.size() == n && orders_.zToARank.size() == n) return orders_;
    std::vector<int>& up = orders_.aToZ;
    up.resize(n);
    std::iota(up.begin(), up.end(), 0);
    std::stable_sort(up.begin(), up.end(), [this](int a, int b) { return titleLess(a, b); });
    // Z-A: the groups of equal titles of the A-Z order, last group first,
    // each group in list order (a stable sort on the reversed comparison).
    std::vector<int>& down = orders_.zToA;
    down.clear();
    down.reserve(n);
    size_t end = n;
    while (end > 0) {
        size_t begin = end - 1;
        while (begin > 0 && !titleLess(up[begin - 1], up[begin]))
            --begin;
        down.insert(down.end(), up.begin() + qsizetype(begin), up.begin() + qsizetype(end));
        end = begin;
    }
    orders_.aToZRank.resize(n);
    orders_.zToARank.resize(n);
    for (size_t r = 0; r < n; ++r) {
        orders_.aToZRank[size_t(up[r])] = int(r);
        orders_.zToARank[size_t(down[r])] = int(r);
    }
    return orders_;
}

// Both scans use the standard byte search (a memchr for the first byte, then a
// compare): no set-up per call, which matters with a match in every other
// title; glibc's memmem measured slower here.
void TitleIndex::scanAll(const QByteArray& needle, std::vector<int>& hits) const {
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

void TitleIndex::scanWithin(const QByteArray& needle, const std::vector<int>& from, std::vector<int>& hits) const {
    const std::string_view n(needle.constData(), size_t(needle.size()));
    for (int i : from)
        if (foldedTitle(i).find(n) != std::string_view::npos) hits.push_back(i);
}

const std::vector<int>& TitleIndex::matches(const QByteArray& needle) const {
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
