// The dev server's portal: the API exactly as the player speaks it (same
// encoder on both sides), device records across restarts, playlist
// updates, and the web page's key check.

#include "devserver_fixture.h"
#include "portal_database.h"
#include "repositories/data_encode_repository.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <boost/json.hpp>
#include <httplib.h>

namespace json = boost::json;

namespace {

// A status of 0 means that no HTTP answer arrived. body stays empty when the answer is not a JSON
// object, and payload stays unset when "data" is absent or not a string, which is how the tests
// recognise a refused request.
struct Answer {
    int status = 0;
    json::object body;                  // the envelope
    std::optional<json::value> payload; // decoded "data", when present
};

// Posts a request the way the player does: {"data": customEncode(json)}.
Answer post(DevServer& server, const std::string& path, const json::value& request) {
    // One encoder object serves both directions: it wraps the request and later unwraps the
    // answer.
    DataEncodeRepository enc;
    json::object envelope;
    envelope["data"] =
        enc.customEncode(QString::fromStdString(json::serialize(request))).toStdString();
    httplib::Client client("127.0.0.1", server.port());
    auto res = client.Post(path.c_str(), json::serialize(envelope), "application/json");
    Answer a;
    if (!res) return a;
    a.status = res->status;
    boost::system::error_code ec;
    json::value v = json::parse(res->body, ec);
    // An answer that is not a JSON object leaves the body empty and keeps the status, so a test
    // can still tell it from a lost connection.
    if (!ec && v.is_object()) a.body = v.get_object();
    if (const auto* d = a.body.if_contains("data"); d && d->is_string())
        a.payload = enc.customDecode(QString::fromStdString(std::string(d->get_string())));
    return a;
}

// Sends the body exactly as given, for malformed envelopes that post() could not produce. It does
// not decode anything, so payload is unset even if the answer has "data"; callers have to look at
// body.
Answer postRaw(DevServer& server, const std::string& path, const std::string& body) {
    httplib::Client client("127.0.0.1", server.port());
    auto res = client.Post(path.c_str(), body, "application/json");
    Answer a;
    if (!res) return a;
    a.status = res->status;
    boost::system::error_code ec;
    json::value v = json::parse(res->body, ec);
    if (!ec && v.is_object()) a.body = v.get_object();
    return a;
}

json::object deviceRequest(const std::string& id) {
    return {{"app_device_id", id}, {"app_type", "windows"}, {"version", "1.0.0"}};
}

// Asking for a record is also how a device comes into being: the tests use fresh ids here with no
// registration step. On failure the result is an empty object, so a following at("urls") throws
// and str() gives "<missing>".
json::object deviceRecord(DevServer& server, const std::string& id) {
    const Answer a = post(server, "/api/playlist_info", deviceRequest(id));
    if (!a.payload || !a.payload->is_object()) return {};
    return a.payload->get_object();
}

// The marker keeps a missing or non-text value apart from an empty one. Comparing parent_pin with
// an empty string therefore also proves that the key is there.
std::string str(const json::object& o, const char* key) {
    const auto* v = o.if_contains(key);
    return v && v->is_string() ? std::string(v->get_string()) : std::string("<missing>");
}

// The playlist entries as the player sends them back when adding one:
// existing entries with is_created, Xtream ones with their completed address.
json::array asClientSends(const json::array& urls) {
    json::array out;
    for (const auto& v : urls) {
        const auto& o = v.get_object();
        std::string url = str(o, "url");
        // Only Xtream entries with both credentials get the long address; the others go back with
        // the address they came with.
        if (str(o, "playlist_type") == "xc" && !str(o, "username").empty() &&
            !str(o, "password").empty()) {
            if (!url.empty() && url.back() == '/') url.pop_back();
            url += "/get.php?username=" + str(o, "username") + "&password=" + str(o, "password");
        }
        // The stored id goes back with the entry, which lets the server recognise it as existing.
        // addRemoveAndChangePin() relies on this when it expects ids to survive an update.
        out.push_back(json::object{{"id", o.at("id")},
                                   {"playlist_name", o.at("playlist_name")},
                                   {"username", o.at("username")},
                                   {"password", o.at("password")},
                                   {"playlist_type", o.at("playlist_type")},
                                   {"origin_url", url},
                                   {"url", url},
                                   {"origin_type", o.at("playlist_type")},
                                   {"is_created", true}});
    }
    return out;
}

// httplib sends the parameters as a URL-encoded form, like a browser. Nothing is remembered
// between calls, so the forms that act on a device carry its MAC address and key each time.
httplib::Result webPost(DevServer& server, const std::string& path, const httplib::Params& form) {
    httplib::Client client("127.0.0.1", server.port());
    return client.Post(path.c_str(), form);
}

} // namespace

