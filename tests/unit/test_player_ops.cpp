// The engine-side rules that need no video: the track picker's rows, the
// time text, the subtitle size, and masking of play addresses.

#include "test_env.h"

#include "core/app_values.h"
#include "core/service_registry.h"
#include "core/address_mask.h"
#include "player/player_engine.h"
#include "player/track_rows.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"

#include <QTest>

namespace {
PlayerTrack track(const char* id, const char* lang = "", const char* title = "") {
    return {QString::fromLatin1(id), QString::fromLatin1(lang), QString::fromLatin1(title)};
}
} // namespace

Q_DECLARE_METATYPE(QList<PlayerTrack>)
Q_DECLARE_METATYPE(PlayerTrack)

class TestPlayerOps : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env_;

private Q_SLOTS:
    void init() { env_ = std::make_unique<TestEnv>(); }
    void cleanup() { env_.reset(); }

    void trackRows_data() {
        QTest::addColumn<QList<PlayerTrack>>("tracks");
        QTest::addColumn<PlayerTrack>("current");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<int>("height");
        const auto autoT = track("auto"), noT = track("no");
        QTest::newRow("first track per language")
            << QList{autoT, noT, track("1", "eng"), track("2", "eng"), track("3", "fre")}
            << track("3", "fre") << QStringList{"AUTO", "OFF", "ENG", "FRE"} << 3 << 400;
        QTest::newRow("current is a hidden duplicate")
            << QList{autoT, noT, track("1", "eng"), track("2", "eng")} << track("2", "eng")
            << QStringList{"AUTO", "OFF", "ENG"} << -1 << 350;
        QTest::newRow("auto is current") << QList{autoT, noT, track("1", "spa")} << autoT
                                         << QStringList{"AUTO", "OFF", "SPA"} << 0 << 350;
        // A track without a language is offered once, under its title or
        // number; the pseudo-tracks (which have no language either) do not
        // swallow it.
        QTest::newRow("no language, titled")
            << QList{autoT, noT, track("1", "", "Commentary"), track("2", ""), track("3", "eng")}
            << noT << QStringList{"AUTO", "OFF", "COMMENTARY", "ENG"} << 1 << 400;
        QTest::newRow("no language, untitled") << QList{autoT, noT, track("4")} << track("4")
                                               << QStringList{"AUTO", "OFF", "TRACK 4"} << 2 << 350;
        QTest::newRow("pseudo-tracks once")
            << QList{autoT, noT, autoT, noT, track("1", "deu")} << track("9")
            << QStringList{"AUTO", "OFF", "DEU"} << -1 << 350;
        QList<PlayerTrack> many{autoT, noT};
        QStringList manyCaptions{"AUTO", "OFF"};
        for (const char* lang : {"ara", "deu", "eng", "fre", "ita", "jpn", "por"}) {
            many.append(track(QByteArray::number(many.size() - 1).constData(), lang));
            manyCaptions.append(QString::fromLatin1(lang).toUpper());
        }
        QTest::newRow("nine rows stay at 600") << many << track("7") << manyCaptions << 8 << 600;
    }
    void trackRows() {
        QFETCH(QList<PlayerTrack>, tracks);
        QFETCH(PlayerTrack, current);
        QFETCH(QStringList, captions);
        QFETCH(int, currentRow);
        QFETCH(int, height);
        const TrackRows rows(tracks, current);
        QStringList got;
        for (const PlayerTrack& t : rows.rows())
            got << TrackRows::caption(t, QStringLiteral("Auto"), QStringLiteral("Off"));
        QCOMPARE(got, captions);
        QCOMPARE(rows.currentRow(), currentRow);
        QCOMPARE(rows.dialogHeight(), height);
        QVERIFY(TrackRows::hasChoice(tracks));
    }

    void nothingToChoose() {
        QVERIFY(!TrackRows::hasChoice({}));
        QVERIFY(!TrackRows::hasChoice({track("auto"), track("no")}));
    }

    void timeText_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "00 : 00";
        QTest::newRow("59") << qint64(59) << "00 : 59";
        QTest::newRow("307") << qint64(307) << "05 : 07";
        QTest::newRow("3599") << qint64(3599) << "59 : 59";
        QTest::newRow("3600") << qint64(3600) << "01 : 00 : 00";
        QTest::newRow("3723") << qint64(3723) << "01 : 02 : 03";
        QTest::newRow("36000") << qint64(36000) << "10 : 00 : 00";
        QTest::newRow("100 hours") << qint64(360000) << "100 : 00 : 00";
        QTest::newRow("negative") << qint64(-5) << "00 : 00";
    }
    void timeText() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(UtilRepository::getTimeStrFromSeconds(seconds), text);
    }

    void subtitleSize_data() {
        QTest::addColumn<QString>("stored"); // null: never stored
        QTest::addColumn<double>("size");
        QTest::newRow("absent") << QString() << 20.0;
        QTest::newRow("empty") << QString("") << 20.0;
        QTest::newRow("28") << QString("28") << 28.0;
        QTest::newRow("as the settings store it") << QString("21.0") << 21.0;
        QTest::newRow("below zero is kept") << QString("-3.0") << -3.0;
        QTest::newRow("damaged") << QString("2x") << 20.0;
        QTest::newRow("not finite") << QString("inf") << 20.0;
    }
    void subtitleSize() {
        QFETCH(QString, stored);
        QFETCH(double, size);
        if (!stored.isNull())
            locator<StorageRepository>().saveCoreData(QStringLiteral("subtitle-size"), stored);
        QCOMPARE(locator<UtilRepository>().getSubtitleSize(), size);
    }

    void maskedAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("masked");
        QTest::newRow("movie") << "http://panel.example:8080/movie/neo/s3cret/1234.mkv"
                               << "http://panel.example:8080/movie/neo/*****/1234.mkv";
        QTest::newRow("live") << "https://panel.example/live/neo/s3cret/55.m3u8"
                              << "https://panel.example/live/neo/*****/55.m3u8";
        QTest::newRow("short live form") << "http://panel.example/neo/s3cret/55"
                                         << "http://panel.example/neo/*****/55";
        QTest::newRow("catch-up") << "http://panel.example/streaming/timeshift.php?username=neo&"
                                     "password=s3cret&stream=5&start=2024-03-05:21-30&duration=45"
                                  << "http://panel.example/streaming/timeshift.php?username=neo&"
                                     "password=*****&stream=5&start=2024-03-05:21-30&duration=45";
        QTest::newRow("user info") << "http://neo:s3cret@cdn.example/ch/1.ts"
                                   << "http://neo:*****@cdn.example/ch/1.ts";
        QTest::newRow("nothing secret") << "http://cdn.example/channels/news/index.m3u8"
                                        << "http://cdn.example/channels/news/index.m3u8";
        QTest::newRow("panel password anywhere") << "rtmp://cdn.example/app?auth=Pa55word"
                                                 << "rtmp://cdn.example/app?auth=*****";
        QTest::newRow("pass and pwd")
            << "http://h.example/get.php?username=neo&pass=s3cret&pwd=s3cret&output=ts"
            << "http://h.example/get.php?username=neo&pass=*****&pwd=*****&output=ts";
        QTest::newRow("encoded and upper-case names")
            << "http://h.example/x?pa%73s=s3cret&PASSWORD=s3cret&p%77d=s3cret"
            << "http://h.example/x?pa%73s=*****&PASSWORD=*****&p%77d=*****";
        QTest::newRow("playlist form") << "http://h.example/playlist/neo/s3cret/m3u_plus"
                                       << "http://h.example/playlist/neo/*****/m3u_plus";
        QTest::newRow("encoded password in a path") << "http://h.example/series/neo/a%2Fb%20c/9.mp4"
                                                    << "http://h.example/series/neo/*****/9.mp4";
        QTest::newRow("user info with an encoded colon") << "https://neo:s3%3Acret@h.example/"
                                                         << "https://neo:*****@h.example/";
        QTest::newRow("addresses inside a line")
            << "Error transferring http://h.example/live/neo/s3cret/1.ts - see "
               "ftp://neo:s3cret@h.example/x"
            << "Error transferring http://h.example/live/neo/*****/1.ts - see "
               "ftp://neo:*****@h.example/x";
        QTest::newRow("fragment kept") << "http://h.example/a?password=s3cret#top"
                                       << "http://h.example/a?password=*****#top";
        QTest::newRow("encoded panel password") << "http://h.example/x?auth=Pa55%2Bw%26rd"
                                                << "http://h.example/x?auth=*****";
    }
    void maskedAddress() {
        QFETCH(QString, address);
        QFETCH(QString, masked);
        maskPasswordEverywhere(QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("encoded panel"))
                                   ? QStringLiteral("Pa55+w&rd")
                                   : QStringLiteral("Pa55word"));
        QCOMPARE(maskPlayAddress(address), masked);
        maskPasswordEverywhere(QString());
    }

    // Catalogue addresses are network streams only (web addresses and the
    // streaming protocols); a local file or mpv's own protocols are refused
    // before mpv sees them. Only the command line may name a local file.
    void addressOrigin_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("fromCatalogue");
        QTest::addColumn<bool>("fromCommandLine");
        QTest::newRow("http") << "http://127.0.0.1:1/live/u/p/1.ts" << true << true;
        QTest::newRow("upper-case https") << "HTTPS://127.0.0.1:1/movie/u/p/1.mkv" << true << true;
        QTest::newRow("local path") << "/etc/hostname" << false << true;
        QTest::newRow("file address") << "file:///etc/hostname" << false << true;
        QTest::newRow("rtmp") << "rtmp://127.0.0.1:1/app" << true << true;
        QTest::newRow("pseudo-protocol") << "fd://0" << false << false;
        QTest::newRow("filter graph") << "lavfi://sine" << false << false;
    }
    void addressOrigin() {
        QFETCH(QString, address);
        QFETCH(bool, fromCatalogue);
        QFETCH(bool, fromCommandLine);
        for (const auto& [origin, allowed] :
             {std::pair{PlayerEngine::AddressOrigin::catalogue, fromCatalogue},
              std::pair{PlayerEngine::AddressOrigin::commandLine, fromCommandLine}}) {
            PlayerEngine engine(
                PlayerEngine::Config{PlayerEngine::VideoOutput::None, false, false});
            QVERIFY(engine.isValid());
            engine.open({address}, 0, origin);
            // A refused address is an error at once; an accepted one is loading.
            QCOMPARE(engine.errorMessage() == QLatin1String("unsupported address"), !allowed);
        }
    }
};

QTEST_GUILESS_MAIN(TestPlayerOps)
#include "test_player_ops.moc"
