#pragma once
// Process-wide values shared by every part of the player. Plain variables,
// written and read on the UI thread only; see who sets each in the comments.

#include <QHash>
#include <QString>

inline QString appVersion;       // start-up: APP_VERSION of the .env asset
inline QString localDataPath;    // start-up: app support dir + "/localData"
inline QString deviceId;         // splash: "WINDOWS-" + machine id, or the stored one
inline QString macAddress;       // splash / portal record / storage
inline QString deviceKey;        // splash / portal record / storage
inline QString apiBaseUrl;       // the portal API base address that answered
inline QString serverUrl;        // playlist selection
inline QString xtreamUsername;   // playlist selection
inline QString xtreamPassword;   // playlist selection
inline QString xtreamApiUrl;     // serverUrl + "/player_api.php?username=…&password=…"
inline QString streamFormat;     // "ts" or "m3u8"
inline bool isM3u = false;       // false once the selected playlist logged in as Xtream
inline qint64 serverTimeOffset = 0; // seconds, set at a successful Xtream login
inline QString languageCode;     // portal / stored languages, or a language change
inline QString webSiteUrl = QStringLiteral(ILO_PORTAL_SITE); // the portal's web site, ends with "/"

// The word table of the current language.
struct LanguageStrings {
    static inline QHash<QString, QString> data;
};