// Tests start their own servers on fresh temporary directories, so devices, playlists and PINs
// from one test cannot appear in another.
class TestDevServerPortal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The same tests run on SQLite and, under the PostgreSQL fixture, on
    // PostgreSQL (unit_test_devserver_portal_postgresql).
    void initTestCase() {
        // A non-empty text is the reason why the database cannot be used. Skipping in
        // initTestCase() makes Qt Test skip the remaining functions too, with this reason in the
        // log.
        if (const QString why = postgresUnavailable(); !why.isEmpty()) QSKIP(qPrintable(why));
    }
    void answerDecodesWithThePlayersDecoder();
    void deviceIsStableAcrossRequestsAndRestarts();
    void languagesCoverEveryKey();
    void addRemoveAndChangePin();
    void badRequestsAnswerWithoutDataAndChangeNothing_data();
    void badRequestsAnswerWithoutDataAndChangeNothing();
    void webPageChecksTheDeviceKeyAndEscapes();
    void apiAndWebPageAcceptTheSamePlaylists_data();
    void apiAndWebPageAcceptTheSamePlaylists();
    void aTakenPortIsRefused();
};

// A second server must not share a port with a running one (the demo's fixed
// port): requests would go to either at random.
void TestDevServerPortal::aTakenPortIsRefused() {
    // Two data directories, so the servers have nothing but the port in common and a refusal can
    // be put down to it.
    QTemporaryDir a, b;
    auto first = startDevServer(a.path());
    QVERIFY(first);
    DevServerOptions options;
    options.dataDir = b.path();
    options.port = first->port();
    // Built directly instead of through startDevServer(), because the result of start() is the
    // very thing under test.
    DevServer second(options);
    QVERIFY(!second.start());
}

void TestDevServerPortal::answerDecodesWithThePlayersDecoder() {
    // Many random heads and filler counts, both directions through the
    // shared encoder: requests from customEncode, answers read by customDecode.
    QTemporaryDir dir;
    auto server = startDevServer(dir.path());
    QVERIFY(server);
    for (int i = 0; i < 40; ++i) {
        // i % 3 yields three ids, so most of the 40 rounds ask for a device that already exists.
        // The accented and Japanese letters take two and three bytes in UTF-8, so an encoder that
        // mixed up bytes and characters would not return the id intact.
        const std::string id = "WINDOWS-" + std::to_string(i % 3) + "-ÉÈ-長い";
        const Answer a = post(*server, "/api/playlist_info", deviceRequest(id));
        QCOMPARE(a.status, 200);
        QVERIFY(a.payload && a.payload->is_object());
        QCOMPARE(str(a.payload->get_object(), "app_device_id"), id);
    }
}

