/*
 * Serves three POST actions whose JSON payload travels encoded inside a "data" member. handle
 * picks the action from the path, unwraps and decodes the body and passes the inner object to one
 * handler, which works on PortalDb and ends in either answer or fail. Playlist entries from the
 * client pass through playlistFromClient before they reach the database. Lists go back through
 * playlistObjects, which puts this run's addresses into the demo entries. Success payloads are
 * encoded, while error replies are plain JSON.
 */
#include "portal_api.h"

#include "core/char_sequence.h"
#include "core/json_utf8.h"
#include "languages.h"
#include "playlist_rules.h"
#include "portal_db.h"
#include "repositories/data_encode_repository.h"

#include <QRandomGenerator>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace json = boost::json;

namespace {

constexpr qsizetype maxId = 64;

// A member that must be text: absent or null reads as "", anything but a
// string is refused (the web form only ever sends text).
std::optional<QString> stringOf(const json::object& o, const char* key) {
    const json::value* v = o.if_contains(key);
    if (!v || v->is_null()) return QString();
    if (v->is_string()) return utf8ToQString(v->get_string());
    return std::nullopt;
}

// A member as text: strings as they are, whole numbers in decimal; nothing otherwise.
std::optional<QString> textOf(const json::object& o, const char* key) {
    const json::value* v = o.if_contains(key);
    if (v && v->is_int64()) return QString::number(v->get_int64());
    // The parser yields uint64 just for numbers above the int64 range, so both kinds have to be
    // tested. A fraction falls through to stringOf and is refused.
    if (v && v->is_uint64()) return QString::number(v->get_uint64());
    return stringOf(o, key);
}

} // namespace

// Builds an unstored entry from one client object. On failure *why is set and must not be null; on
// success it is left alone. demoKind is not read from the client, so it stays empty here.
std::optional<PortalPlaylist> playlistFromClient(const json::object& o, QString* why) {
    const auto id = textOf(o, "id");
    const auto name = stringOf(o, "playlist_name");
    const auto url = stringOf(o, "url");
    const auto type = stringOf(o, "playlist_type");
    const auto user = stringOf(o, "username");
    const auto pass = stringOf(o, "password");
    // An empty optional means a wrong type, not a missing member. Missing members arrive as "" and
    // are judged by tidyPlaylist, where an empty type or address is refused.
    if (!id || !name || !url || !type || !user || !pass) {
        *why = QStringLiteral("A playlist member is not text.");
        return std::nullopt;
    }
    if (id->size() > maxId) {
        *why = QStringLiteral("A playlist id is too long.");
        return std::nullopt;
    }
    PortalPlaylist p;
    bool isNumber = false;
    // An id that is no int64, such as "" or "abc", becomes 0. replacePlaylists takes 0 as "not
    // stored yet" and inserts the entry as new.
    p.id = id->toLongLong(&isNumber);
    if (!isNumber) p.id = 0;
    p.name = *name;
    p.type = *type;
    p.url = *url;
    p.username = *user;
    p.password = *pass;
    if (auto reason = tidyPlaylist(p)) {
        *why = *reason;
        return std::nullopt;
    }
    return p;
}

PortalApi::PortalApi(PortalDb& db, DemoAddresses demo) : db_(db), demo_(std::move(demo)) {}

std::string PortalApi::encodeAnswer(const json::value& v) {
    const QString text = QString::fromStdString(json::serialize(v));
    // Length of the padded base64 text, counted over UTF-8 bytes and not over QChars: 10 bytes
    // give (10 + 2) / 3 * 4 = 16 characters.
    const qsizetype b64 = (text.toUtf8().size() + 2) / 3 * 4;
    auto* rng = QRandomGenerator::global();
    // The head must leave a non-empty tail, or the client reads no value.
    const int n = int(std::min<qsizetype>(2 + rng->bounded(42), std::max<qsizetype>(1, b64 - 1)));
    // k runs from 0 to 61, so the filler can be empty. n above runs from 2 to 43 before its cap;
    // with 16 base64 characters the cap is 15.
    const int k = int(rng->bounded(62));
    QString filler;
    for (int i = 0; i < k; ++i)
        filler += QChar(CharSequence::chars[size_t(rng->bounded(62))]);
    return DataEncodeRepository::customEncodeAnswer(text, n, k, filler).toStdString();
}

