/*
 * Turns a row and a time into a programme index by binary search over the row's slice of the
 * guide. reset forgets all links, link fills one in on first use, and range turns it into bounds
 * and a shift. firstEndingAfter does the search, and at and nearest only interpret its answer.
 */
#include "views/guide/guide_lines.h"

#include "records/m3u_catchup.h"

#include <algorithm>

void GuideLines::reset(MatchedGuidePtr guide, int rowCount, std::function<ChannelPtr(int)> channelAt) {
    guide_ = std::move(guide);
    channelAt_ = std::move(channelAt);
    links_.assign(size_t(std::max(0, rowCount)), Link());
}

// The row must be in bounds; range checks it. -1 is stored before the lookups, so a failed one is
// remembered until reset.
const GuideLines::Link& GuideLines::link(int row) const {
    Link& l = links_[size_t(row)];
    if (l.kept != -2) return l;
    l.kept = -1;
    if (!guide_ || !guide_->guide) return l;
    const ChannelPtr c = channel(row);
    if (!c) return l;
    const auto found = guide_->links.constFind(c->id);
    if (found == guide_->links.constEnd() || found->kept >= guide_->guide->channels.size()) return l;
    l.kept = int32_t(found->kept);
    l.shift = found->shift;
    return l;
}

GuideLines::Range GuideLines::range(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    const Link& l = link(row);
    if (l.kept < 0) return {};
    const KeptChannel& c = kept().channels[size_t(l.kept)];
    return {c.first, c.first + c.count, l.shift};
}

uint32_t GuideLines::firstEndingAfter(int row, int64_t t) const {
    const Range r = range(row);
    if (r.empty()) return none;
    const KeptProgramme* base = kept().programmes.data();
    // Sorted by start: the last one starting at or before t may still be on.
    const KeptProgramme* it = std::upper_bound(base + r.first, base + r.last, t - r.shift,
                                               [](int64_t v, const KeptProgramme& p) { return v < p.start; });
    // With programmes 100-150 and 200-300, t = 120 steps back to the first; t = 160 lies in the
    // gap and keeps the second.
    if (it != base + r.first && (it - 1)->stop > t - r.shift) --it;
    return it == base + r.last ? none : uint32_t(it - base);
}

uint32_t GuideLines::at(int row, int64_t t) const {
    const uint32_t p = firstEndingAfter(row, t);
    if (p == none) return none;
    const Range r = range(row);
    // In a gap the search gives the next programme, which starts after t and so is not on.
    return start(r, p) <= t ? p : none;
}

uint32_t GuideLines::nearest(int row, int64_t t) const {
    const Range r = range(row);
    if (r.empty()) return none;
    const uint32_t p = firstEndingAfter(row, t);
    if (p != none) return p; // on at t, or the next one
    return r.last - 1;       // every programme ended: the last
}

bool GuideLines::m3uArchive(int row, uint32_t p, int64_t now) const {
    const ChannelPtr c = channel(row);
    if (!c || !c->extras || p == none) return false;
    const Range r = range(row);
    return M3uCatchup::hasArchive(c->extras.get(), start(r, p), stop(r, p), now);
}