// Two requests with one id have to give the same identity, another id a different one, and the
// identity has to outlive the server process object and be read back by a new one.
void TestDevServerPortal::deviceIsStableAcrossRequestsAndRestarts() {
    QTemporaryDir dir;
    auto server = startDevServer(dir.path());
    QVERIFY(server);
    const json::object first = deviceRecord(*server, "WINDOWS-ABC");
    const json::object again = deviceRecord(*server, "WINDOWS-ABC");
    const json::object other = deviceRecord(*server, "WINDOWS-XYZ");
    // Six pairs of upper-case hex digits, such as "00:1A:2B:3C:4D:5E".
    // webPageChecksTheDeviceKeyAndEscapes() derives its lower-case, dashed spelling from this
    // form.
    QVERIFY(QRegularExpression(QStringLiteral("^([0-9A-F]{2}:){5}[0-9A-F]{2}$"))
                .match(QString::fromStdString(str(first, "mac_address")))
                .hasMatch());
    QVERIFY(!str(first, "device_key").empty());
    // A new device has a PIN field that is present but empty.
    QCOMPARE(str(first, "parent_pin"), std::string());
    QCOMPARE(str(again, "mac_address"), str(first, "mac_address"));
    QCOMPARE(str(again, "device_key"), str(first, "device_key"));
    QVERIFY(str(other, "mac_address") != str(first, "mac_address"));
    QVERIFY(str(other, "device_key") != str(first, "device_key"));

    // A new device comes with the demo panel and the demo M3U, pointing here.
    const json::array& urls = first.at("urls").get_array();
    // Other tests count from these two entries, the panel at index 0 and the M3U at index 1, so
    // adding a default playlist or changing the order affects them as well.
    QCOMPARE(urls.size(), size_t(2));
    const auto& panel = urls[0].get_object();
    QCOMPARE(str(panel, "playlist_type"), std::string("xc"));
    QCOMPARE(str(panel, "url"), server->panelUrl().toStdString());
    QCOMPARE(str(panel, "username"), server->demoUser().toStdString());
    QCOMPARE(str(panel, "password"), server->demoPassword().toStdString());
    QCOMPARE(str(urls[1].get_object(), "url"), server->demoM3uUrl().toStdString());

    // The first server is stopped and destroyed before the second opens the same directory, so
    // what follows comes from storage and not from the memory of a running server.
    server->stop();
    server.reset();
    auto restarted = startDevServer(dir.path());
    QVERIFY(restarted);
    const json::object later = deviceRecord(*restarted, "WINDOWS-ABC");
    QCOMPARE(str(later, "mac_address"), str(first, "mac_address"));
    QCOMPARE(str(later, "device_key"), str(first, "device_key"));
    // The entry id must survive the restart as well, because clients use it to update or remove a
    // playlist.
    QCOMPARE(str(later.at("urls").get_array()[0].get_object(), "id"), str(panel, "id"));
    // The demo addresses follow the server, whatever port it has now.
    QCOMPARE(str(later.at("urls").get_array()[1].get_object(), "url"),
             restarted->demoM3uUrl().toStdString());
}

void TestDevServerPortal::languagesCoverEveryKey() {
    QTemporaryDir dir;
    auto server = startDevServer(dir.path());
    QVERIFY(server);
    const json::object record = deviceRecord(*server, "WINDOWS-LANG");
    const json::array& langs = record.at("languages").get_array();
    QVERIFY(langs.size() >= 3);
    QStringList codes;
    size_t keyCount = 0;
    for (const auto& l : langs) {
        const auto& o = l.get_object();
        codes << QString::fromStdString(str(o, "code"));
        QVERIFY(!str(o, "name").empty());
        const auto& words = o.at("words").get_object();
        // The first language sets the number of words and the rest must match it, so a word added
        // to one language alone fails here.
        if (keyCount == 0) keyCount = words.size();
        QCOMPARE(words.size(), keyCount);
        // The keys are compared letter by letter, odd spellings such as "playlsit_title" included.
        // Correcting one here without the server's word list would make the lookup fail.
        for (const char* key :
             {"home", "live_tv", "movies", "series", "settings", "playlsit_title", "sort_ty", "xd",
              "resume_plyaback_from_ast_position", "select_lock_movie_category", "season",
              "watch_movie", "catch_up", "no_subtitles_exists", "password_confirm_is_required"}) {
            const auto* w = words.if_contains(key);
            QVERIFY2(w && w->is_string() && !w->get_string().empty(), key);
        }
    }
    QVERIFY(codes.contains("en") && codes.contains("fr") && codes.contains("es"));
    QVERIFY(keyCount >= 63);
}

