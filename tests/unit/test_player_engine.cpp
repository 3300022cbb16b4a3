// The engine against real media, headless (vo=null, ao=null): state and its
// signals, the volume and seek steps, track lists, failures and teardown.

#include "player_test_movie.h"
#include "test_env.h"

#include "core/service_registry.h"
#include "dev_server.h"
#include "devserver_fixture.h"
#include "hostile_server.h"
#include "player/player_engine.h"
#include "player/track_rows.h"
#include "repositories/player_repository.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {
// Positions and durations of the engine are in microseconds.
constexpr qint64 kSecond = 1'000'000;

PlayerEngine::Config headless() { return {PlayerEngine::VideoOutput::None, false, false}; }

// Everything the process writes to standard output while `run` runs.
template <typename F> QByteArray captureStdout(F run) {
    // Text already waiting in the buffer belongs to the real output, so it is flushed before
    // descriptor 1 is switched.
    std::fflush(stdout);
    QTemporaryFile file;
    if (!file.open()) return {};
    // The switch is made on the descriptor, so output of C libraries such as mpv is caught too.
    // The copy is what allows the way back.
    const int saved = dup(1);
    dup2(file.handle(), 1);
    run();
    // Without this flush, text still in the buffer would reach the real output after the switch
    // back and be missing from the result.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    // The duplicated descriptor shares its offset with the file, so the writes have moved it to
    // the end; reading has to start again from 0.
    file.seek(0);
    return file.readAll();
}
} // namespace

// The test movie is made once and shared, while every test builds an engine of its own. Commands
// to the engine take effect later, through its events, so most checks wait with the event loop
// running instead of reading the state at once.
class TestPlayerEngine : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env_;
    QTemporaryDir mediaDir_;
    QString movie_;

    // A paused engine on the test movie, ready to seek.
    std::unique_ptr<PlayerEngine> openPaused() {
        // The result is null when the movie does not start within 15 seconds or does not pause
        // within 5, so callers check it before use. The spy is set up before open() so that an
        // early signal is not lost.
        auto engine = std::make_unique<PlayerEngine>(headless());
        QSignalSpy restarted(engine.get(), &PlayerEngine::playbackRestarted);
        engine->open({movie_}, 0, PlayerEngine::AddressOrigin::commandLine);
        if (!restarted.wait(15000)) return nullptr;
        engine->pause();
        if (!QTest::qWaitFor([&] { return !engine->playing(); }, 5000)) return nullptr;
        return engine;
    }

    // Runs a step and waits until playback restarts or the file ends. Both count, since a step
    // onto the end may bring only the latter. The spies exist before the step runs, so a signal
    // sent during it is seen as well.
    static bool seekAndSettle(PlayerEngine& engine, const std::function<void()>& step) {
        QSignalSpy restarted(&engine, &PlayerEngine::playbackRestarted);
        QSignalSpy ended(&engine, &PlayerEngine::endOfFile);
        step();
        return QTest::qWaitFor([&] { return restarted.count() > 0 || ended.count() > 0; }, 10000);
    }

