#pragma once
// What the portal accepts as a playlist. The web page's forms and the API's
// update_playlist both go through tidyPlaylist, so a change that the page
// would refuse cannot be made through the API either (the API authenticates
// by MAC address alone).

#include <QString>
#include <optional>

struct PortalPlaylist;

namespace PlaylistRules {
constexpr qsizetype maxName = 100; // longer names are cut, as the page's input does
constexpr qsizetype maxAddress = 2000;
constexpr qsizetype maxCredential = 200;
} // namespace PlaylistRules

// Tidies the entry in place (trimmed name, address and user name; a default
// name; an Xtream address reduced to its server; no credentials on a plain
// playlist) and checks it: type "xc" or "general", an http or https address
// with a host, an Xtream user name and password, and the lengths above.
// Returns the reason a user can read, or nothing when the entry is fine.
std::optional<QString> tidyPlaylist(PortalPlaylist& p);

// "http://host:port/get.php?username=…" → "http://host:port" for Xtream entries.
QString xtreamServerOf(const QString& url);