// Follows one device through an add, an unchanged resend, a removal and a PIN change. The steps
// build on each other: the list has 2 entries, then 3, then 3 again, then 2.
void TestDevServerPortal::addRemoveAndChangePin() {
    QTemporaryDir dir;
    auto server = startDevServer(dir.path());
    QVERIFY(server);
    const json::object record = deviceRecord(*server, "WINDOWS-EDIT");
    const std::string mac = str(record, "mac_address");

    // Add an Xtream panel the way the player does, through the double slash.
    json::array list = asClientSends(record.at("urls").get_array());
    // The new entry has no id and says is_created false. Its trailing slash and the space in its
    // password are there to be checked in the stored result below.
    list.push_back(json::object{{"is_created", false},
                                {"playlist_type", "xc"},
                                {"url", "http://panel.example:8080/"},
                                {"origin_type", "xc"},
                                {"origin_url", "http://panel.example:8080/"},
                                {"password", "p w"},
                                {"username", "u"},
                                {"playlist_name", "My panel"}});
    const Answer added =
        post(*server, "/api//update_playlist",
             json::object{{"mac_address", mac}, {"app_type", "windows"}, {"playlists", list}});
    QCOMPARE(added.status, 200);
    QVERIFY(added.payload && added.payload->is_array());
    const json::array& after = added.payload->get_array();
    // Two defaults plus the new entry. The answer to an update is the full list after the change,
    // not just what was added.
    QCOMPARE(after.size(), size_t(3));
    // Entries sent back with their completed address are not completed twice.
    QCOMPARE(str(after[0].get_object(), "url"), server->panelUrl().toStdString());
    QCOMPARE(str(after[0].get_object(), "id"),
             str(record.at("urls").get_array()[0].get_object(), "id"));
    // Stored without the trailing slash that was sent, and without the credentials in the address.
    QCOMPARE(str(after[2].get_object(), "url"), std::string("http://panel.example:8080"));
    QCOMPARE(str(after[2].get_object(), "password"), std::string("p w"));
    QCOMPARE(str(after[2].get_object(), "playlist_name"), std::string("My panel"));

    // A second round trip of the same list changes nothing.
    const Answer same = post(*server, "/api//update_playlist",
                             json::object{{"mac_address", mac},
                                          {"app_type", "windows"},
                                          {"playlists", asClientSends(after)}});
    QVERIFY(same.payload);
    // Comparing the serialized lists covers ids, order and each field at once. It also shows that
    // the completed address built from "p w" is taken apart again correctly.
    QCOMPARE(json::serialize(*same.payload), json::serialize(json::value(after)));

    // Remove the demo M3U.
    const std::string removed = str(after[1].get_object(), "id");
    // Sends remove_ids without a playlists key. The missing key must leave the other entries alone
    // and not be read as an empty list.
    const Answer del = post(
        *server, "/api//update_playlist",
        json::object{{"mac_address", mac}, {"app_type", "windows"}, {"remove_ids", {removed}}});
    QCOMPARE(del.status, 200);
    QVERIFY(del.payload);
    // Reads the device again in a new request, so the stored state is checked and not merely the
    // answer to the removal.
    const json::array urls = deviceRecord(*server, "WINDOWS-EDIT").at("urls").get_array();
    QCOMPARE(urls.size(), size_t(2));
    for (const auto& u : urls)
        QVERIFY(str(u.get_object(), "id") != removed);

    const Answer pin =
        post(*server, "/api//changeParentPin",
             json::object{{"mac_address", mac}, {"app_type", "windows"}, {"pin_code", "4321"}});
    QCOMPARE(pin.status, 200);
    QVERIFY(pin.payload);
    QCOMPARE(str(deviceRecord(*server, "WINDOWS-EDIT"), "parent_pin"), std::string("4321"));

    // The server saw what the client sent, path as written.
    bool sawDoubleSlash = false;
    // Looks through the server's request log for the PIN change made above. The path must still
    // have both slashes there, so any folding of slashes for routing must not alter the log.
    for (const DevRequest& r : server->requests())
        sawDoubleSlash =
            sawDoubleSlash || (r.path == "/api//changeParentPin" && r.body.contains("\"data\""));
    QVERIFY(sawDoubleSlash);
}

