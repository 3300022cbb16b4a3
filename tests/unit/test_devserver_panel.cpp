// The dev server's demo Xtream panel: answer shapes and value types as the
// player reads them, the M3U form of the catalogue, media with Range
// requests, credentials, and the per-route fault switches.

#include "devserver_fixture.h"
#include "test_env.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <boost/json.hpp>
#include <httplib.h>

namespace json = boost::json;

namespace {

// Opens a new client for the one request, so no connection or setting carries over between calls.
// The result is empty when no response arrived at all, so callers test it before they touch
// res->status or res->body. The headers argument exists for the Range requests.
httplib::Result get(DevServer& s, const std::string& target, const httplib::Headers& headers = {}) {
    httplib::Client client("127.0.0.1", s.port());
    // Ten seconds without data ends the read with an empty result, so a stalled server fails a
    // test instead of hanging it.
    client.set_read_timeout(10, 0);
    return client.Get(target.c_str(), headers);
}

// With no action the target is the plain login request. The action is appended as written, without
// URL encoding, and callers append further parameters the same way, for example api(s,
// "get_vod_info") + "&vod_id=" + id.
std::string api(DevServer& s, const std::string& action = {}) {
    return "/player_api.php?username=" + s.demoUser().toStdString() +
           "&password=" + s.demoPassword().toStdString() +
           (action.empty() ? "" : "&action=" + action);
}

// Folds three failures into a JSON null: no response, a status other than 200, and a body that
// does not parse. Since get_array() and get_object() need a value that already has that kind,
// tests check is_array() or is_object() first where they want a readable failure.
json::value getJson(DevServer& s, const std::string& target) {
    auto res = get(s, target);
    if (!res || res->status != 200) return nullptr;
    boost::system::error_code ec;
    json::value v = json::parse(res->body, ec);
    return ec ? json::value(nullptr) : v;
}

// Checks the shape only, not the ranges: "2024-13-40 25:61:61" would match. The expression is
// static so that it is compiled once and not for every guide entry.
bool matchesTime(const json::value& v) {
    static const QRegularExpression re(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    return v.is_string() &&
           re.match(QString::fromStdString(std::string(v.get_string()))).hasMatch();
}

// "s" = JSON string, "n" = JSON number, "o" = object, "a" = array
bool hasType(const json::object& o, const std::string& key, char type) {
    const auto* v = o.if_contains(key);
    // A missing key counts as a wrong type, so one call covers both presence and type.
    if (!v) return false;
    switch (type) {
    case 's':
        return v->is_string();
    case 'n':
        return v->is_number();
    case 'o':
        return v->is_object();
    case 'a':
        return v->is_array();
    }
    // An unknown type letter ends here, so a typing error in a field list makes the check fail
    // instead of passing unnoticed.
    return false;
}

// The media tests skip themselves when this file is absent, because the test media is made by a
// separate step and may not exist yet.
bool haveMedia() {
    return QFile::exists(testMediaDir() + "/movie.mkv");
}

} // namespace

// Most tests share the server that initTestCase() starts and only read from it. Tests that need
// other options or that inject faults (login, emptySeriesPanel, faults) start a server of their
// own in a temporary directory, so nothing they change reaches the others. Qt Test pairs a slot
// with its _data slot by name and runs it once per row.
class TestDevServerPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void login();
    void listActions_data();
    void listActions();
    void guideSpansYesterdayToTomorrow();
    void details();
    void emptySeriesPanel();
    void m3uPlaylists();
    void wrongCredentials_data();
    void wrongCredentials();
    void mediaWithRange();
    void liveStreams();
    void pictures();
    void faults_data();
    void faults();

private:
    // Declared before server_ because members are destroyed in reverse order: the server goes
    // first, then the directory it works in is removed.
    QTemporaryDir dir_;
    std::unique_ptr<DevServer> server_;
};

void TestDevServerPanel::initTestCase() {
    server_ = startDevServer(dir_.path());
    // A failure in initTestCase() makes Qt Test skip the remaining test functions, which is why
    // they use *server_ without testing it again.
    QVERIFY(server_);
}

