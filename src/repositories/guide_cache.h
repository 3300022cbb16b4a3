#pragma once
// The kept guide as the playlist's box holds it: lines of tab-separated
// fields (a header, one line per channel, one per programme), texts with
// backslash escapes for tab, newline, carriage return and backslash.
// About the size of the kept texts; read back in one pass on a worker.

#include "records/kept_guide.h"

#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string_view>

struct CachedGuide {
    int64_t fetchedAt = 0; // seconds since 1970 of the download
    QStringList urls;      // the addresses it was read from
    KeptGuidePtr guide;
};

namespace GuideCache {

inline constexpr const char* boxKey = "xmltv-guide";

QByteArray encode(const KeptGuide& guide, int64_t fetchedAt, const QStringList& urls);
// Programmes outside [from, to) are left out. None when the text is not a
// cache of ours.
std::optional<CachedGuide> decode(std::string_view text, int64_t from, int64_t to);

} // namespace GuideCache