// A row fills either raw or payload. Raw rows break the envelope itself, which the shared encoder
// would never do; payload rows are well wrapped but have wrong content.
void TestDevServerPortal::badRequestsAnswerWithoutDataAndChangeNothing_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("raw");     // sent as the body when not empty
    QTest::addColumn<QString>("payload"); // else encoded like the player; "MAC" is replaced

    QTest::newRow("body not JSON") << "/api/update_playlist"
                                   << "not json"
                                   << "";
    QTest::newRow("no data") << "/api/update_playlist"
                             << R"({"x":"y"})"
                             << "";
    QTest::newRow("data not a text") << "/api/update_playlist"
                                     << R"({"data":12})"
                                     << "";
    QTest::newRow("marker outside the sequence") << "/api/update_playlist"
                                                 << R"({"data":"!!eyJhIjoxfQ=="})"
                                                 << "";
    QTest::newRow("markers beyond the body") << "/api/update_playlist"
                                             << R"({"data":"ll"})"
                                             << "";
    QTest::newRow("payload is a list") << "/api/update_playlist"
                                       << ""
                                       << R"([1,2,3])";
    QTest::newRow("unknown device") << "/api/update_playlist"
                                    << ""
                                    << R"({"mac_address":"00:00:00:00:00:00","playlists":[]})";
    QTest::newRow("no mac") << "/api/update_playlist"
                            << ""
                            << R"({"playlists":[]})";
    QTest::newRow("playlists not a list") << "/api/update_playlist"
                                          << ""
                                          << R"({"mac_address":"MAC","playlists":{}})";
    // The rows from here on name an existing device, so the refusal has to come from the check of
    // the entry and not from a failed device lookup.
    QTest::newRow("playlist without url")
        << "/api/update_playlist"
        << ""
        << R"({"mac_address":"MAC","playlists":[{"playlist_name":"x"}]})";
    QTest::newRow("playlist with a list as name")
        << "/api/update_playlist"
        << ""
        << R"({"mac_address":"MAC","playlists":[{"url":"http://a","playlist_name":[]}]})";
    QTest::newRow("playlist type unknown")
        << "/api/update_playlist"
        << ""
        << R"({"mac_address":"MAC","playlists":[{"url":"http://a","playlist_type":"m3u"}]})";
    QTest::newRow("playlist name a number")
        << "/api/update_playlist"
        << ""
        << R"({"mac_address":"MAC","playlists":[{"url":"http://a","playlist_type":"general","playlist_name":5}]})";
    QTest::newRow("remove_ids not a list") << "/api/update_playlist"
                                           << ""
                                           << R"({"mac_address":"MAC","remove_ids":"1"})";
    // The PIN route needs its own rows for an unknown device and for a missing or wrongly typed
    // value, since passing the checks of update_playlist says nothing about it.
    QTest::newRow("pin for unknown device")
        << "/api/changeParentPin"
        << ""
        << R"({"mac_address":"00:00:00:00:00:00","pin_code":"1"})";
    QTest::newRow("pin missing") << "/api/changeParentPin"
                                 << ""
                                 << R"({"mac_address":"MAC"})";
    QTest::newRow("pin not a text") << "/api/changeParentPin"
                                    << ""
                                    << R"({"mac_address":"MAC","pin_code":{}})";
    QTest::newRow("device id missing") << "/api/playlist_info"
                                       << ""
                                       << R"({"app_type":"windows"})";
    // An empty id must be refused like a missing one; otherwise clients without an id would all
    // share one device.
    QTest::newRow("device id empty") << "/api/playlist_info"
                                     << ""
                                     << R"({"app_device_id":""})";
}