// Runs the same checks against a valid and an expired account. The login must answer in both
// cases; the expiry shows only in exp_date.
void TestDevServerPanel::login() {
    for (bool expired : {false, true}) {
        QTemporaryDir dir;
        DevServerOptions o;
        o.expired = expired;
        auto s = startDevServer(dir.path(), o);
        QVERIFY(s);
        const json::value v = getJson(*s, api(*s));
        QVERIFY(v.is_object());
        const auto& user = v.at("user_info").get_object();
        const auto& server = v.at("server_info").get_object();
        QVERIFY(hasType(user, "exp_date", 's'));
        // exp_date is epoch seconds sent as text. The type check above must come first, because
        // get_string() needs a string.
        const qint64 exp = std::stoll(std::string(user.at("exp_date").get_string()));
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // Covers both accounts with one comparison: exp < now has to be false for the valid
        // account and true for the expired one.
        QCOMPARE(exp < now, expired);
        QVERIFY(matchesTime(server.at("time_now")));
        QVERIFY(hasType(server, "timestamp_now", 'n'));
        // time_now is the panel's wall clock for timestamp_now.
        const QDateTime wall = QDateTime::fromString(
            QString::fromStdString(std::string(server.at("time_now").get_string())),
            QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // toSecsSinceEpoch() reads the parsed text as local time, so time_now has to be in the
        // time zone of this process. A panel that sent UTC on a machine one hour ahead would be
        // off by 3600. Two seconds are allowed for rounding between the two fields.
        QVERIFY(qAbs(wall.toSecsSinceEpoch() - server.at("timestamp_now").to_number<qint64>()) <=
                2);
    }
}

// The rows drive one generic test. An empty categoriesAction marks a list that is itself made of
// categories, which switches off the category cross-checks in listActions() and makes it read
// category_name instead of name.
void TestDevServerPanel::listActions_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("categoriesAction"); // whose ids the items' category_id must name
    QTest::addColumn<QString>("fields");           // key:type, comma separated

    QTest::newRow("live categories") << "get_live_categories"
                                     << ""
                                     << "category_id:s,category_name:s";
    QTest::newRow("vod categories") << "get_vod_categories"
                                    << ""
                                    << "category_id:s,category_name:s";
    QTest::newRow("series categories") << "get_series_categories"
                                       << ""
                                       << "category_id:s,category_name:s";
    QTest::newRow("live streams") << "get_live_streams"
                                  << "get_live_categories"
                                  << "stream_id:n,name:s,stream_icon:s,added:s,category_id:s";
    // Ids differ in type on purpose: stream_id must be a JSON number, while category_id must be a
    // string. Ratings and added times are strings as well.
    QTest::newRow("vod streams")
        << "get_vod_streams"
        << "get_vod_categories"
        << "stream_id:n,name:s,stream_icon:s,rating:s,added:s,category_id:s,"
           "container_extension:s,trailer:s";
    QTest::newRow("series")
        << "get_series"
        << "get_series_categories"
        << "series_id:n,name:s,cover:s,rating:s,category_id:s,youtube_trailer:s";
}

