// The Xtream loader against the demo panel: the per-playlist cache and its
// shared hour stamp, virtual categories, marks, progress, and panels that fail.

#include "core/app_values.h"
#include "core/service_registry.h"
#include "devserver_fixture.h"
#include "repositories/content_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/xtream_list_parser.h"
#include "test_blocs.h"
#include "test_env.h"

#include <QCoroTask>
#include <QTest>

namespace {
// Keeps list order, so comparing two results checks the order of the records as well as which ones
// are there. Takes a list of pointers to anything with an id: categories, contents or channels.
QStringList ids(const auto& list) {
    QStringList out;
    for (const auto& r : list) out << r->id;
    return out;
}
} // namespace

// Each test gets a fresh environment, with storage opened and a clock it can move. It starts the
// demo server only if it needs one, then drives the repository and waits for each answer with
// QCoro::waitFor.
class TestCatalogue : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Declared after env so that it is destroyed first: its directory lies inside env's data
    // directory.
    std::unique_ptr<DevServer> server;
    // This pointer and storage are borrowed from the service registry and fetched anew in init, so
    // a test must not keep them past cleanup.
    ContentRepository* repo = nullptr;
    StorageRepository* storage = nullptr;
    // The time the repository sees. Tests move it by plain assignment, because the function set in
    // init reads this member at each call.
    QDateTime clock;

    // Needs env, so it can only run after init. It also points the API address at the new server,
    // with the demo user's login, so later repository calls go there.
    void startServer(DevServerOptions options = {}) {
        server = startDevServer(env->dataDir() + QStringLiteral("/server"), options);
        QVERIFY(server);
        useApiUrl(server->panelUrl() + QStringLiteral("/player_api.php?username=") + server->demoUser() + QStringLiteral("&password=") + server->demoPassword());
    }
    // Counts calls to the panel since the server started or since the last clearRequests. Other
    // paths, such as the M3U download, are left out.
    int panelRequests() const {
        int n = 0;
        for (const auto& r : server->requests())
            if (r.path == QLatin1String("/player_api.php")) ++n;
        return n;
    }
    // The six lists of one full load, kept together so that two loads can be compared.
    struct All {
        CategoryList movieCats, seriesCats, channelCats;
        ContentList movies, series;
        ChannelList channels;
    };
    // The lists are fetched one after another, and the order matters. Movie categories come first,
    // so they are the list that meets a stale stamp and renews it for the five that follow. The
    // request counts in the tests rest on this.
    All loadAll() {
        All a;
        a.movieCats = QCoro::waitFor(repo->getCategories(ContentsType::movie));
        a.seriesCats = QCoro::waitFor(repo->getCategories(ContentsType::series));
        a.channelCats = QCoro::waitFor(repo->getCategories(ContentsType::channel));
        a.movies = QCoro::waitFor(repo->getContents(ContentsType::movie));
        a.series = QCoro::waitFor(repo->getContents(ContentsType::series));
        a.channels = QCoro::waitFor(repo->getChannels());
        return a;
    }

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnv>();
        repo = &locator<ContentRepository>();
        storage = &locator<StorageRepository>();
        // The playlist's box has to be open before a test reads or saves any string data.
        QVERIFY(QCoro::waitFor(storage->initDataStroage(QStringLiteral("pl"))));
        // One minute before the hour ends, so that a stamp cut to the hour (17) is clearly
        // different from a rounded one (18).
        clock = QDateTime(QDate(2024, 6, 1), QTime(17, 59));
        repo->now = [this] { return clock; };
        // The strings are static and outlive a test. Cleared here and in cleanup, so a translation
        // set by one test cannot change the titles another sees.
        LanguageStrings::data.clear();
    }
    void cleanup() {
        // The server goes before env, whose directory it was started in.
        server.reset();
        env.reset();
        LanguageStrings::data.clear();
    }

    void firstLoadThenCache() {
        startServer();
        // Only this one title is translated, so the same load shows both cases: a translated title
        // (Favoris) and the built-in one (ALL).
        LanguageStrings::data.insert(QStringLiteral("favorites"), QStringLiteral("Favoris"));
        All a = loadAll();
        // One request for each list. The first answer already makes the stamp fresh, but the other
        // five lists have no saved text yet, and a fresh stamp alone is not enough to skip the
        // panel.
        QCOMPARE(panelRequests(), 6);
        QCOMPARE(storage->getCoreData(QStringLiteral("saved-content-update-date")), QStringLiteral("2024-06-01 17"));
        for (const char* key : {"saved-movie-categories", "saved-movies", "saved-series-categories", "saved-series",
                                "saved-channel-categories", "saved-channels"})
            QVERIFY2(!storage->getStringData(QString::fromLatin1(key)).isEmpty(), key);
        // The virtual categories stand in front of the panel's own. Films start with
        // continue-watching where series and channels have recent, and channels get no "all".
        QCOMPARE(ids(a.movieCats).mid(0, 3), QStringList({"continue-watching", "favorites", "all"}));
        QCOMPARE(a.movieCats[1]->title, QStringLiteral("Favoris"));
        QCOMPARE(a.movieCats[2]->title, QStringLiteral("ALL"));
        QCOMPARE(ids(a.seriesCats).mid(0, 3), QStringList({"recent", "favorites", "all"}));
        QCOMPARE(ids(a.channelCats).mid(0, 2), QStringList({"recent", "favorites"}));
        QVERIFY(!ids(a.channelCats).contains(QStringLiteral("all")));
        QCOMPARE(a.movies.size(), 60);
        QCOMPARE(a.series.size(), 12);
        QCOMPARE(a.channels.size(), 40);
        QVERIFY(!a.movies[0]->extension.isEmpty());

        // 23 hours later (counted from the start of the stored hour): all from the cache.
        clock = QDateTime(QDate(2024, 6, 2), QTime(16, 59));
        All b = loadAll();
        QCOMPARE(panelRequests(), 6);
        // The second load parses the saved text again, so equal ids in equal order show that the
        // cache holds the whole list.
        QCOMPARE(ids(b.movies), ids(a.movies));
        QCOMPARE(ids(b.channelCats), ids(a.channelCats));
        QCOMPARE(b.series[0]->title, a.series[0]->title);

        // 17:00 the next day is 24 whole hours after the 17:59 stamp's hour: only
        // the first list goes to the panel, the rest find a fresh stamp.
        clock = QDateTime(QDate(2024, 6, 2), QTime(17, 0));
        loadAll();
        QCOMPARE(panelRequests(), 7);
        // The seventh request must be for the movie categories, the first list loadAll asks for.
        // Any other would mean the renewed stamp was not shared.
        QCOMPARE(server->requests().last().query.contains(QStringLiteral("get_vod_categories")), true);
        QCOMPARE(storage->getCoreData(QStringLiteral("saved-content-update-date")), QStringLiteral("2024-06-02 17"));
    }

    // An expected text of "record" or "not a list" names the kind of failure; an empty one means a
    // valid list without records. Only the first record is compared.
    void streamedListRules_data() {
        // Panel list text → the first record's id|title|icon|rating|extension|added|category, or an error.
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("typical") << R"([{"stream_id":41,"name":"A","stream_icon":"i.png","rating":"7.5","added":"17","category_id":"6","container_extension":"mkv","num":1,"x":{"y":[1]}}])"
                                 << "41|A|i.png|7.5|mkv|17|6";
        // Shows all the fallbacks at once: title Unknown, rating 0, extension mp4 and added 0,
        // while icon and category stay empty.
        QTest::newRow("defaults") << R"([{"stream_id":"9"}])" << "9|Unknown||0|mp4|0|";
        QTest::newRow("nulls count as absent")
            << R"([{"stream_id":1,"name":null,"stream_icon":null,"container_extension":null,"rating":null,"added":null,"category_id":null}])"
            << "1|Unknown||0|mp4|0|";
        // Numbers keep the spelling the panel used, so the id 1.0 does not become 1. An empty
        // added text counts as absent and gives 0.
        QTest::newRow("text forms") << R"([{"stream_id":1.0,"name":12,"rating":7.5,"added":"","category_id":3}])"
                                    << "1.0|12||7.5|mp4|0|3";
        // An id or title that is a list or an object does not fail: it is written out as text,
        // without quotes around keys and strings.
        QTest::newRow("nested values in text form") << R"([{"stream_id":[1,"a",{"k":true}],"name":{"b":null}}])"
                                                     << "[1, a, {k: true}]|{b: null}||0|mp4|0|";
        // A missing id is no failure either: the record is kept with the four letters null as its
        // id.
        QTest::newRow("absent id") << R"([{"name":"x"}])" << "null|x||0|mp4|0|";
        QTest::newRow("empty name") << R"([{"stream_id":2,"name":""}])" << "2|Unknown||0|mp4|0|";
        // Icon and extension are stricter than id and title: a value that is present, not null and
        // not text fails the whole list.
        QTest::newRow("icon not text") << R"([{"stream_id":1,"stream_icon":5}])" << "record";
        QTest::newRow("extension not text") << R"([{"stream_id":1,"container_extension":["mkv"]}])" << "record";
        // The first record is good, yet nothing is returned: one bad element discards the list.
        QTest::newRow("element not an object") << R"([{"stream_id":1},3])" << "record";
        QTest::newRow("list in a list") << R"([[]])" << "record";
        QTest::newRow("object, not a list") << R"({"stream_id":1})" << "not a list";
        QTest::newRow("scalar") << R"("text")" << "not a list";
        // (cut with a balanced brace count: moc reads raw strings as code)
        QTest::newRow("truncated") << QStringLiteral("[{\"stream_id\":1,\"name\":\"A\"},\u007b\"stream_") << "not a list";
        QTest::newRow("html") << "<html><body>502</body></html>" << "not a list";
        QTest::newRow("empty text") << "" << "not a list";
        QTest::newRow("empty list") << "[]" << "";
    }
    void streamedListRules() {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        const QByteArray text = json.toUtf8();
        QString got;
        try {
            // The parser gets a view into the bytes of text, so text has to stay alive during the
            // call.
            const ContentList list = ContentRepository::contentsFromJson(
                std::string_view(text.constData(), size_t(text.size())), ContentsType::movie);
            if (!list.isEmpty()) {
                const auto& c = list.first();
                got = QStringList{c->id, c->title, c->icon, c->rating, c->extension, c->addedAt, c->categoryId}.join(
                    QLatin1Char('|'));
            }
        } catch (const XtreamListParser::NotAList&) {
            // The two failures are caught apart because they mean different things: the answer as
            // a whole is no JSON list, or a list holds an element that cannot be made into a
            // record.
            got = QStringLiteral("not a list");
        } catch (const RecordError&) {
            got = QStringLiteral("record");
        }
        QCOMPARE(got, expected);
        // Series read their own keys.
        const QByteArray series = R"([{"series_id":7,"cover":"c.jpg","youtube_trailer":"yt","stream_icon":5}])";
        // The stream_icon of 5 would fail a movie, as the row "icon not text" shows. Here it is
        // ignored, because a series takes its icon from cover. This part is the same for each row.
        const ContentList s = ContentRepository::contentsFromJson(
            std::string_view(series.constData(), size_t(series.size())), ContentsType::series);
        QCOMPARE(s.first()->id, QStringLiteral("7"));
        QCOMPARE(s.first()->icon, QStringLiteral("c.jpg"));
        QCOMPARE(s.first()->trailer, QStringLiteral("yt"));
        QCOMPARE(s.first()->kind(), ContentsType::series);
    }

    // The stamp's age is counted in whole hours from the start of its hour, and a saved list is
    // used below 24. From 05-31 18:00 to 17:59 the next day is 23 hours, so it is used; from 17:00
    // it is 24, so it is not.
    void stampRules_data() {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("used");
        QTest::addColumn<QString>("stampAfter");
        // now is 2024-06-01 17:59
        QTest::newRow("no stamp") << "" << "[1]" << false << "2024-06-01 17";
        QTest::newRow("same hour") << "2024-06-01 17" << "[1]" << true << "2024-06-01 17";
        // Using a saved list leaves the stamp alone; otherwise regular use would keep an old list
        // alive for good.
        QTest::newRow("23 hours") << "2024-05-31 18" << "[1]" << true << "2024-05-31 18";
        QTest::newRow("24 hours") << "2024-05-31 17" << "[1]" << false << "2024-06-01 17";
        // The stamp is only an hour old, but there is nothing saved to use. It is renewed all the
        // same, and being shared, this also lengthens the life of the other saved lists.
        QTest::newRow("empty value renews") << "2024-06-01 16" << "" << false << "2024-06-01 17";
        QTest::newRow("unreadable stamp renews") << "yesterday" << "[1]" << false << "2024-06-01 17";
    }
    void stampRules() {
        QFETCH(QString, stamp);
        QFETCH(QString, value);
        QFETCH(bool, used);
        QFETCH(QString, stampAfter);
        storage->saveCoreData(QStringLiteral("saved-content-update-date"), stamp);
        storage->saveStringData(QStringLiteral("saved-movies"), value);
        const SavedData d = repo->getSavedData(ContentsType::movie, false);
        QCOMPARE(d.key, QStringLiteral("saved-movies"));
        // Data is present even when the saved text may not be used; it is then empty, and that is
        // what tells the caller to ask the panel.
        QVERIFY(d.data.has_value());
        QCOMPARE(*d.data, used ? value.toUtf8() : QByteArray());
        QCOMPARE(storage->getCoreData(QStringLiteral("saved-content-update-date")), stampAfter);
        // Episodes have no saved list of their own, which an empty key reports.
        QVERIFY(repo->getSavedData(ContentsType::episod, false).key.isEmpty());
    }

    void emptyPanelListNotStored() {
        DevServerOptions o;
        o.emptySeries = true;
        startServer(o);
        All a = loadAll();
        // Virtual categories are not added to an empty answer, so the list is really empty and not
        // just three built-in entries.
        QVERIFY(a.seriesCats.isEmpty());
        QVERIFY(a.series.isEmpty());
        QVERIFY(storage->getStringData(QStringLiteral("saved-series-categories")).isEmpty());
        QCOMPARE(a.movies.size(), 60);
        // The empty series list renews the stamp at every load; the other lists keep coming from the cache.
        clock = clock.addDays(2);
        // Starts the count at zero, so the number below covers the second load alone.
        server->clearRequests();
        loadAll();
        QCOMPARE(panelRequests(), 3); // movie categories (stale), then both series lists (empty)
    }

    void marksAndProgress() {
        startServer();
        const ContentList first = QCoro::waitFor(repo->getContents(ContentsType::movie));
        const QString id = first[1]->id;
        // Marks may have their comma in front, as here, or behind, as in the watched list below;
        // both forms must match the id.
        storage->saveStringData(QStringLiteral("favorite-movies"), QStringLiteral(",") + id);
        storage->saveStringData(QStringLiteral("watched-movies"), id + QStringLiteral(","));
        // The id appears twice, after an entry for another film. The first match counts, so the
        // progress is 0.42 and not 0.9.
        storage->saveStringData(QStringLiteral("continue-watch-movies"),
                                QStringLiteral("x-0.10,") + id + QStringLiteral("-0.42,") + id + QStringLiteral("-0.9"));
        // The list comes from the cache this time, yet carries marks saved after it was stored:
        // they are applied at each load and are not part of the saved list.
        const ContentList movies = QCoro::waitFor(repo->getContents(ContentsType::movie));
        QVERIFY(movies[1]->liked && movies[1]->watched);
        QCOMPARE(movies[1]->progress, 0.42);
        QCOMPARE(movies[0]->progress, 0.0);
        const ContentList series = QCoro::waitFor(repo->getContents(ContentsType::series));
        for (const auto& s : series) QCOMPARE(s->progress, 0.0);
        // A resume text that is not a number loses the list (the panel's answer is fine).
        storage->saveStringData(QStringLiteral("continue-watch-movies"), id + QStringLiteral("-abc"));
        QVERIFY(QCoro::waitFor(repo->getContents(ContentsType::movie)).isEmpty());
    }

    void failingPanel_data() {
        QTest::addColumn<int>("fault");
        QTest::newRow("status 500") << int(DevFault::http500);
        QTest::newRow("html page") << int(DevFault::html);
        QTest::newRow("truncated json") << int(DevFault::truncatedJson);
        QTest::newRow("connection closed") << int(DevFault::closeMidBody);
    }
    void failingPanel() {
        QFETCH(int, fault);
        startServer();
        // The fault covers the whole path, so lists, details and guide all meet it.
        server->setFault(QStringLiteral("/player_api.php"), DevFault(fault));
        All a = loadAll();
        QVERIFY(a.movieCats.isEmpty() && a.seriesCats.isEmpty() && a.channelCats.isEmpty());
        QVERIFY(a.movies.isEmpty() && a.series.isEmpty() && a.channels.isEmpty());
        // A failed answer must not be saved, or it would be served from the cache until the stamp
        // ran out.
        QVERIFY(storage->getStringData(QStringLiteral("saved-movies")).isEmpty());
        // Failures reach the caller as empty results, not as exceptions: an empty object for
        // details, and no programme list at all for the guide.
        QVERIFY(QCoro::waitFor(repo->getDetails(ContentsType::series, QStringLiteral("1"))).empty());
        QVERIFY(!QCoro::waitFor(repo->getPrograms(QStringLiteral("1"))).programs);
    }

    void noServerNoCache() {
        // Nothing is expected to listen on port 1 of this machine, so the connection fails at once
        // and needs no server.
        useApiUrl(QStringLiteral("http://127.0.0.1:1/player_api.php?username=a&password=b"));
        All a = loadAll();
        QVERIFY(a.movieCats.isEmpty() && a.movies.isEmpty() && a.channels.isEmpty());
        useApiUrl(QString()); // an M3U playlist: no panel address at all
        QVERIFY(QCoro::waitFor(repo->getChannels()).isEmpty());
    }

    void detailsAndGuide() {
        startServer();
        const ContentList series = QCoro::waitFor(repo->getContents(ContentsType::series));
        // Ids are taken from the lists just loaded, so the test does not depend on how the demo
        // panel numbers its records.
        const auto details = QCoro::waitFor(repo->getDetails(ContentsType::series, series[0]->id));
        QVERIFY(details.contains("episodes"));
        QVERIFY(details.contains("seasons"));
        const ChannelList channels = QCoro::waitFor(repo->getChannels());
        const auto guide = QCoro::waitFor(repo->getPrograms(channels[0]->id));
        QVERIFY(guide.programs && !guide.programs->isEmpty());
    }

    void m3uDownloadAndCache() {
        startServer();
        const M3uCatalogue a = QCoro::waitFor(repo->parseM3U(server->demoM3uUrl()));
        QVERIFY(!a.channels.isEmpty());
        QVERIFY(!a.movies.isEmpty());
        const QString stored = storage->getStringData(QStringLiteral("saved-m3u-data"));
        // The playlist is saved as quoted text, not as its raw lines; the opening quote shows it.
        QVERIFY(stored.startsWith(QLatin1Char('"')));
        server->clearRequests();
        const M3uCatalogue b = QCoro::waitFor(repo->parseM3U(server->demoM3uUrl()));
        // Checks for no request of any kind, since panelRequests would not count a playlist
        // download.
        QVERIFY(server->requests().isEmpty());
        QCOMPARE(ids(b.channels), ids(a.channels));
        QCOMPARE(ids(b.series), ids(a.series));
        // Without a cache, an address that is not http(s) reads nothing (no local files).
        storage->saveStringData(QStringLiteral("saved-m3u-data"), QString());
        // The saved playlist was emptied first, because a filled cache answers before the address
        // matters, as the second parse above shows.
        QVERIFY(QCoro::waitFor(repo->parseM3U(QStringLiteral("file:///etc/passwd"))).channels.isEmpty());
        // A download that fails gives an empty catalogue and stores nothing.
        server->setFault(QStringLiteral("/m3u"), DevFault::closeMidBody);
        QVERIFY(QCoro::waitFor(repo->parseM3U(server->demoM3uUrl())).channels.isEmpty());
        QVERIFY(storage->getStringData(QStringLiteral("saved-m3u-data")).isEmpty());
    }
};

// Runs without a GUI but with a core application, which the network replies and the waits on
// coroutines need.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"