void TestDevServerPortal::badRequestsAnswerWithoutDataAndChangeNothing() {
    QFETCH(QString, path);
    QFETCH(QString, raw);
    QFETCH(QString, payload);
    QTemporaryDir dir;
    auto server = startDevServer(dir.path());
    QVERIFY(server);
    const json::object before = deviceRecord(*server, "WINDOWS-BAD");
    // Sets a PIN before the bad request, so the final check starts from a value that is not the
    // default. A request that wrongly cleared the PIN would leave an empty text instead of "1111".
    post(*server, "/api/changeParentPin",
         json::object{{"mac_address", before.at("mac_address")}, {"pin_code", "1111"}});

    Answer a;
    if (!raw.isEmpty()) {
        a = postRaw(*server, path.toStdString(), raw.toStdString());
    } else {
        QString p = payload;
        // The real address is known only at run time. The replacement is case-sensitive, so the
        // key "mac_address" is left alone.
        p.replace("MAC", QString::fromStdString(str(before, "mac_address")));
        // This parse() throws on bad JSON, so payload rows have to be valid JSON; broken text
        // belongs in the raw column.
        a = post(*server, path.toStdString(), json::parse(p.toStdString()));
    }
    // The server has to answer, with whatever status, and must leave out "data". That missing key
    // is the sign of refusal, so the status itself is not pinned down.
    QVERIFY(a.status != 0);
    QVERIFY(!a.body.contains("data"));

    const json::object after = deviceRecord(*server, "WINDOWS-BAD");
    // before was read ahead of the PIN change, which is why the playlists are compared with it but
    // the PIN is compared with a literal.
    QCOMPARE(json::serialize(after.at("urls")), json::serialize(before.at("urls")));
    QCOMPARE(str(after, "parent_pin"), std::string("1111"));
}

// Tries the page's actions with a wrong key and then with the right one, and finally reads the
// result through the API, so page and API are shown to work on the same record.
void TestDevServerPortal::webPageChecksTheDeviceKeyAndEscapes() {
    QTemporaryDir dir;
    auto server = startDevServer(dir.path());
    QVERIFY(server);
    const json::object record = deviceRecord(*server, "WINDOWS-WEB");
    const std::string mac = str(record, "mac_address"), key = str(record, "device_key");
    const std::string demoId = str(record.at("urls").get_array()[0].get_object(), "id");

    httplib::Client client("127.0.0.1", server->port());
    auto login = client.Get("/portal/mylist");
    QVERIFY(login && login->status == 200);
    QVERIFY(login->body.find("<form") != std::string::npos);

    // Wrong key (and a MAC typed in lower case with dashes): refused, nothing changes.
    std::string dashed = mac;
    std::replace(dashed.begin(), dashed.end(), ':', '-');
    // Turns "AA:BB:CC" into "aa-bb-cc". The same spelling is accepted with the right key further
    // down, so the 403 in the loop is due to the key and not to the format of the address.
    std::transform(dashed.begin(), dashed.end(), dashed.begin(), ::tolower);
    for (const auto& [path, extra] : std::vector<std::pair<std::string, httplib::Params>>{
             {"/portal/mylist", {}},
             {"/portal/add",
              {{"kind", "m3u"}, {"name", "Sneaky"}, {"url", "http://evil.example/x.m3u"}}},
             {"/portal/delete", {{"id", demoId}}}}) {
        httplib::Params form = extra;
        form.emplace("mac", dashed);
        // The real key with one character added, so a comparison of the beginning alone would let
        // it through.
        form.emplace("key", key + "0");
        auto res = webPost(*server, path, form);
        QVERIFY(res);
        QCOMPARE(res->status, 403);
        // The refused name must not be echoed in the error page either.
        QVERIFY(res->body.find("Sneaky") == std::string::npos);
    }
    // Neither the add nor the delete with the wrong key may have taken effect, so the two default
    // entries remain.
    QCOMPARE(deviceRecord(*server, "WINDOWS-WEB").at("urls").get_array().size(), size_t(2));

    // Right key: the list, then an add whose name is echoed escaped.
    auto list = webPost(*server, "/portal/mylist", {{"mac", dashed}, {"key", key}});
    QVERIFY(list && list->status == 200);
    QVERIFY(list->body.find("Ilo Demo Panel") != std::string::npos);
    auto add = webPost(*server, "/portal/add",
                       {{"mac", mac},
                        {"key", key},
                        {"kind", "xc"},
                        {"name", "<script>alert(1)</script>"},
                        {"url", "http://panel.example:8080/get.php?username=a&password=b"},
                        {"username", "a"},
                        {"password", "b"}});
    QVERIFY(add && add->status == 200);
    // Both checks are needed: the raw tag must be absent, and the escaped text must be present,
    // since a page that dropped the name would pass the first one.
    QVERIFY(add->body.find("<script>alert") == std::string::npos);
    QVERIFY(add->body.find("&lt;script&gt;alert(1)&lt;/script&gt;") != std::string::npos);
    auto bad =
        webPost(*server, "/portal/add",
                {{"mac", mac}, {"key", key}, {"kind", "m3u"}, {"url", "javascript:alert(1)"}});
    // A refused address still gives a 200 page, so the status does not show whether it was stored.
    // The count at the end does.
    QVERIFY(bad && bad->status == 200);
    auto del = webPost(*server, "/portal/delete", {{"mac", mac}, {"key", key}, {"id", demoId}});
    QVERIFY(del && del->status == 200);

    const json::array urls = deviceRecord(*server, "WINDOWS-WEB").at("urls").get_array();
    // Two defaults, plus the Xtream entry, plus nothing for the javascript address, minus the
    // deleted panel: 2 + 1 + 0 - 1 = 2.
    QCOMPARE(urls.size(), size_t(2));
    // The demo M3U moves up to index 0 once the panel is gone, and the added entry comes after it
    // with its address cut back to the server.
    QCOMPARE(str(urls[0].get_object(), "playlist_name"), std::string("Ilo Demo M3U"));
    QCOMPARE(str(urls[1].get_object(), "url"), std::string("http://panel.example:8080"));
    QCOMPARE(str(urls[1].get_object(), "playlist_type"), std::string("xc"));
}