void TestDevServerPanel::listActions() {
    QFETCH(QString, action);
    QFETCH(QString, categoriesAction);
    QFETCH(QString, fields);
    const json::value v = getJson(*server_, api(*server_, action.toStdString()));
    QVERIFY(v.is_array());
    QVERIFY(!v.get_array().empty());
    QSet<std::string> ids;
    // Gathers the known category ids. For the category rows the set stays empty, and the two
    // checks on ids below are then passed over.
    if (!categoriesAction.isEmpty()) {
        const json::value categories =
            getJson(*server_, api(*server_, categoriesAction.toStdString()));
        for (const auto& c : categories.get_array())
            ids.insert(std::string(c.at("category_id").get_string()));
    }
    bool sawAdult = false;
    for (const auto& item : v.get_array()) {
        const auto& o = item.get_object();
        for (const QString& f : fields.split(',')) {
            // "stream_id:n" splits into the key "stream_id" and the letter 'n' for hasType(). The
            // whole field text is the failure message, so the log names the offending key.
            const QStringList kt = f.split(':');
            QVERIFY2(hasType(o, kt[0].toStdString(), kt[1].at(0).toLatin1()), qPrintable(f));
        }
        if (!ids.isEmpty()) QVERIFY(ids.contains(std::string(o.at("category_id").get_string())));
        const auto* name = o.if_contains(categoriesAction.isEmpty() ? "category_name" : "name");
        // Lower-cased first, so "Adult" and "XXX" are found too. One such title is enough, but
        // each list tested here needs its own.
        const QString title = QString::fromStdString(std::string(name->get_string())).toLower();
        sawAdult = sawAdult || title.contains("adult") || title.contains("xxx");
    }
    QVERIFY2(sawAdult, "the parental lock needs adult titles");

    // Restricting to one category gives that category's items only.
    if (!ids.isEmpty()) {
        // QSet has no fixed order, so this may be a different category from run to run. Each
        // category therefore needs at least one item, or the check for a non-empty answer below
        // fails.
        const std::string cat = *ids.begin();
        const json::value one =
            getJson(*server_, api(*server_, action.toStdString()) + "&category_id=" + cat);
        QVERIFY(one.is_array() && !one.get_array().empty());
        for (const auto& item : one.get_array())
            QCOMPARE(std::string(item.at("category_id").get_string()), cat);
    }
}

// Reads the guide of channel 1. The first and last entries stand for the whole span, so the panel
// has to send the listings sorted by start time.
void TestDevServerPanel::guideSpansYesterdayToTomorrow() {
    const json::value v =
        getJson(*server_, api(*server_, "get_simple_data_table") + "&stream_id=1");
    const auto& listings = v.at("epg_listings").get_array();
    QVERIFY(listings.size() > 24);
    const QDate today = QDate::currentDate();
    auto date = [](const json::value& t) {
        return QDateTime::fromString(QString::fromStdString(std::string(t.get_string())),
                                     "yyyy-MM-dd HH:mm:ss")
            .date();
    };
    QCOMPARE(date(listings.front().at("start")), today.addDays(-1));
    QCOMPARE(date(listings.back().at("start")), today.addDays(1));
    int archived = 0, current = 0;
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto& l : listings) {
        const auto& o = l.get_object();
        QVERIFY(hasType(o, "id", 's'));
        QVERIFY(matchesTime(o.at("start")) && matchesTime(o.at("end")));
        // Titles travel as Base64, so the decoded text is what must not be empty.
        const QByteArray title = QByteArray::fromBase64(
            QByteArray::fromStdString(std::string(o.at("title").get_string())));
        QVERIFY(!title.isEmpty());
        // Adds 1 for an entry marked as archived and 0 otherwise. to_number() throws if
        // has_archive is not a JSON number, so the type is checked along the way.
        archived += o.at("has_archive").to_number<int>() == 1;
        const QDateTime start = QDateTime::fromString(
            QString::fromStdString(std::string(o.at("start").get_string())), "yyyy-MM-dd HH:mm:ss");
        const QDateTime end = QDateTime::fromString(
            QString::fromStdString(std::string(o.at("end").get_string())), "yyyy-MM-dd HH:mm:ss");
        // The interval includes its start and excludes its end. With programmes 10:00-11:00 and
        // 11:00-12:00, exactly 11:00 counts for the second alone. A total of 1 thus means that
        // there is neither a gap nor an overlap at the present moment.
        current += start <= now && now < end;
    }
    QVERIFY(archived > 0);
    QCOMPARE(current, 1);
    // An unknown channel has an empty guide, not an error.
    QCOMPARE(json::serialize(
                 getJson(*server_, api(*server_, "get_simple_data_table") + "&stream_id=999999")),
             std::string(R"({"epg_listings":[]})"));
}

