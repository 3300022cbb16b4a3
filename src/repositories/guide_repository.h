#pragma once
// The programme guides of M3U playlists: read from the addresses the
// playlist names (XMLTV, plain or gzip, streamed), matched to its channels,
// kept in the playlist's box and refreshed when older than 12 hours. The
// kept guide answers the channels screen the way a panel's guide does.

#include "records/channel_model.h"
#include "records/kept_guide.h"
#include "repositories/guide_match.h"
#include "repositories/xmltv_reader.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class Box;
class QNetworkAccessManager;
struct ProgramsAnswer;

// A channel's programmes as records, from its link to the guide.
struct GuideProgrammes {
    ProgramList programs;
    ProgramPtr current;
};

class GuideRepository {
public:
    explicit GuideRepository(QNetworkAccessManager* http);

    // Seconds since 1970; tests move it.
    std::function<int64_t()> now;
    static constexpr int64_t refreshAfter = 12 * 3600;
    // What is kept around now: from a day back (catch-up) to 7 days ahead.
    static constexpr int64_t keepBefore = 24 * 3600;
    static constexpr int64_t keepAfter = 7 * 24 * 3600;

    // The box's copy when it is recent and from the same addresses, else the
    // addresses read anew (and stored). Matched to the channels. Null when
    // there is no guide, or when `wanted` said no after a wait (nothing is
    // stored then). The box is used on this (UI) thread only.
    QCoro::Task<MatchedGuidePtr> load(QStringList urls, ChannelList channels, Box* box,
                                      std::function<bool()> wanted = {});

    // The guide in use, set by the caller when a load is still wanted.
    MatchedGuidePtr current;

    // Reads one guide address: http(s) streamed within the download limits,
    // else a local file. Null only when nothing could be read; what a fault
    // cut short says so in stoppedAt.
    static QCoro::Task<KeptGuidePtr> read(QNetworkAccessManager* http, QString address, GuideWanted wanted,
                                          XmltvLimits limits, XmltvCounts* counts = nullptr);
    static KeptGuidePtr readFile(const QString& path, GuideWanted wanted, XmltvLimits limits,
                                 XmltvCounts* counts = nullptr);
    // Several guides as one; a channel id met again keeps its first guide.
    static KeptGuidePtr merge(const std::vector<KeptGuidePtr>& guides);
    // The channel's programmes with times shifted, the one on air at now marked.
    static GuideProgrammes programmes(const MatchedGuide& guide, const QString& channelId, int64_t now);
    // The keep window around now, widened by the channels' widest shift.
    static XmltvLimits window(int64_t now, int64_t widen = 0);

private:
    QNetworkAccessManager* http_;
};
