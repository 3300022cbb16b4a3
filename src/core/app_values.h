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
inline QString languageCode;     // portal / stored languages, or a language change
inline QString webSiteUrl = QStringLiteral(ILO_PORTAL_SITE); // the portal's web site, ends with "/"

// The word table of the current language.
struct LanguageStrings {
    static inline QHash<QString, QString> data;
};
