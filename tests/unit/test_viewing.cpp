// Play addresses and the stored viewing lists, whose exact text (leading and
// trailing empty elements included) is what existing data boxes hold.

#include "core/app_values.h"
#include "core/service_registry.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "test_env.h"
#include "records/selected_playlist.h"

#include <QCoroTask>
#include <QTest>

class TestViewing : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    StorageRepository* storage = nullptr;
    PlayerRepository* player = nullptr;

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnv>();
        storage = &locator<StorageRepository>();
        player = &locator<PlayerRepository>();
        QVERIFY(QCoro::waitFor(storage->initDataStroage(QStringLiteral("p1"))));
        SelectedPlaylist panel;
        panel.serverUrl = QStringLiteral("http://panel:8080");
        panel.xtreamUsername = QStringLiteral("user");
        // The password goes into addresses percent-encoded (the panel decodes it).
        panel.xtreamPassword = QStringLiteral("pa ss");
        panel.streamFormat = QStringLiteral("ts");
        player->useSelection(panel);
    }
    void cleanup() { env.reset(); }

    void playUrls_data() {
        QTest::addColumn<QString>("override");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("expected");
        QTest::newRow("movie") << ""
                               << "movie"
                               << "1234"
                               << "mkv"
                               << "http://panel:8080/movie/user/pa%20ss/1234.mkv";
        QTest::newRow("episode") << ""
                                 << "series"
                                 << "77"
                                 << "mp4"
                                 << "http://panel:8080/series/user/pa%20ss/77.mp4";
        QTest::newRow("live ignores extension") << ""
                                                << "live"
                                                << "55"
                                                << "mkv"
                                                << "http://panel:8080/live/user/pa%20ss/55.ts";
        QTest::newRow("override 2 gives m3u8") << "2"
                                               << "live"
                                               << "55"
                                               << "ts"
                                               << "http://panel:8080/live/user/pa%20ss/55.m3u8";
        QTest::newRow("override 1 gives ts") << "1"
                                             << "live"
                                             << "55"
                                             << ""
                                             << "http://panel:8080/live/user/pa%20ss/55.ts";
        QTest::newRow("other override") << "3"
                                        << "live"
                                        << "55"
                                        << ""
                                        << "http://panel:8080/live/user/pa%20ss/55.ts";
        QTest::newRow("override ignored for movies")
            << "2"
            << "movie"
            << "9"
            << "avi"
            << "http://panel:8080/movie/user/pa%20ss/9.avi";
    }
    void playUrls() {
        QFETCH(QString, override);
        QFETCH(QString, kind);
        QFETCH(QString, id);
        QFETCH(QString, extension);
        QFETCH(QString, expected);
        storage->saveCoreData(QStringLiteral("stream-format"), override);
        QCOMPARE(player->getPlayUrl(kind, id, extension), expected);
    }

    void catchUp_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("lengthSecs");
        QTest::addColumn<QString>("tail");
        QTest::newRow("45 minutes") << QDateTime(QDate(2024, 3, 5), QTime(21, 30)) << 45 * 60
                                    << "&start=2024-03-05:21-30&duration=45";
        QTest::newRow("59:59 truncates") << QDateTime(QDate(2024, 3, 5), QTime(7, 5))
                                         << 59 * 60 + 59 << "&start=2024-03-05:07-05&duration=59";
    }
    void catchUp() {
        QFETCH(QDateTime, start);
        QFETCH(int, lengthSecs);
        QFETCH(QString, tail);
        const qint64 s = start.toSecsSinceEpoch();
        ProgramModel p(QStringLiteral("1"), QString(), QString::number(s),
                       QString::number(s + lengthSecs), true);
        QCOMPARE(player->getProgramPlayUrl(QStringLiteral("55"), p),
                 QStringLiteral("http://panel:8080/streaming/"
                                "timeshift.php?username=user&password=pa%20ss&stream=55") +
                     tail);
    }

    void watchedList() {
        QVERIFY(QCoro::waitFor(player->watched(ContentsType::movie, QStringLiteral("12"))));
        QCOMPARE(storage->getStringData(QStringLiteral("watched-movies")), QStringLiteral("12,"));
        QCoro::waitFor(player->watched(ContentsType::movie, QStringLiteral("15")));
        QCOMPARE(storage->getStringData(QStringLiteral("watched-movies")),
                 QStringLiteral("15,12,"));
        QCoro::waitFor(player->watched(ContentsType::movie, QStringLiteral("12")));
        QCOMPARE(storage->getStringData(QStringLiteral("watched-movies")),
                 QStringLiteral("15,12,"));
        QCoro::waitFor(player->watched(ContentsType::episod, QStringLiteral("9-301")));
        QCOMPARE(storage->getStringData(QStringLiteral("watched-episods")),
                 QStringLiteral("9-301,"));
        // Kinds without a list store nothing and succeed.
        QVERIFY(QCoro::waitFor(player->watched(ContentsType::program, QStringLiteral("1"))));
        QCOMPARE(storage->getWatchedContents(ContentsType::movie), QStringList({"15", "12", ""}));
    }

    void favoriteToggle() {
        QCoro::waitFor(player->liked(ContentsType::channel, QStringLiteral("7")));
        QCOMPARE(storage->getStringData(QStringLiteral("favorite-channels")), QStringLiteral(",7"));
        QCoro::waitFor(player->liked(ContentsType::channel, QStringLiteral("8")));
        QCOMPARE(storage->getStringData(QStringLiteral("favorite-channels")),
                 QStringLiteral(",7,8"));
        QCoro::waitFor(player->liked(ContentsType::channel, QStringLiteral("7")));
        QCoro::waitFor(player->liked(ContentsType::channel, QStringLiteral("8")));
        QCOMPARE(storage->getStringData(QStringLiteral("favorite-channels")), QString());
    }

    void resumeEntries() {
        QCoro::waitFor(
            player->saveToContinueWatching(ContentsType::movie, QStringLiteral("12"), 0.4));
        QCOMPARE(storage->getStringData(QStringLiteral("continue-watch-movies")),
                 QStringLiteral("12-0.40,"));
        QCoro::waitFor(
            player->saveToContinueWatching(ContentsType::movie, QStringLiteral("3"), 0.5));
        QCoro::waitFor(
            player->saveToContinueWatching(ContentsType::movie, QStringLiteral("12"), 0.61));
        QCOMPARE(storage->getStringData(QStringLiteral("continue-watch-movies")),
                 QStringLiteral("12-0.61,3-0.50,"));
        QCoro::waitFor(
            player->saveToContinueWatching(ContentsType::episod, QStringLiteral("9:301"), 1.0 / 3));
        QCOMPARE(storage->getStringData(QStringLiteral("continue-watch-episods")),
                 QStringLiteral("9:301-0.33,"));
        // Non-episode kinds share the movie list.
        QCoro::waitFor(
            player->saveToContinueWatching(ContentsType::series, QStringLiteral("5"), 0.2));
        QVERIFY(storage->getStringData(QStringLiteral("continue-watch-movies"))
                    .startsWith(QStringLiteral("5-0.20,")));
    }
};

QTEST_GUILESS_MAIN(TestViewing)
#include "test_viewing.moc"
