#pragma once
// What an M3U playlist says about a channel beyond its title, logo, group and
// address: the headers its provider checks, how its archive is addressed, the
// names its programme guide knows it by and the number it is listed under.
// Movies and episodes of a playlist carry only the headers. Items from an
// Xtream panel carry none of it (SharedItem::extras is null).

#include "records/record_text.h"

#include <QString>

// The only request headers a playlist may set for its streams. Values holding
// CR, LF or NUL are dropped when read, so none can add a header line.
struct StreamHeaders {
    QString userAgent;
    QString referrer;
    QString cookie;

    bool empty() const { return userAgent.isEmpty() && referrer.isEmpty() && cookie.isEmpty(); }
};

// How a channel's archive is addressed ("catchup" attribute).
enum class CatchupKind { none, defaultKind, append, shift, flussonic, xc };

struct CatchupInfo {
    CatchupKind kind = CatchupKind::none;
    int days = 0;   // how far back the archive reaches
    QString source; // "catchup-source": a whole address or a suffix, with placeholders
};

struct ChannelExtras {
    StreamHeaders headers;
    RecordText tvgId;
    RecordText tvgName;
    double tvgShiftHours = 0; // the entry's own, or the playlist's when it has none
    int number = -1;          // "tvg-chno"; -1 when not given
    CatchupInfo catchup;
    bool radio = false;
};