void TestDevServerPanel::details() {
    // Held by value because getJson() returns a temporary; a reference into it would dangle after
    // this statement.
    const auto movies = getJson(*server_, api(*server_, "get_vod_streams")).get_array();
    // Serializing a numeric id gives its bare digits, which fit straight into the query. A string
    // id would arrive with its quotes.
    const std::string vodId = json::serialize(movies[0].at("stream_id"));
    const json::value vod = getJson(*server_, api(*server_, "get_vod_info") + "&vod_id=" + vodId);
    QVERIFY(hasType(vod.get_object(), "info", 'o'));
    for (const char* k :
         {"description", "plot", "releasedate", "cast", "duration", "director", "youtube_trailer"})
        QVERIFY2(hasType(vod.at("info").get_object(), k, 's'), k);

    // Every series: episodes keyed by season number in order, pictures set.
    const auto series = getJson(*server_, api(*server_, "get_series")).get_array();
    bool sawUndeclaredGap = false;
    for (const auto& s : series) {
        const std::string id = json::serialize(s.at("series_id"));
        const json::value info =
            getJson(*server_, api(*server_, "get_series_info") + "&series_id=" + id);
        const auto& seasons = info.at("seasons").get_array();
        const auto& episodes = info.at("episodes").get_object();
        QVERIFY(!episodes.empty());
        int expected = 1;
        // Boost.JSON keeps object members in the order they were parsed, so this loop sees the
        // season keys as the panel wrote them and can check their order.
        for (const auto& [key, list] : episodes) {
            // Keys must run "1", "2", "3" without a hole. The counter moves on here, so inside the
            // episode loop the present season is expected - 1: for key "1" it is already 2, and
            // each episode must say season 1.
            QCOMPARE(std::string(key), std::to_string(expected++));
            for (const auto& e : list.get_array()) {
                const auto& o = e.get_object();
                QVERIFY(hasType(o, "id", 's') && hasType(o, "title", 's') &&
                        hasType(o, "container_extension", 's'));
                QVERIFY(hasType(o.at("info").get_object(), "movie_image", 's'));
                QCOMPARE(o.at("season").to_number<int>(), expected - 1);
            }
        }
        // More declared seasons than episode groups means that a season has no episodes, for
        // example three seasons with groups "1" and "2". One such series in the catalogue is
        // enough.
        sawUndeclaredGap = sawUndeclaredGap || seasons.size() > episodes.size();
    }
    QVERIFY2(sawUndeclaredGap, "some series declare a season without episodes");
}

// An empty catalogue must be an empty list. A failed request would serialize as "null" and so fail
// the comparison too. The movie list has to stay filled, which shows that the option touches
// series alone.
void TestDevServerPanel::emptySeriesPanel() {
    QTemporaryDir dir;
    DevServerOptions o;
    o.emptySeries = true;
    auto s = startDevServer(dir.path(), o);
    QVERIFY(s);
    QCOMPARE(json::serialize(getJson(*s, api(*s, "get_series_categories"))), std::string("[]"));
    QCOMPARE(json::serialize(getJson(*s, api(*s, "get_series"))), std::string("[]"));
    QVERIFY(!getJson(*s, api(*s, "get_vod_streams")).get_array().empty());
}

