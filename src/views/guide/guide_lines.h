#pragma once
// The programmes of the guide grid's rows, read straight from the kept guide:
// each listed channel finds its guide channel once (by its link, with its
// tvg-shift) and its programmes are a range of the guide's flat array.
// Nothing of the guide is copied; a programme is named by its index in that
// array.

#include "records/channel_model.h"
#include "records/kept_guide.h"
#include "repositories/guide_match.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class GuideLines {
public:
    static constexpr uint32_t none = UINT32_MAX;

    // channelAt(row) gives the channel listed at row, for rows [0, rowCount).
    void reset(MatchedGuidePtr guide, int rowCount, std::function<ChannelPtr(int)> channelAt);

    const MatchedGuidePtr& guide() const { return guide_; }
    int rowCount() const { return int(links_.size()); }
    ChannelPtr channel(int row) const { return channelAt_ ? channelAt_(row) : ChannelPtr(); }

    // The programmes of row: indexes [first, last) of the guide's array.
    struct Range {
        uint32_t first = 0;
        uint32_t last = 0;
        int64_t shift = 0;
        bool empty() const { return first == last; }
    };
    Range range(int row) const;

    // Times of a programme of row, shifted as the row's channel asks.
    int64_t start(const Range& r, uint32_t p) const { return kept().programmes[p].start + r.shift; }
    int64_t stop(const Range& r, uint32_t p) const { return kept().programmes[p].stop + r.shift; }

    // The first programme of row that ends after t (none when all ended).
    uint32_t firstEndingAfter(int row, int64_t t) const;
    // The programme of row on at t, none in a gap or past the ends.
    uint32_t at(int row, int64_t t) const;
    // Where the focus lands on row keeping time t: the programme on at t,
    // else the nearest one (the next, else the previous); none for an empty row.
    uint32_t nearest(int row, int64_t t) const;

    KeptTexts texts(uint32_t p) const { return kept().texts(kept().programmes[p]); }
    static QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }
    // Whether the archive of an M3U channel holds the programme; a panel's
    // channel does not say (its own listing does).
    bool m3uArchive(int row, uint32_t p, int64_t now) const;

    // What the rows hold besides the kept guide.
    size_t bytes() const { return links_.capacity() * sizeof(Link); }

private:
    struct Link {
        int32_t kept = -2; // -2: not looked up yet; -1: no guide channel
        int64_t shift = 0;
    };
    const KeptGuide& kept() const { return *guide_->guide; }
    const Link& link(int row) const;

    MatchedGuidePtr guide_;
    std::function<ChannelPtr(int)> channelAt_;
    // Looked up when a row is first shown: opening 20 000 rows costs no lookups.
    mutable std::vector<Link> links_;
};