// The outcome is also in the body, because some refusals, such as an unknown device, go out with
// HTTP status 200. A client tells them from a success by "status" and the lack of "data".
void PortalApi::fail(Exchange& ex, int status, std::string_view message) {
    json::object o;
    o["status"] = "error";
    o["message"] = message;
    ex.json(status, json::serialize(o));
}

void PortalApi::answer(Exchange& ex, const json::value& payload) {
    json::object o;
    o["status"] = "success";
    o["data"] = encodeAnswer(payload);
    ex.json(200, json::serialize(o));
}

// Works on copies of the address and credentials, so the stored entry is not altered. The web page
// builds its table from these same objects and reads the members by name, so renaming one here
// breaks that page as well.
json::array PortalApi::playlistObjects(const QList<PortalPlaylist>& list) const {
    json::array a;
    for (const auto& p : list) {
        QString url = p.url, username = p.username, password = p.password;
        // A demo "xc" entry takes address, user and password from demo_. A demo "m3u" entry takes
        // just its address, and its credentials stay as stored.
        if (p.demoKind == QLatin1String("xc")) {
            url = demo_.panelUrl;
            username = demo_.user;
            password = demo_.password;
        } else if (p.demoKind == QLatin1String("m3u")) {
            url = demo_.m3uUrl;
        }
        json::object o;
        // The id goes out as text. playlistFromClient and remove_ids accept it back either as text
        // or as a number.
        o["id"] = QString::number(p.id).toStdString();
        o["playlist_name"] = p.name.toStdString();
        o["url"] = url.toStdString();
        o["playlist_type"] = p.type.toStdString();
        o["username"] = username.toStdString();
        o["password"] = password.toStdString();
        o["origin_url"] = url.toStdString();
        o["origin_type"] = p.type.toStdString();
        a.push_back(std::move(o));
    }
    return a;
}

// Returns false only for a path that is not one of the three, which leaves the exchange unanswered
// for the caller. In the other cases a reply has been written, errors included, and the result is
// true.
bool PortalApi::handle(Exchange& ex) {
    const std::string& path = ex.path;
    enum { info, update, pin } which;
    if (path == "/api/playlist_info")
        which = info;
    else if (path == "/api/update_playlist")
        which = update;
    else if (path == "/api/changeParentPin")
        which = pin;
    else
        return false;
    if (!ex.isPost()) {
        fail(ex, 405, "POST only");
        return true;
    }
    boost::system::error_code ec;
    // With an error code passed in, malformed JSON sets ec instead of throwing. ec is tested
    // before the body is looked at.
    const json::value body = json::parse(ex.req.body, ec);
    const json::value* data =
        (!ec && body.is_object()) ? body.get_object().if_contains("data") : nullptr;
    if (!data || !data->is_string()) {
        fail(ex, 400, "expected {\"data\": encoded text}");
        return true;
    }
    std::optional<json::value> request;
    // A decoding exception is turned into the same 400 reply as a payload that decodes to
    // something other than an object.
    try {
        request = DataEncodeRepository::customDecodeRequest(utf8ToQString(data->get_string()));
    } catch (const std::exception&) {
        request.reset();
    }
    if (!request || !request->is_object()) {
        fail(ex, 400, "payload does not decode to an object");
        return true;
    }
    const json::object& o = request->get_object();
    switch (which) {
    case info:
        playlistInfo(ex, o);
        break;
    case update:
        updatePlaylist(ex, o);
        break;
    case pin:
        changeParentPin(ex, o);
        break;
    }
    return true;
}