// The last three columns count only for accepted rows; refused rows leave them empty because the
// list must then stay as it was. Values are streamed in the order of the columns, so a new column
// has to be added to each row at the same place.
void TestDevServerPortal::apiAndWebPageAcceptTheSamePlaylists_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("storedName"); // and the stored address, user name
    QTest::addColumn<QString>("storedUrl");
    QTest::addColumn<QString>("storedUser");

    // The lengths are meant to exceed the limits: a name of 150 characters, an address of 17 +
    // 1990 = 2007, and a user name of 201.
    const QString longName(150, QChar('n'));
    const QString longUrl = "http://a.example/" + QString(1990, QChar('x'));
    const QString longUser(201, QChar('u'));
    QTest::newRow("javascript address") << "general"
                                        << "x"
                                        << "javascript:alert(1)"
                                        << ""
                                        << "" << false << ""
                                        << ""
                                        << "";
    QTest::newRow("file address") << "general"
                                  << "x"
                                  << "file:///etc/passwd"
                                  << ""
                                  << "" << false << ""
                                  << ""
                                  << "";
    QTest::newRow("ftp address") << "xc"
                                 << "x"
                                 << "ftp://a.example"
                                 << "u"
                                 << "p" << false << ""
                                 << ""
                                 << "";
    QTest::newRow("no host") << "general"
                             << "x"
                             << "http:///list.m3u"
                             << ""
                             << "" << false << ""
                             << ""
                             << "";
    QTest::newRow("address too long") << "general"
                                      << "x" << longUrl << ""
                                      << "" << false << ""
                                      << ""
                                      << "";
    QTest::newRow("xc without password") << "xc"
                                         << "x"
                                         << "http://a.example"
                                         << "u"
                                         << "" << false << ""
                                         << ""
                                         << "";
    QTest::newRow("xc user too long") << "xc"
                                      << "x"
                                      << "http://a.example" << longUser << "p" << false << ""
                                      << ""
                                      << "";
    // An overlong name is shortened to 100 characters and the entry accepted, unlike an overlong
    // address or user name, which refuses it.
    QTest::newRow("long name is cut")
        << "general" << longName << "https://a.example/l.m3u"
        << ""
        << "" << true << longName.left(100) << "https://a.example/l.m3u"
        << "";
    // The name consists of spaces, so it counts as empty and is replaced by a default. The address
    // is stored without the spaces around it.
    QTest::newRow("empty name gets one") << "general"
                                         << "  "
                                         << " http://a.example/l.m3u "
                                         << ""
                                         << "" << true << "M3U playlist"
                                         << "http://a.example/l.m3u"
                                         << "";
    // A plain playlist has no use for credentials, so they are dropped without refusing the entry.
    QTest::newRow("plain playlist drops credentials") << "general"
                                                      << "P"
                                                      << "http://a.example/l.m3u"
                                                      << "u"
                                                      << "p" << true << "P"
                                                      << "http://a.example/l.m3u"
                                                      << "";
    // The address is cut back to scheme, host and port, and " u " is stored as "u". The
    // credentials come from their own fields.
    QTest::newRow("xc keeps its server") << "xc"
                                         << "X"
                                         << "http://a.example:8080/get.php?username=u&password=p"
                                         << " u "
                                         << "p" << true << "X"
                                         << "http://a.example:8080"
                                         << "u";
}