private Q_SLOTS:
    void initTestCase() {
        env_ = std::make_unique<TestEnv>();
        QVERIFY(mediaDir_.isValid());
        movie_ = makePlayerTestMovie(mediaDir_.path());
        // A failure in initTestCase() makes Qt Test skip the test functions, so the others can
        // rely on movie_ naming a real file.
        QVERIFY2(!movie_.isEmpty(), "ffmpeg could not make the test movie");
    }
    void cleanupTestCase() { env_.reset(); }

    void openPlaysAndReportsState() {
        PlayerEngine engine(headless());
        QVERIFY(engine.isValid());
        QSignalSpy playing(&engine, &PlayerEngine::playingChanged);
        QSignalSpy buffering(&engine, &PlayerEngine::bufferingChanged);
        QSignalSpy errors(&engine, &PlayerEngine::errorOccurred);
        engine.open({movie_}, 0, PlayerEngine::AddressOrigin::commandLine);
        // No event has been handled since open(), so the list must already be set when that call
        // returns.
        QCOMPARE(engine.openedAddresses(), QStringList{movie_});
        QTRY_VERIFY_WITH_TIMEOUT(engine.playing(), 15000);
        // The first signal must carry true: a report of the idle state before it would fail here.
        QCOMPARE(playing.first().first().toBool(), true);
        QVERIFY(buffering.count() >= 1 && buffering.first().first().toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!engine.buffering(), 10000);
        // The integer division drops the fraction, so a movie slightly longer than 90 seconds
        // still gives 90.
        QTRY_COMPARE_WITH_TIMEOUT(engine.duration() / kSecond, 90, 5000);
        const qint64 start = engine.position();
        QTRY_VERIFY_WITH_TIMEOUT(engine.position() > start + kSecond / 2, 10000);
        QVERIFY(errors.isEmpty());

        // The pause has to be seen before the second toggle, or the final check could pass on the
        // state from before both.
        engine.playOrPause();
        QTRY_VERIFY_WITH_TIMEOUT(!engine.playing(), 5000);
        engine.playOrPause();
        QTRY_VERIFY_WITH_TIMEOUT(engine.playing(), 5000);
    }

    // A second open replaces the first without the first's end reading as a
    // failure.
    void reopenReplaces() {
        // The different length tells the two files apart: 12 seconds can only come from the
        // second, as the first has 90.
        const QString other = makePlayerTestMovie(mediaDir_.path(), QStringLiteral("short.mkv"), 12);
        QVERIFY(!other.isEmpty());
        PlayerEngine engine(headless());
        QSignalSpy errors(&engine, &PlayerEngine::errorOccurred);
        engine.open({movie_}, 0, PlayerEngine::AddressOrigin::commandLine);
        QTRY_VERIFY_WITH_TIMEOUT(engine.playing(), 15000);
        engine.open({other}, 0, PlayerEngine::AddressOrigin::commandLine);
        QCOMPARE(engine.openedAddresses(), QStringList{other});
        QTRY_COMPARE_WITH_TIMEOUT(engine.duration() / kSecond, 12, 10000);
        QVERIFY(engine.playing());
        QVERIFY(errors.isEmpty());
    }

    // A step is 30 seconds, held within the movie. Back from 25 would be -5 and gives 0, back from
    // 31 gives 1; forward from 59 gives 89, and from 70 it would be 100 and gives the end, 90.
    void seekSteps_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("expected"); // seconds; 90 is the end of the movie
        QTest::newRow("back at 0:25 goes to 0:00") << 25 << false << 0;
        QTest::newRow("back at 0:30 goes to 0:00") << 30 << false << 0;
        QTest::newRow("back at 0:31 goes to 0:01") << 31 << false << 1;
        QTest::newRow("forward at 0:59 goes to 1:29") << 59 << true << 89;
        QTest::newRow("forward at 1:00 goes to the end") << 60 << true << 90;
        QTest::newRow("forward at 1:10 goes to the end") << 70 << true << 90;
    }
    void seekSteps() {
        QFETCH(int, from);
        QFETCH(bool, forward);
        QFETCH(int, expected);
        auto engine = openPaused();
        QVERIFY(engine);
        QVERIFY(seekAndSettle(*engine, [&] { engine->seek(from * kSecond); }));
        // The step counts from the current position, so the first seek must have arrived before
        // it. The engine is paused, so the position stays there, and rounding absorbs a small
        // offset from the exact second.
        QTRY_COMPARE_WITH_TIMEOUT(qRound(double(engine->position()) / kSecond), from, 5000);

        auto& player = locator<PlayerRepository>();
        // The spies inside seekAndSettle() are gone when it returns, so an end signalled during
        // the step is recorded here for the check below.
        QSignalSpy ended(engine.get(), &PlayerEngine::endOfFile);
        QVERIFY(seekAndSettle(*engine, [&] {
            // seekPreview() is the step back, whatever its name suggests.
            forward ? player.seekForward(*engine) : player.seekPreview(*engine);
        }));
        if (expected == 90) {
            // The step lands on the end itself: the end of the file, or (a
            // paused engine) its last frame, within half a second of the
            // duration. A step that stops short of the duration, even by one
            // second, fails here.
            QTRY_VERIFY_WITH_TIMEOUT(engine->endReached() || ended.count() > 0 ||
                                         engine->position() >= engine->duration() - kSecond / 2,
                                     10000);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(qRound(double(engine->position()) / kSecond), expected, 5000);
        }
    }

    // Steps of 10 with no bound of their own; the engine keeps 0 as its floor.
    void volumeSteps() {
        PlayerEngine engine(headless());
        auto& player = locator<PlayerRepository>();
        QCOMPARE(engine.volume(), 100.0);
        player.volumUp(engine);
        player.volumUp(engine); // before mpv reports the first step back
        // Compared at once, without waiting: 100 + 10 + 10 must be there already. If the second
        // step started from a value mpv had yet to update, the result would be 110.
        QCOMPARE(engine.volume(), 120.0);
        player.volumDown(engine);
        QTRY_COMPARE(engine.volume(), 110.0);
        engine.setVolume(200);
        player.volumUp(engine);
        // 100 is not a ceiling: a step up from 200 gives 210.
        QTRY_COMPARE(engine.volume(), 210.0);
        engine.setVolume(5);
        player.volumDown(engine);
        // 5 - 10 would be -5, and the engine holds it at 0.
        QTRY_COMPARE(engine.volume(), 0.0);
    }

    void tracksGivePickerRows() {
        PlayerEngine engine(headless());
        engine.open({movie_}, 0, PlayerEngine::AddressOrigin::commandLine);
        // The four entries are the automatic choice, "no track" and the two streams of the movie,
        // so the list is longer than the number of real tracks.
        QTRY_COMPARE_WITH_TIMEOUT(engine.audioTracks().size(), 4, 15000);
        QCOMPARE(engine.subtitleTracks().size(), 4);
        for (const auto& tracks : {engine.audioTracks(), engine.subtitleTracks()}) {
            QStringList captions;
            const TrackRows rows(tracks, {});
            for (const PlayerTrack& t : rows.rows())
                captions << TrackRows::caption(t, QStringLiteral("Auto"), QStringLiteral("Off"));
            // The order matters, as currentRow() below counts in it from 0: AUTO is 0, OFF 1, ENG
            // 2 and FRE 3.
            QCOMPARE(captions, (QStringList{"AUTO", "OFF", "ENG", "FRE"}));
            QCOMPARE(rows.dialogHeight(), 400);
        }
        QCOMPARE(engine.currentAudioTrack().id, QStringLiteral("auto"));

        // Ids are strings, and audio and subtitles are numbered separately: "2" is the French
        // audio track, "1" the English subtitles. The selection is read back with a wait because
        // mpv confirms it later.
        engine.setAudioTrack(QStringLiteral("2"));
        engine.setSubtitleTrack(QStringLiteral("1"));
        QTRY_COMPARE(engine.currentAudioTrack().language, QStringLiteral("fre"));
        QTRY_COMPARE(engine.currentSubtitleTrack().language, QStringLiteral("eng"));
        QCOMPARE(TrackRows(engine.audioTracks(), engine.currentAudioTrack()).currentRow(), 3);
        // "no" is the id of the OFF entry, so the row falls back to 1 rather than to none.
        engine.setSubtitleTrack(QStringLiteral("no"));
        QTRY_COMPARE(engine.currentSubtitleTrack().id, QStringLiteral("no"));
        QCOMPARE(TrackRows(engine.subtitleTracks(), engine.currentSubtitleTrack()).currentRow(), 1);
    }

    void httpStreamPlaysAndSeeks() {
        QTemporaryDir data;
        DevServerOptions options;
        options.dataDir = data.path();
        options.mediaDir = mediaDir_.path();
        DevServer server(options);
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        // Stream ids run channels first, then movies.
        const QString url = server.baseUrl() + QStringLiteral("/movie/%1/%2/%3.mkv")
                                                   .arg(server.demoUser(), server.demoPassword())
                                                   .arg(options.channels + 1);
        PlayerEngine engine(headless());
        engine.open({url});
        QTRY_VERIFY_WITH_TIMEOUT(engine.playing(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(engine.duration() / kSecond, 90, 5000);
        QVERIFY(seekAndSettle(engine, [&] { engine.seek(60 * kSecond); }));
        // This engine is not paused and the position keeps growing, so only a lower bound can be
        // checked.
        QTRY_VERIFY_WITH_TIMEOUT(engine.position() >= 60 * kSecond, 5000);
        QVERIFY(!engine.isError());
    }

    // A provider that checks the User-Agent: the header goes with the one
    // file it was given for; the next open without it sends none. The
    // scheme's letter case does not matter; network protocols pass the
    // address check and fail only on the connection.
    void streamHeadersAndSchemes() {
        QTemporaryDir data;
        DevServerOptions options;
        options.dataDir = data.path();
        options.mediaDir = testMediaDir();
        DevServer server(options);
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        const QString guarded = server.baseUrl() + QStringLiteral("/wild/ua/live.ts");
        StreamHeaders headers;
        headers.userAgent = QStringLiteral("IloWild/1.0");
        // One engine serves all the opens below; a header left over from an earlier file would
        // therefore show up as a guarded stream that plays without one.
        PlayerEngine engine(headless());
        engine.open({guarded}, 0, PlayerEngine::AddressOrigin::catalogue, headers);
        QTRY_VERIFY_WITH_TIMEOUT(engine.playing(), 15000);

        // The spy starts only after the first stream plays, so what it records comes from the
        // opens that follow.
        QSignalSpy errors(&engine, &PlayerEngine::errorOccurred);
        engine.open({guarded});
        // wait() sees only signals sent after it begins. The second half accepts an error that was
        // already sent during open().
        QVERIFY(errors.wait(15000) || !errors.isEmpty());
        QVERIFY(!engine.playing());

        engine.open({QString(guarded).replace(QStringLiteral("http://"), QStringLiteral("HTTP://"))}, 0,
                    PlayerEngine::AddressOrigin::catalogue, headers);
        QTRY_VERIFY_WITH_TIMEOUT(engine.playing(), 15000);

        for (const char* address : {"rtsp://127.0.0.1:9/wild", "RTMP://127.0.0.1:9/live/x"}) {
            // Cleared for each address, so that first() below is the error of this one and not of
            // the one before.
            errors.clear();
            engine.open({QString::fromLatin1(address)});
            QVERIFY(errors.wait(20000) || !errors.isEmpty());
            // A failed connection is the expected outcome; the one text ruled out is that of the
            // address check, which would mean the scheme was refused before any attempt to
            // connect.
            QVERIFY2(errors.first().first().toString() != QStringLiteral("unsupported address"), address);
        }
    }

    // Each bad address ends in the error signal, quietly, and nothing plays.
    void badAddressReportsError_data() {
        QTest::addColumn<QString>("address");
        // The address carries a password so that the test can check that it does not turn up in
        // the output.
        QTest::newRow("refused") << QStringLiteral("http://127.0.0.1:1/movie/neo/s3cretpw/7.mkv");
        QTest::newRow("missing file") << QStringLiteral("/nonexistent/ilo/movie.mkv");
        // The file can be opened but holds no media, so the failure comes from reading its
        // content, not from finding it.
        QTest::newRow("not a video") << QStringLiteral("file:///etc/hostname");
        QTest::newRow("pseudo-protocol") << QStringLiteral("fd://0");
        QTest::newRow("filter graph") << QStringLiteral("lavfi://sine");
        QTest::newRow("empty") << QString();
    }
    void badAddressReportsError() {
        QFETCH(QString, address);
        PlayerEngine engine(headless());
        QSignalSpy errors(&engine, &PlayerEngine::errorOccurred);
        // The wait is inside the captured part because the engine reports while the event loop
        // runs. QVERIFY returns only from the lambda when it fails, so standard output is still
        // restored.
        const QByteArray printed = captureStdout([&] {
            engine.open({address});
            QVERIFY(errors.wait(15000) || !errors.isEmpty());
        });
        QVERIFY(!engine.playing());
        QVERIFY(!engine.buffering());
        QVERIFY(engine.isError());
        QVERIFY(!errors.first().first().toString().isEmpty());
        QVERIFY2(!printed.contains("s3cretpw"), printed.constData());
    }

    // The engine goes cleanly whatever it is doing: opening a file, opening
    // a connection that is refused, playing.
    void destroyAtAnyPoint_data() {
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<bool>("http");
        QTest::newRow("right after open") << 0 << false;
        QTest::newRow("mid open") << 5 << false;
        QTest::newRow("while playing") << 700 << false;
        QTest::newRow("refused connection") << 0 << true;
    }
    void destroyAtAnyPoint() {
        QFETCH(int, afterMs);
        QFETCH(bool, http);
        // Where the engine is when it is destroyed varies from run to run, so each row is tried
        // three times.
        for (int i = 0; i < 3; ++i) {
            auto engine = std::make_unique<PlayerEngine>(headless());
            engine->open({http ? QStringLiteral("http://127.0.0.1:1/live.ts") : movie_}, 0, PlayerEngine::AddressOrigin::commandLine);
            // With 0 there is no turn of the event loop between open() and the destruction, so the
            // engine goes before any of its queued events is handled.
            if (afterMs) QTest::qWait(afterMs);
            QElapsedTimer t;
            t.start();
            // reset() returns only after the destructor has finished, so the timer measures the
            // whole teardown, including any wait for mpv.
            engine.reset();
            QVERIFY2(t.elapsed() < 5000, "destroying the engine stalled");
        }
        QTest::qWait(50); // queued wakeups of the dead engines are dropped
    }

    // A live address answering with a playlist that names itself: a few
    // requests, one error (the no-signal picture), and then quiet.
    void selfNamingPlaylistEnds() {
        HostileServer server(Hostility::fixed);
        QVERIFY(server.start());
        const QString address = server.url(QStringLiteral("/live/u/p/1.ts"));
        // Every request gets this same answer, whose only entry is the address just asked for, so
        // following it without a limit would not end.
        server.setFixedAnswer("audio/x-mpegurl", "#EXTM3U\n#EXTINF:-1,loop\n" + address.toUtf8() + "\n");
        PlayerEngine engine(headless());
        QSignalSpy errors(&engine, &PlayerEngine::errorOccurred);
        engine.open({address});
        QVERIFY(errors.wait(15000) || !errors.isEmpty());
        // A start mpv queued before it saw the stop may still ask once.
        QTest::qWait(1000);
        // The count is taken after a second of settling and must be the same 1.5 seconds later:
        // this shows that the requests have stopped, while the limit of 6 below shows that there
        // were few.
        const int asked = server.requests();
        QTest::qWait(1500);
        QCOMPARE(server.requests(), asked);
        qInfo("a self-naming playlist was asked %d times before the channel ended", asked);
        QVERIFY2(asked <= 6, qPrintable(QString::number(asked)));
        // Several requests still give a single error signal, so the channel is reported as failed
        // once.
        QCOMPARE(errors.size(), 1);
        QVERIFY(engine.isError());
        QVERIFY(!engine.playing() && !engine.buffering());
    }

    // HLS still plays through a master playlist that names its media
    // playlist on another server.
    void hlsMasterPlaylistPlays() {
        QTemporaryDir data;
        auto media = startDevServer(data.path());
        QVERIFY(media);
        // The counterpart to the self-naming playlist: this one also leads to another playlist,
        // but to a different address, and must be followed. The two servers listen separately, so
        // the media playlist is not on the master's address.
        HostileServer master(Hostility::fixed);
        QVERIFY(master.start());
        const QString mediaPlaylist = media->baseUrl() + QStringLiteral("/live/%1/%2/1.m3u8")
                                                             .arg(media->demoUser(), media->demoPassword());
        master.setFixedAnswer("application/vnd.apple.mpegurl",
                              "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000\n" + mediaPlaylist.toUtf8() + "\n");
        // Declared after both servers, the engine is destroyed before them, so they are still
        // there while it closes its stream.
        PlayerEngine engine(headless());
        engine.open({master.url(QStringLiteral("/live/u/p/1.m3u8"))});
        QTRY_VERIFY_WITH_TIMEOUT(engine.playing(), 15000);
        QVERIFY(!engine.isError());
    }
};

// This main creates an application object without a GUI, which gives the waits above their event
// loop and needs no display.
QTEST_GUILESS_MAIN(TestPlayerEngine)
#include "test_player_engine.moc"
