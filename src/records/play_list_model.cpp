/*
 * Converts a playlist between the portal's JSON and the record. Reading needs id and url and fills
 * gaps in the rest; writing gives the address and the type under two names each. The two are not
 * mirror images: for an "xc" playlist with credentials the url written is the completed address,
 * not the server that was read.
 */
#include "play_list_model.h"

#include "core/json_utf8.h"
#include "records/url_text.h"

std::optional<PlayListModel> PlayListModel::fromJson(const boost::json::object& o) {
    const auto id = textMember(o, "id");
    const auto url = textMember(o, "url");
    if (!id || !url) return std::nullopt;

    PlayListModel m;
    m.title = textMember(o, "playlist_name").value_or(QString());
    if (m.title.isEmpty()) m.title = QStringLiteral("Unknown");
    m.url = *url;
    m.playlistType = textMember(o, "playlist_type").value_or(QString());
    m.username = textMember(o, "username").value_or(QString());
    m.password = textMember(o, "password").value_or(QString());
    // A panel entered as server + credentials: keep a complete playlist
    // address, which the selection decomposes again.
    if (m.playlistType == QLatin1String("xc") && !m.username.isEmpty() && !m.password.isEmpty()) {
        // One trailing slash is removed before the server address goes to getPhpUrl; of two, one
        // would stay.
        if (m.url.endsWith(QLatin1Char('/'))) m.url.chop(1);
        m.url = UrlText::getPhpUrl(m.url, m.username, m.password);
    }
    m.id = *id;
    return m;
}

boost::json::object PlayListModel::toJson() const {
    boost::json::object o;
    o["id"] = toJsonString(id);
    o["playlist_name"] = toJsonString(title);
    o["username"] = toJsonString(username);
    o["password"] = toJsonString(password);
    o["playlist_type"] = toJsonString(playlistType);
    o["origin_url"] = toJsonString(url);
    o["url"] = toJsonString(url);
    o["origin_type"] = toJsonString(playlistType);
    return o;
}
