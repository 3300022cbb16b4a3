#pragma once
// The values of the selected playlist: its panel address and credentials,
// how its live streams are asked for, whether it was read as an M3U playlist
// and the panel's clock offset. Made whole once a selection has logged in,
// then handed to whoever needs it; the next selection replaces it, never
// edits it, so no reader sees half of one playlist and half of another.

#include <QString>

struct SelectedPlaylist {
    QString playlistId;
    QString serverUrl;
    QString xtreamUsername;
    QString xtreamPassword;
    // serverUrl + "/player_api.php?username=…&password=…"
    QString xtreamApiUrl;
    // "ts" or "m3u8"
    QString streamFormat = QStringLiteral("ts");
    // true when the playlist did not log in as an Xtream panel
    bool isM3u = false;
    // seconds the panel's clock is ahead of its wall-clock time
    qint64 serverTimeOffset = 0;

    bool operator==(const SelectedPlaylist&) const = default;
};
