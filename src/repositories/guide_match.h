#pragma once
// Which kept guide channel shows which playlist channel: by tvg-id first,
// then by display name (tvg-name, then the title) with case and spacing
// ignored. Each link carries the channel's tvg-shift. Pure; built on a worker.

#include "records/channel_model.h"
#include "records/kept_guide.h"
#include "repositories/xmltv_reader.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

struct GuideLink {
    uint32_t kept = 0;  // index into the guide's channels
    int64_t shift = 0;  // seconds added to every time of the guide
    std::shared_ptr<const ChannelExtras> extras; // for its archive
};

struct MatchedGuide {
    KeptGuidePtr guide;
    QHash<QString, GuideLink> links; // by playlist channel id
    QStringList unmatched;           // titles of the channels no guide channel shows
};
using MatchedGuidePtr = std::shared_ptr<const MatchedGuide>;

namespace GuideMatch {

// What a reader must keep for these channels.
GuideWanted wanted(const ChannelList& channels);
// The widest tvg-shift of the channels, in seconds (the reader's window grows by it).
int64_t widestShift(const ChannelList& channels);
MatchedGuidePtr match(KeptGuidePtr guide, const ChannelList& channels);

} // namespace GuideMatch