void TestDevServerPanel::m3uPlaylists() {
    const std::string creds = "username=" + server_->demoUser().toStdString() +
                              "&password=" + server_->demoPassword().toStdString();
    for (const std::string output : {"ts", "m3u8"}) {
        auto res = get(*server_, "/get.php?" + creds + "&type=m3u_plus&output=" + output);
        QVERIFY(res && res->status == 200);
        const QString text = QString::fromStdString(res->body);
        QVERIFY(text.startsWith("#EXTM3U\n"));
        // Skipping empty parts drops the piece after the final newline. What remains is the header
        // at index 0, then pairs of an #EXTINF line and its address at 1 and 2, 3 and 4, and so
        // on.
        const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
        int live = 0, movies = 0, episodes = 0;
        for (int i = 1; i + 1 < lines.size(); i += 2) {
            QVERIFY(lines[i].startsWith("#EXTINF:-1 "));
            QVERIFY(lines[i].contains("tvg-name=\"") && lines[i].contains("tvg-logo=\"http") &&
                    lines[i].contains("group-title=\""));
            const QString& url = lines[i + 1];
            QVERIFY(url.startsWith(server_->baseUrl() + "/"));
            if (url.contains("/live/")) {
                ++live;
                // The output parameter decides the ending of live addresses: ".ts" in the first
                // pass, ".m3u8" in the second. Movies and episodes are not held to it.
                QVERIFY(url.endsWith("." + QString::fromStdString(output)));
            } else if (url.contains("/movie/")) {
                ++movies;
            } else if (url.contains("/series/")) {
                ++episodes;
                // Episodes need a name such as "Some Show S01 E02", with two digits for both
                // season and episode.
                QVERIFY(QRegularExpression("tvg-name=\"[^\"]+ S\\d\\d E\\d\\d\"")
                            .match(lines[i])
                            .hasMatch());
            }
        }
        // mediaWithRange() builds an episode id from these two counts, so a change to the
        // catalogue size has to be made there as well.
        QCOMPARE(live, 40);
        QCOMPARE(movies, 60);
        QVERIFY(episodes >= 12);
    }
    // The plain playlist address is not an Xtream login but serves the same list.
    const QString plain = server_->demoM3uUrl();
    QVERIFY(!plain.contains("username=") && !plain.contains("/playlist/"));
    // Only the path is kept, because get() supplies the host and port itself.
    auto res = get(*server_, QUrl(plain).path().toStdString());
    QVERIFY(res && res->status == 200 && res->body.find("/movie/") != std::string::npos);
}

// Bad credentials give 401 on the API and playlist routes but 403 on the media routes, timeshift
// included, although it takes its credentials from the query. The last row has valid credentials
// and an unknown id, so 404 must not be confused with a refusal.
void TestDevServerPanel::wrongCredentials_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("status");
    QTest::newRow("login") << "/player_api.php?username=demo&password=nope" << 401;
    QTest::newRow("no credentials") << "/player_api.php?action=get_vod_streams" << 401;
    QTest::newRow("m3u") << "/get.php?username=nope&password=demopass&type=m3u_plus" << 401;
    QTest::newRow("live") << "/live/demo/nope/1.ts" << 403;
    QTest::newRow("movie") << "/movie/demo/nope/41.mkv" << 403;
    QTest::newRow("timeshift")
        << "/streaming/"
           "timeshift.php?username=demo&password=x&stream=1&start=2024-01-01:10-00&duration=30"
        << 403;
    QTest::newRow("unknown movie") << "/movie/demo/demopass/999999.mkv" << 404;
}

void TestDevServerPanel::wrongCredentials() {
    QFETCH(QString, target);
    QFETCH(int, status);
    auto res = get(*server_, target.toStdString());
    // A refusal has to be a real HTTP answer; a dropped connection fails here, before the status
    // is read.
    QVERIFY(res);
    QCOMPARE(res->status, status);
}

