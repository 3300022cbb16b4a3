/*
 * Serves the portal's HTML pages, where a user logs in with MAC address and device key and then
 * adds or deletes playlists. There is no session: each form carries the credentials in hidden
 * fields, and authenticate checks them again on every POST. handle routes the request, and add and
 * remove finish by drawing devicePage with a message or an error. Entries are checked by
 * tidyPlaylist and stored by PortalDb, while the table is built from PortalApi's playlist objects,
 * so demo entries show their current addresses.
 */
#include "portal_web.h"

#include "playlist_rules.h"
#include "portal_api.h"
#include "portal_db.h"

namespace {

constexpr const char* style = R"(<style>
body{font-family:Roboto,Arial,sans-serif;background:#15171c;color:#eee;margin:0}
main{max-width:760px;margin:40px auto;padding:0 20px}
h1{color:#ff9800;font-weight:500}h2{color:#ffc107;font-weight:500;margin-top:32px}
form.box,table{background:#23262d;border-radius:6px;padding:16px}
label{display:block;margin:10px 0 4px}input,select{width:100%;box-sizing:border-box;padding:8px;border-radius:4px;border:1px solid #555;background:#111;color:#eee}
button{margin-top:14px;padding:8px 18px;border:0;border-radius:4px;background:#ff9800;color:#000;cursor:pointer}
button.danger{background:#d9534f;color:#fff;margin:0}
table{width:100%;border-collapse:collapse}td,th{text-align:left;padding:8px;border-bottom:1px solid #333;word-break:break-all}
.error{background:#5c1d1d;padding:10px;border-radius:4px}.message{background:#1d4d2b;padding:10px;border-radius:4px}
small{color:#aaa}
</style>)";

// The title is escaped here, but body is inserted as it is. Callers must pass each outside value
// through htmlEscape before adding it to the body.
std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" +
           htmlEscape(title) + "</title>" + style + "</head><body><main>" + body +
           "</main></body></html>\n";
}

// Hidden fields that carry the device's credentials to the next form.
std::string credentialFields(const PortalDevice& d) {
    return "<input type=\"hidden\" name=\"mac\" value=\"" + htmlEscape(d.macAddress.toStdString()) +
           "\"><input type=\"hidden\" name=\"key\" value=\"" +
           htmlEscape(d.deviceKey.toStdString()) + "\">";
}

// Trims what was typed or pasted. A value whose outer spaces matter, such as a playlist password,
// is read with ex.param directly.
QString field(Exchange& ex, const char* name) {
    return QString::fromStdString(ex.param(name)).trimmed();
}

} // namespace

PortalWeb::PortalWeb(PortalDb& db, const PortalApi& api) : db_(db), api_(api) {}

bool PortalWeb::handle(Exchange& ex) {
    const std::string& p = ex.path;
    // rfind with position 0 tests only the start of the path, so /portal/x is taken here while
    // /portalx is left to other handlers.
    if (p != "/portal" && p.rfind("/portal/", 0) != 0) return false;
    if (p == "/portal" || p == "/portal/" || p == "/portal/mylist") {
        if (ex.isPost()) {
            // When authenticate returns nothing it has already sent the login page, so no further
            // reply may be written.
            if (auto device = authenticate(ex)) devicePage(ex, *device, {}, {});
        } else {
            loginPage(ex, 200, {});
        }
        return true;
    }
    // These two paths work by POST only; opening one with GET falls through to the not-found
    // answer below.
    if ((p == "/portal/add" || p == "/portal/delete") && ex.isPost()) {
        if (auto device = authenticate(ex)) {
            if (p == "/portal/add")
                add(ex, *device);
            else
                remove(ex, *device);
        }
        return true;
    }
    ex.notFound();
    return true;
}

std::optional<PortalDevice> PortalWeb::authenticate(Exchange& ex) {
    // Brings typed addresses to the stored form: 36-1a-2b-3c-4d-5e becomes 36:1A:2B:3C:4D:5E.
    // deviceByMac compares exactly, so without this a lower-case entry would find nothing.
    const QString mac = field(ex, "mac").toUpper().replace(QLatin1Char('-'), QLatin1Char(':'));
    const std::string key = field(ex, "key").toStdString();
    // An empty address skips the query and ends in the same refusal as an unknown one.
    const auto device = mac.isEmpty() ? std::nullopt : db_.deviceByMac(mac);
    // The same answer for an unknown MAC and a wrong key.
    if (!device || !secretEquals(key, device->deviceKey.toStdString())) {
        loginPage(ex, 403, "The MAC address or the device key is wrong.");
        return std::nullopt;
    }
    return device;
}

// An empty error leaves out the red paragraph, as on the first visit. The address and key typed
// before a refusal are not filled in again.
void PortalWeb::loginPage(Exchange& ex, int status, const std::string& error) {
    std::string body =
        "<h1>Ilo Player — my playlists</h1>"
        "<p>Open <b>Settings → User Account</b> in the player to see your device's MAC address and "
        "device key.</p>";
    if (!error.empty()) body += "<p class=\"error\">" + htmlEscape(error) + "</p>";
    body += "<form class=\"box\" method=\"post\" action=\"/portal/mylist\">"
            "<label for=\"mac\">MAC address</label><input id=\"mac\" name=\"mac\" required "
            "placeholder=\"00:1A:2B:3C:4D:5E\" autocomplete=\"off\">"
            "<label for=\"key\">Device key</label><input id=\"key\" name=\"key\" type=\"password\" "
            "required "
            "autocomplete=\"off\"><button type=\"submit\">Show my playlists</button></form>";
    ex.html(status, page("Ilo Player — my playlists", body));
}

// Draws the whole page for a device that has been authenticated. It reads the list afresh, so
// after add or remove the table shows the new state. The reply has status 200 even when error is
// set.
void PortalWeb::devicePage(Exchange& ex, const PortalDevice& device, const std::string& message,
                           const std::string& error) {
    const auto list = db_.playlists(device.id);
    const boost::json::array objects = api_.playlistObjects(list);
    std::string body = "<h1>Ilo Player — my playlists</h1><p>Device <b>" +
                       htmlEscape(device.macAddress.toStdString()) + "</b></p>";
    if (!message.empty()) body += "<p class=\"message\">" + htmlEscape(message) + "</p>";
    if (!error.empty()) body += "<p class=\"error\">" + htmlEscape(error) + "</p>";
    body += "<h2>Playlists</h2>";
    if (objects.empty()) {
        body += "<p>No playlist yet.</p>";
    } else {
        body += "<table><tr><th>Name</th><th>Type</th><th>Address</th><th>User</th><th></th></tr>";
        for (const auto& v : objects) {
            const auto& o = v.get_object();
            // at throws when the member is missing and get_string when it is not text, so the
            // lambda relies on playlistObjects setting each of these members as a string.
            auto str = [&o](const char* k) { return std::string(o.at(k).get_string()); };
            const bool xc = str("playlist_type") == "xc";
            // Each row holds its own small form with the credentials and the entry's id, so one
            // button deletes exactly one playlist. The password member is not put into the table.
            body += "<tr><td>" + htmlEscape(str("playlist_name")) + "</td><td>" +
                    (xc ? "Xtream" : "M3U") + "</td><td>" + htmlEscape(str("url")) + "</td><td>" +
                    htmlEscape(str("username")) +
                    "</td><td><form method=\"post\" action=\"/portal/delete\">" +
                    credentialFields(device) + "<input type=\"hidden\" name=\"id\" value=\"" +
                    htmlEscape(str("id")) +
                    "\"><button class=\"danger\" type=\"submit\">Delete</button></form></td></tr>";
        }
        body += "</table>";
    }
    // The inputs carry the same limits as tidyPlaylist checks.
    const std::string nameLimit = std::to_string(PlaylistRules::maxName);
    const std::string addressLimit = std::to_string(PlaylistRules::maxAddress);
    const std::string credentialLimit = std::to_string(PlaylistRules::maxCredential);
    // Both forms post to /portal/add, and the hidden kind field tells add which one was sent. The
    // browser's required and maxlength checks are a convenience for the user; tidyPlaylist decides
    // on the server.
    body +=
        "<h2>Add an M3U playlist</h2><form class=\"box\" method=\"post\" action=\"/portal/add\">" +
        credentialFields(device) +
        "<input type=\"hidden\" name=\"kind\" value=\"m3u\">"
        "<label for=\"m3u-name\">Playlist name</label><input id=\"m3u-name\" name=\"name\" "
        "maxlength=\"" +
        nameLimit +
        "\">"
        "<label for=\"m3u-url\">M3U address</label><input id=\"m3u-url\" name=\"url\" type=\"url\" "
        "required "
        "placeholder=\"http://example.com/playlist.m3u\" maxlength=\"" +
        addressLimit +
        "\">"
        "<button type=\"submit\">Add playlist</button></form>"
        "<h2>Add an Xtream Codes account</h2><form class=\"box\" method=\"post\" "
        "action=\"/portal/add\">" +
        credentialFields(device) +
        "<input type=\"hidden\" name=\"kind\" value=\"xc\">"
        "<label for=\"xc-name\">Playlist name</label><input id=\"xc-name\" name=\"name\" "
        "maxlength=\"" +
        nameLimit +
        "\">"
        "<label for=\"xc-url\">Server address</label><input id=\"xc-url\" name=\"url\" "
        "type=\"url\" required "
        "placeholder=\"http://panel.example.com:8080\" maxlength=\"" +
        addressLimit +
        "\">"
        "<label for=\"xc-user\">User name</label><input id=\"xc-user\" name=\"username\" required "
        "maxlength=\"" +
        credentialLimit +
        "\">"
        "<label for=\"xc-pass\">Password</label><input id=\"xc-pass\" name=\"password\" "
        "type=\"password\" required "
        "maxlength=\"" +
        credentialLimit +
        "\"><button type=\"submit\">Add account</button></form>"
        "<p><small>Restart the player, or open Change Playlist, to see the changes.</small></p>";
    ex.html(200, page("Ilo Player — my playlists", body));
}

void PortalWeb::add(Exchange& ex, const PortalDevice& device) {
    PortalPlaylist p;
    // Any kind other than "xc", a missing one included, is treated as a plain playlist, so
    // tidyPlaylist cannot refuse the type here.
    p.type =
        field(ex, "kind") == QLatin1String("xc") ? QStringLiteral("xc") : QStringLiteral("general");
    p.name = field(ex, "name");
    p.url = field(ex, "url");
    p.username = field(ex, "username");
    p.password = QString::fromStdString(ex.param("password"));
    // Must run before the entry is stored, because it also rewrites it: it fills in a default name
    // and, for a plain playlist, clears the credentials.
    if (const auto why = tidyPlaylist(p)) return devicePage(ex, device, {}, why->toStdString());
    // False can mean that the device already has maxPlaylists entries as well as a database error,
    // hence the general wording.
    if (!db_.addPlaylist(device.id, p))
        return devicePage(ex, device, {}, "The playlist could not be saved.");
    devicePage(ex, device, "Playlist added.", {});
}

void PortalWeb::remove(Exchange& ex, const PortalDevice& device) {
    const QString id = field(ex, "id");
    // removePlaylists ignores unknown ids and still reports success, so the list is searched first
    // to give the user a proper answer.
    const auto before = db_.playlists(device.id);
    bool found = false;
    // Ids are compared as text, so "007" does not match playlist 7. What passes is therefore a
    // plain decimal id that removePlaylists can convert.
    for (const auto& p : before)
        found = found || QString::number(p.id) == id;
    if (!found) return devicePage(ex, device, {}, "That playlist does not exist.");
    // An entry that another request removes after the search still ends as "deleted", since
    // removing it twice is no error.
    if (!db_.removePlaylists(device.id, {id}))
        return devicePage(ex, device, {}, "The playlist could not be deleted.");
    devicePage(ex, device, "Playlist deleted.", {});
}