void PortalApi::playlistInfo(Exchange& ex, const json::object& request) {
    const auto id = textOf(request, "app_device_id");
    // Trimming serves the emptiness test alone; the id is looked up and stored as it was sent.
    if (!id || id->trimmed().isEmpty() || id->size() > 256)
        return fail(ex, 400, "app_device_id is required");
    const auto device = db_.findOrCreateDevice(*id);
    if (!device) return fail(ex, 500, "device store unavailable");
    json::object record;
    record["app_device_id"] = device->appDeviceId.toStdString();
    record["device_key"] = device->deviceKey.toStdString();
    record["mac_address"] = device->macAddress.toStdString();
    record["parent_pin"] = device->parentPin.toStdString();
    record["languages"] = Languages::all();
    record["urls"] = playlistObjects(db_.playlists(device->id));
    answer(ex, record);
}

void PortalApi::updatePlaylist(Exchange& ex, const json::object& request) {
    // Unlike the web form, the address is compared as sent. Stored addresses are upper case with
    // colons, which is how playlistInfo hands them out.
    const auto mac = textOf(request, "mac_address");
    const auto device = mac ? db_.deviceByMac(*mac) : std::nullopt;
    if (!device) return fail(ex, 200, "unknown device");

    // remove_ids wins when both members are present, and "playlists" is then not looked at. A null
    // remove_ids counts as present and is refused as not being a list.
    if (const json::value* ids = request.if_contains("remove_ids")) {
        if (!ids->is_array()) return fail(ex, 400, "remove_ids must be a list");
        QStringList list;
        for (const json::value& v : ids->get_array()) {
            if (v.is_string())
                list << utf8ToQString(v.get_string());
            else if (v.is_int64())
                list << QString::number(v.get_int64());
            else
                return fail(ex, 400, "remove_ids holds a value that is not an id");
        }
        // Reached once the whole list has been read, so a bad value in it means that nothing is
        // removed.
        if (!db_.removePlaylists(device->id, list)) return fail(ex, 500, "could not remove");
        return answer(ex, playlistObjects(db_.playlists(device->id)));
    }

    const json::value* playlists = request.if_contains("playlists");
    if (!playlists || !playlists->is_array())
        return fail(ex, 400, "playlists or remove_ids is required");
    // Checked before the entries are parsed; replacePlaylists holds the same limit.
    if (playlists->get_array().size() > size_t(PortalDb::maxPlaylists))
        return fail(ex, 400, "too many playlists");
    QList<PortalPlaylist> list;
    for (const json::value& v : playlists->get_array()) {
        if (!v.is_object()) return fail(ex, 400, "a playlist is not an object");
        QString why;
        const auto p = playlistFromClient(v.get_object(), &why);
        if (!p) return fail(ex, 400, why.toStdString());
        list << *p;
    }
    if (!db_.replacePlaylists(device->id, list))
        return fail(ex, 500, "could not store the playlists");
    // The list is read again because newly stored entries have received their ids only now.
    answer(ex, playlistObjects(db_.playlists(device->id)));
}

void PortalApi::changeParentPin(Exchange& ex, const json::object& request) {
    const auto mac = textOf(request, "mac_address");
    const auto device = mac ? db_.deviceByMac(*mac) : std::nullopt;
    if (!device) return fail(ex, 200, "unknown device");
    const auto pin = textOf(request, "pin_code");
    // textOf reads a missing member as "", so contains is what tells a forgotten pin_code from an
    // empty one. An explicit "" or null is accepted and stores an empty PIN.
    if (!pin || pin->size() > 64 || !request.contains("pin_code"))
        return fail(ex, 400, "pin_code is required");
    if (!db_.setParentPin(device->id, *pin)) return fail(ex, 500, "could not store the PIN");
    json::object o;
    o["mac_address"] = device->macAddress.toStdString();
    o["parent_pin"] = pin->toStdString();
    answer(ex, o);
}