// Compares what the server sends with the file on disk, byte for byte, for ranges at the start, in
// the middle and at the end.
void TestDevServerPanel::mediaWithRange() {
    if (!haveMedia()) QSKIP("no test media (run the make-media test first)");
    QFile file(testMediaDir() + "/movie.mkv");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    const std::string movie = "/movie/demo/demopass/41.mkv";
    // Both ends are inclusive, as in HTTP, so the length is to - from + 1: 0 to 99 is 100 bytes.
    struct Case {
        std::string range;
        qint64 from, to;
    };
    // The middle range needs a file of at least 5001000 bytes. The last case is open-ended: for
    // 6000000 bytes it asks "bytes=5999990-" and expects "bytes 5999990-5999999/6000000" in
    // Content-Range.
    for (const Case& c :
         {Case{"bytes=0-99", 0, 99}, Case{"bytes=5000000-5000999", 5000000, 5000999},
          Case{"bytes=" + std::to_string(whole.size() - 10) + "-", whole.size() - 10,
               whole.size() - 1}}) {
        auto res = get(*server_, movie, {{"Range", c.range}});
        QVERIFY(res);
        QCOMPARE(res->status, 206);
        QCOMPARE(QByteArray::fromStdString(res->body), whole.mid(c.from, c.to - c.from + 1));
        QCOMPARE(res->get_header_value("Content-Range"), "bytes " + std::to_string(c.from) + "-" +
                                                             std::to_string(c.to) + "/" +
                                                             std::to_string(whole.size()));
    }
    // Ids run on across the catalogue: 40 channels, then 60 movies, so 101 is an episode. Without
    // a Range header the answer is a plain 200 that still announces range support.
    auto full = get(*server_, "/series/demo/demopass/" + std::to_string(40 + 60 + 1) + ".mkv");
    QVERIFY(full && full->status == 200 && full->get_header_value("Accept-Ranges") == "bytes");
    // The timeshift route must honour ranges as well, and it plays the same movie file: bytes 0-3
    // equal the first four bytes on disk.
    auto shift = get(
        *server_,
        "/streaming/"
        "timeshift.php?username=demo&password=demopass&stream=1&start=2024-01-01:10-00&duration=30",
        {{"Range", "bytes=0-3"}});
    QVERIFY(shift && shift->status == 206 &&
            QByteArray::fromStdString(shift->body) == whole.left(4));
}

void TestDevServerPanel::liveStreams() {
    if (!haveMedia()) QSKIP("no test media (run the make-media test first)");
    // The .ts channel never ends: read a little and hang up.
    httplib::Client client("127.0.0.1", server_->port());
    std::string received;
    // Returning false from the receiver makes httplib cancel the download and report an error, so
    // res is not checked; the bytes received are the evidence. The chunk that crosses 94000 bytes
    // (500 packets of 188) is kept whole, so more than that may arrive.
    auto res = client.Get("/live/demo/demopass/1.ts", [&](const char* data, size_t n) {
        received.append(data, n);
        return received.size() < 188 * 500;
    });
    QVERIFY(received.size() >= 188 * 500);
    // Every 188th byte from offset 0 must be a sync byte, so the stream has to start on a packet
    // boundary and stay aligned across chunks.
    for (size_t i = 0; i < 188 * 500; i += 188)
        QCOMPARE(received[i], '\x47'); // MPEG-TS sync bytes

    auto playlist = get(*server_, "/live/demo/demopass/1.m3u8");
    QVERIFY(playlist && playlist->status == 200);
    QVERIFY(playlist->body.rfind("#EXTM3U", 0) == 0);
    // An end marker would tell a player that the stream is finished, so a live playlist must not
    // carry one.
    QVERIFY(playlist->body.find("#EXT-X-ENDLIST") == std::string::npos);
    // Segments are listed as paths from the server root, which lets get() request them unchanged.
    const QStringList segments =
        QString::fromStdString(playlist->body).split('\n').filter(QRegularExpression("^/hls/"));
    QVERIFY(segments.size() >= 2);
    for (const QString& seg : segments) {
        auto s = get(*server_, seg.toStdString());
        QVERIFY(s && s->status == 200 && !s->body.empty() && s->body[0] == '\x47');
    }
}

void TestDevServerPanel::pictures() {
    const auto movies = getJson(*server_, api(*server_, "get_vod_streams")).get_array();
    // The icon is a full address, of which only the path is requested. Index 3 needs a catalogue
    // of at least four movies.
    const std::string icon = std::string(movies[3].at("stream_icon").get_string());
    auto res = get(*server_, QUrl(QString::fromStdString(icon)).path().toStdString());
    QVERIFY(res && res->status == 200);
    QCOMPARE(res->get_header_value("Content-Type"), std::string("image/png"));
    // rfind() with position 0 is a starts-with test. The hex escape ends before the P, since P is
    // not a hex digit, so the literal is the PNG signature's first four bytes.
    QVERIFY(res->body.rfind("\x89PNG", 0) == 0);
    auto missing = get(*server_, "/images/movie/9999999.png");
    QVERIFY(missing && missing->status == 404);
}

