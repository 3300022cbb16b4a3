/*
 * Links playlist channels to the channels of a guide that has been read. The ids and names a
 * reader is told to keep and those compared in match go through the same XmltvReader::guideKey, so
 * both sides agree on what counts as equal. Shifts are worked out per playlist channel and stored
 * in its link; the guide's own times stay as they are.
 */
#include "guide_match.h"

#include <cmath>
#include <optional>

namespace {
int64_t shiftOf(const ChannelModel& c) {
    if (!c.extras) return 0;
    const double h = c.extras->tvgShiftHours;
    // Beyond a day either way is not a time zone: ignored.
    if (!std::isfinite(h) || std::fabs(h) > 24) return 0;
    // Rounded to whole seconds, so parts of an hour work: 5.5 gives 19800 and -3.5 gives -12600.
    return int64_t(std::llround(h * 3600));
}
} // namespace

namespace GuideMatch {

GuideWanted wanted(const ChannelList& channels) {
    GuideWanted w;
    w.all = false;
    for (const ChannelPtr& c : channels) {
        if (c->extras && !c->extras->tvgId.isEmpty()) w.ids.insert(XmltvReader::guideKey(c->extras->tvgId));
        if (c->extras && !c->extras->tvgName.isEmpty()) w.names.insert(XmltvReader::guideKey(c->extras->tvgName));
        const QString title = XmltvReader::guideKey(c->title);
        if (!title.isEmpty()) w.names.insert(title);
    }
    return w;
}

int64_t widestShift(const ChannelList& channels) {
    int64_t widest = 0;
    // The sign is dropped because the window grows at both ends: shifts of -2 h and +1 h give
    // 7200.
    for (const ChannelPtr& c : channels) widest = std::max(widest, std::abs(shiftOf(*c)));
    return widest;
}

MatchedGuidePtr match(KeptGuidePtr guide, const ChannelList& channels) {
    auto out = std::make_shared<MatchedGuide>();
    out->guide = guide;
    if (!guide) return out;
    QHash<QString, uint32_t> byId, byName;
    for (uint32_t i = 0; i < guide->channels.size(); ++i) {
        const KeptChannel& k = guide->channels[i];
        byId.insert(XmltvReader::guideKey(k.id), i);
        for (const QString& n : k.names) {
            const QString key = XmltvReader::guideKey(n);
            if (!byName.contains(key)) byName.insert(key, i);
        }
    }
    for (const ChannelPtr& c : channels) {
        const ChannelExtras* x = c->extras.get();
        std::optional<uint32_t> found;
        auto look = [&](const QHash<QString, uint32_t>& in, const QString& text) {
            if (found || text.isEmpty()) return;
            const auto it = in.constFind(XmltvReader::guideKey(text));
            if (it != in.constEnd()) found = it.value();
        };
        // The order of these three calls is the ranking: look does nothing once found is set, so a
        // name counts only when the id led nowhere.
        if (x) look(byId, x->tvgId);
        if (x) look(byName, x->tvgName);
        look(byName, c->title);
        if (!found) {
            out->unmatched.append(c->title);
            continue;
        }
        GuideLink link;
        link.kept = *found;
        link.shift = shiftOf(*c);
        link.extras = c->extras;
        out->links.insert(c->id, link);
    }
    return out;
}

} // namespace GuideMatch