// Each entry goes once through update_playlist (MAC address alone) and once
// through the web page's form: both must accept or refuse it, and store the
// same thing.
void TestDevServerPortal::apiAndWebPageAcceptTheSamePlaylists() {
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(QString, url);
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    QFETCH(QString, storedName);
    QFETCH(QString, storedUrl);
    QFETCH(QString, storedUser);
    QTemporaryDir dir;
    auto server = startDevServer(dir.path());
    QVERIFY(server);

    // Shared by both routes. A failing QCOMPARE returns from this lambda only; the test is marked
    // as failed, but the calling function goes on.
    auto check = [&](const std::string& deviceId, const json::array& before) {
        const json::array urls = deviceRecord(*server, deviceId).at("urls").get_array();
        if (!accepted) {
            // A refused entry must leave the list identical, not merely of the same length.
            QCOMPARE(json::serialize(urls), json::serialize(before));
            return;
        }
        QCOMPARE(urls.size(), before.size() + 1);
        // New entries are appended, so the last one is the one just sent.
        const json::object& added = urls.back().get_object();
        QCOMPARE(QString::fromStdString(str(added, "playlist_name")), storedName);
        QCOMPARE(QString::fromStdString(str(added, "url")), storedUrl);
        QCOMPARE(QString::fromStdString(str(added, "username")), storedUser);
        QCOMPARE(QString::fromStdString(str(added, "playlist_type")), type);
    };

    // Through the API.
    const json::object apiRecord = deviceRecord(*server, "WINDOWS-API");
    json::array list = asClientSends(apiRecord.at("urls").get_array());
    // The values go out unchanged, spaces and all, so any trimming in the stored result was done
    // by the server.
    list.push_back(json::object{{"is_created", false},
                                {"playlist_type", type.toStdString()},
                                {"url", url.toStdString()},
                                {"origin_type", type.toStdString()},
                                {"origin_url", url.toStdString()},
                                {"password", password.toStdString()},
                                {"username", username.toStdString()},
                                {"playlist_name", name.toStdString()}});
    const Answer a = post(*server, "/api//update_playlist",
                          json::object{{"mac_address", apiRecord.at("mac_address")},
                                       {"app_type", "windows"},
                                       {"playlists", list}});
    // The presence of a decoded payload is how the API reports success, so it has to equal the
    // accepted column.
    QCOMPARE(a.payload.has_value(), accepted);
    check("WINDOWS-API", apiRecord.at("urls").get_array());

    // Through the web page.
    const json::object webRecord = deviceRecord(*server, "WINDOWS-PAGE");
    // The form names the types differently: what the API calls "general" is "m3u" here. The stored
    // type checked afterwards is "general" again.
    auto res = webPost(*server, "/portal/add",
                       {{"mac", str(webRecord, "mac_address")},
                        {"key", str(webRecord, "device_key")},
                        {"kind", type == "xc" ? "xc" : "m3u"},
                        {"name", name.toStdString()},
                        {"url", url.toStdString()},
                        {"username", username.toStdString()},
                        {"password", password.toStdString()}});
    QVERIFY(res && res->status == 200);
    // The page answers 200 either way and shows a refusal as an element of class "error", so the
    // absence of that marker has to equal the accepted column.
    QCOMPARE(res->body.find("class=\"error\"") == std::string::npos, accepted);
    check("WINDOWS-PAGE", webRecord.at("urls").get_array());
}

QTEST_GUILESS_MAIN(TestDevServerPortal)
#include "test_devserver_portal.moc"