// The fault travels as an int and is cast back in faults(). The prefix both selects the faulty
// route and decides which request faults() sends.
void TestDevServerPanel::faults_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("http 500") << int(DevFault::http500) << "/player_api.php";
    QTest::newRow("html page") << int(DevFault::html) << "/player_api.php";
    QTest::newRow("truncated json") << int(DevFault::truncatedJson) << "/player_api.php";
    QTest::newRow("closed mid-body") << int(DevFault::closeMidBody) << "/player_api.php";
    QTest::newRow("slow") << int(DevFault::slow) << "/player_api.php";
    // The fault is set on the path with one slash while the request uses two, so the row passes
    // only if the server matches both spellings to the same route.
    QTest::newRow("portal, double slash") << int(DevFault::http500) << "/api/update_playlist";
}

void TestDevServerPanel::faults() {
    QFETCH(int, fault);
    QFETCH(QString, prefix);
    QTemporaryDir dir;
    DevServerOptions o;
    // The delay is 400 ms and the check below asks for 350, which leaves some slack for timer
    // precision.
    o.slowMs = 400;
    auto s = startDevServer(dir.path(), o);
    QVERIFY(s);
    const std::string target =
        prefix.startsWith("/api") ? "/api//update_playlist" : api(*s, "get_vod_streams");
    // Sends the request for this row, once with the fault set and once after it is cleared. A new
    // client each time keeps a connection broken by one fault from affecting the next request.
    auto ask = [&] {
        httplib::Client client("127.0.0.1", s->port());
        return prefix.startsWith("/api") ? client.Post(target.c_str(), "{}", "application/json")
                                         : client.Get(target.c_str());
    };
    s->setFault(prefix, DevFault(fault));
    // Another route is not touched.
    auto other = get(*s, "/get.php?username=demo&password=demopass");
    QVERIFY(other && other->status == 200);

    QElapsedTimer timer;
    timer.start();
    auto res = ask();
    const qint64 took = timer.elapsed();
    boost::system::error_code ec;
    switch (DevFault(fault)) {
    case DevFault::http500:
        QVERIFY(res);
        QCOMPARE(res->status, 500);
        break;
    // The status is 200 here and for truncated JSON, so a client can notice the problem only from
    // the body: parsing it has to fail.
    case DevFault::html:
        QVERIFY(res && res->status == 200);
        QVERIFY(res->get_header_value("Content-Type").rfind("text/html", 0) == 0);
        json::parse(res->body, ec);
        QVERIFY(ec);
        break;
    case DevFault::truncatedJson:
        QVERIFY(res && res->status == 200);
        // An empty body would fail to parse too, so this makes sure that the text was cut and not
        // left out.
        QVERIFY(!res->body.empty());
        json::parse(res->body, ec);
        QVERIFY(ec);
        break;
    // Depending on where the client notices the drop, there is either no result or a body shorter
    // than announced. Both count as the fault; the length header is read only when a result
    // exists.
    case DevFault::closeMidBody:
        // The client sees the connection drop before the announced length.
        QVERIFY(!res || res->body.size() < std::stoul(res->get_header_value("Content-Length")));
        break;
    case DevFault::slow:
        QVERIFY(res && res->status == 200);
        QVERIFY2(took >= 350, qPrintable(QString::number(took)));
        break;
    default:
        break;
    }

    s->clearFaults();
    auto healthy = ask();
    QVERIFY(healthy);
    // Only the absence of 500 is required, because the portal row posts "{}" without any data,
    // which is not a valid request even for a healthy server.
    QVERIFY(healthy->status != 500);
}

QTEST_GUILESS_MAIN(TestDevServerPanel)
#include "test_devserver_panel.moc"
