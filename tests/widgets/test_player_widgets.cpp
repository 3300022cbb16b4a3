// The player's control bar, track pickers and episode strip, offscreen with
// a headless engine on the dev server's media: keys, the overlay's hover
// rules, small mode, the status layer, the volume column's bounds, the seek
// bar, the watched mark at start, the channel block's programmes, the
// pickers' rows and toasts, and the strip's keys, scrolling and sizes.

#include "blocs/app_blocs.h"
#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "core/app_values.h"
#include "core/service_registry.h"
#include "devserver_fixture.h"
#include "test_blocs.h"
#include "player/mpv_library.h"
#include "player/player_engine.h"
#include "repositories/content_repository.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "test_env.h"
#include "ui/ui_util.h"
#include "ui/virtual_list_view.h"
#include "video/video_pane.h"
#include "views/common/channel_info_view.h"
#include "views/common/player_control_bar.h"
#include "views/common/player_seek_bar.h"
#include "views/common/player_volume_column.h"
#include "views/common/set_subtitle_widget.h"
#include "views/player/player_episod_item.h"
#include "views/player/player_episod_list.h"
#include "views/player/player_episod_model.h"
#include "widgets/check_item.h"
#include "widgets/normal_btn.h"
#include "widgets/program_info.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>

namespace {
// Engine positions and durations are counted in microseconds, so 29 * kSecond stands for 29
// seconds in the checks below.
constexpr qint64 kSecond = 1'000'000;
// VideoOutput::None keeps the engine from needing a picture surface, so playback, seeking and
// track selection can be tested offscreen.
PlayerEngine::Config headless() { return {PlayerEngine::VideoOutput::None, false, false}; }

// The id doubles as the title, stored in base64 because ProgramInfo::titleText decodes it: id "a"
// gives the title "YQ==", shown again as "a". Start and stop are strings of whole seconds since
// the epoch, so fractions of a second are lost.
ProgramPtr program(const QString& id, const QDateTime& start, const QDateTime& stop) {
    return std::make_shared<ProgramModel>(id, QString::fromLatin1(id.toUtf8().toBase64()),
                                          QString::number(start.toSecsSinceEpoch()),
                                          QString::number(stop.toSecsSinceEpoch()), false);
}

// Every episode belongs to series "7", season "1", and takes its id from n: episode(1) has id
// "101", which gives the watched key "7-101" in startMarksWatched. loadM3uSeason gives its show
// the same series id.
EpisodPtr episode(int n) {
    return std::make_shared<EpisodModel>(QString::number(100 + n), QStringLiteral("7"),
                                         QStringLiteral("Episode %1").arg(n), QString(), QStringLiteral("1"),
                                         QStringLiteral("mkv"), QString(), QString(), false, false, 0.0);
}

// One press of a key that types nothing (QTest::keyClick takes only keys
// it can spell, not the media keys).
void pressKey(QWidget* w, int key) {
    // sendEvent delivers at once, so whatever the handler changes directly can be checked as soon
    // as this returns; only what the engine reports later needs a waiting check.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

Toast* shownToast(QWidget* window) {
    // Null when no toast is up, so a caller has to wait for one before reading its text. With
    // several, the last in child order is taken.
    const auto toasts = window->findChildren<Toast*>();
    return toasts.isEmpty() ? nullptr : toasts.last();
}
} // namespace

// Lets the _data tables have a ContentsType column and QFETCH read it back.
Q_DECLARE_METATYPE(ContentsType)

class TestPlayerWidgets : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Its files lie under the TestEnv's data directory, so the server has to end before env does.
    std::unique_ptr<DevServer> server;
    std::unique_ptr<TestBlocs> ui;
    std::unique_ptr<EpisodsBloc> episods;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<PlayerEngine> engine;
    // Counts the calls of the bar's back callback. The test object lives through all test
    // functions, so init sets it and skips back.
    int backs = 0;
    // One entry for each call of the skip callback, in order: true for forward, false for
    // backward.
    QList<bool> skips;

    AppBlocs blocs() {
        // The pointers are borrowed from ui and episods, so a bar made with them must be gone
        // before those two are reset.
        return {.playList = ui->playListBloc(), .content = ui->contentBloc(), .episods = episods.get()};
    }
    QString media(const QString& kind, const QString& id, const QString& ext) {
        // The panel's form of a playing address: panel, kind, user, password, then id and
        // extension. An id the panel does not have gives a well-formed address that fails to play,
        // which the error tests use.
        return server->panelUrl() + QLatin1Char('/') + kind + QLatin1Char('/') + server->demoUser() + QLatin1Char('/') +
               server->demoPassword() + QLatin1Char('/') + id + QLatin1Char('.') + ext;
    }
    // The same film that makeBar falls back to, so by default the bar's item and the engine's
    // media match. The tests count on its being 100 seconds long: three quarters of the seek bar
    // is second 75.
    QString movieUrl() { return media(QStringLiteral("movie"), ui->contentBloc()->state().movies[0]->id, "mkv"); }

    // A bar of `width` over the window's left edge, on the shared engine.
    PlayerControlBar* makeBar(ContentsType kind, std::shared_ptr<SharedItem> item, int width = 1280) {
        // The bar gets a raw pointer to the shared engine and callbacks that write into this
        // object. As a child of the window it is deleted with it, so tests need not delete it.
        // Against the 1280 wide window, a width of 500 or 600 lies under the half (640) and gives
        // the small form, 1280 the full one.
        PlayerControlBarOptions o;
        o.engine = engine.get();
        o.kind = kind;
        // A null item means the first movie, whatever the kind is, so a caller testing another
        // kind passes an item that fits it.
        o.item = item ? item : ui->contentBloc()->state().movies[0];
        o.back = [this] { ++backs; };
        o.skip = [this](bool forward) { skips << forward; };
        o.showEpisodes = [] {};
        o.blocs = blocs();
        o.player = &locator<PlayerRepository>();
        auto* bar = new PlayerControlBar(std::move(o), window.get());
        bar->setGeometry(0, 0, width, 720);
        bar->show();
        return bar;
    }
    bool openPaused(const QString& url) {
        // Leaves the media loaded and standing near its start, so that a later change of position
        // comes from the key or click under test. Waiting for a duration rules out live streams,
        // which have none: with one this would time out and return false.
        engine->open({url});
        if (!QTest::qWaitFor([this] { return engine->duration() > 0 && engine->playing(); }, 15000)) return false;
        engine->pause();
        // The engine reports the pause some time after the call; returning earlier would let a
        // test read the old playing state.
        return QTest::qWaitFor([this] { return !engine->playing(); }, 5000);
    }
    static void hover(QWidget* w, QPoint at = QPoint(400, 300)) {
        // A move with no button down, sent straight to the widget so that no real pointer is
        // needed. The default point lies inside the small bars too, which are at least 500 wide.
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }

private Q_SLOTS:
    // Runs before each test function and, for the tests with a table, before each row, so no row
    // sees the volume, tracks, storage or callbacks of the one before.
    void init() {
        env = std::make_unique<TestEnv>();
        QVERIFY(QCoro::waitFor(locator<StorageRepository>().initDataStroage(QStringLiteral("a"))));
        ui = std::make_unique<TestBlocs>();
        episods = std::make_unique<EpisodsBloc>();
        episods->setContentBloc(ui->contentBloc()); // as the app root wires them
        // The server has to be up before the address is set and the contents are loaded, since the
        // catalogue comes from it.
        server = startDevServer(env->dataDir() + QStringLiteral("/server"));
        QVERIFY(server);
        useApiUrl(server->panelUrl() + QStringLiteral("/player_api.php?username=") + server->demoUser() + QStringLiteral("&password=") + server->demoPassword());
        // The strip tests switch to M3U; this puts the panel form back before the catalogue is
        // loaded.
        useM3u(false);
        // waitFor runs the event loop until the load has finished, so the state is filled when the
        // next line reads it.
        QCoro::waitFor(ui->contentBloc()->add(LoadContents{}));
        // movieUrl and makeBar take movies[0] without asking. A failure here in init keeps the
        // test function from running on an empty list.
        QVERIFY(!ui->contentBloc()->state().movies.isEmpty());
        window = std::make_unique<QWidget>();
        // The width sets the limit for small bars (640) and the height the strip's form: 720 is
        // the last height that gets the small cards, as stripSizes shows.
        window->resize(1280, 720);
        // A child counts as visible only when its window is shown, so the isVisible checks depend
        // on this.
        window->show();
        engine = std::make_unique<PlayerEngine>(headless());
        backs = 0;
        skips.clear();
    }
    void cleanup() {
        // The order matters: bars, panes and strips are children of the window and hold raw
        // pointers to the engine and the blocs, so the window goes first. The episode bloc points
        // to the content bloc and goes before ui; the server's files lie in env, which goes last.
        window.reset();
        engine.reset();
        episods.reset();
        ui.reset();
        server.reset();
        env.reset();
    }

    // ---- control bar ------------------------------------------------------

    // Keys act whether or not the overlay shows, and do not show it.
    void keysActWithoutTheOverlay() {
        QVERIFY(openPaused(movieUrl()));
        PlayerControlBar* bar = makeBar(ContentsType::movie, nullptr);
        // The bar takes the focus by itself when it is shown; without that the keys would not
        // reach it.
        QVERIFY(bar->hasFocus());
        QSignalSpy restarted(engine.get(), &PlayerEngine::playbackRestarted);
        QTest::keyClick(bar, Qt::Key_Right);
        // One press seeks 30 seconds ahead. The limit of 29 leaves a second for where the seek
        // really lands.
        QTRY_VERIFY_WITH_TIMEOUT(engine->position() >= 29 * kSecond, 10000);
        QTest::keyClick(bar, Qt::Key_Left);
        // The step back undoes the step ahead, from about 30 to about 0; the two seconds cover the
        // short stretch played before the pause.
        QTRY_VERIFY_WITH_TIMEOUT(engine->position() < 2 * kSecond, 10000);
        QTest::keyClick(bar, Qt::Key_Space);
        QTRY_VERIFY(engine->playing());
        // 200 is where the volume buttons and the volume keys stop. The arrow key steps by 10 from
        // there all the same, to 210.
        engine->setVolume(200);
        QTest::keyClick(bar, Qt::Key_Up); // the keys have no bound of their own
        QCOMPARE(engine->volume(), 210.0);
        QTest::keyClick(bar, Qt::Key_Down);
        QCOMPARE(engine->volume(), 200.0);
        QTest::keyClick(bar, Qt::Key_Escape);
        QCOMPARE(backs, 1);
        QVERIFY(!bar->overlayVisible());
    }

    // A held arrow goes on changing the volume or seeking; a held Space or
    // Escape acts once.
    void heldKeys() {
        QVERIFY(openPaused(movieUrl()));
        PlayerControlBar* bar = makeBar(ContentsType::movie, nullptr);
        // `held` is the event's auto-repeat flag. No release is sent in between, just as with a
        // key kept down.
        const auto press = [bar](int key, bool held) {
            QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, QString(), held);
            QApplication::sendEvent(bar, &e);
        };
        engine->setVolume(100);
        // Three steps of 10, the first press and two repeats, take 100 to 130; the repeated Down
        // then gives 120.
        press(Qt::Key_Up, false);
        press(Qt::Key_Up, true);
        press(Qt::Key_Up, true);
        QCOMPARE(engine->volume(), 130.0);
        press(Qt::Key_Down, true);
        QCOMPARE(engine->volume(), 120.0);
        // The two presses follow each other without waiting for the first seek, and their steps
        // still have to add up: 30 + 30 = 60 seconds. If the second counted from the old position,
        // playback would end up near 30.
        press(Qt::Key_Right, false);
        press(Qt::Key_Right, true);
        QTRY_VERIFY_WITH_TIMEOUT(engine->position() >= 59 * kSecond, 10000);
        // Neither repeat has a first press before it, so neither may act. The film is paused, so a
        // Space that acted would start it, and an Escape would raise backs to 1.
        press(Qt::Key_Space, true);
        press(Qt::Key_Escape, true);
        // Gives a wrongly started playback time to be reported before the check that nothing
        // happened.
        QTest::qWait(100);
        QVERIFY(!engine->playing());
        QCOMPARE(backs, 0);
    }

    // By remote: OK opens the bar on play/pause; the arrows then walk its
    // controls geometrically, never onto a hidden or disabled one; Back
    // closes it and the keys are the bar's again ("" = the bar, hidden).
    void remoteKeys_data() {
        QTest::addColumn<ContentsType>("kind");
        QTest::addColumn<QList<int>>("keys");
        // The object name of the control that must have the focus after the last key.
        QTest::addColumn<QString>("focused");
        const auto movie = ContentsType::movie;
        QTest::newRow("OK opens on play") << movie << QList<int>{Qt::Key_Return} << "play";
        QTest::newRow("right") << movie << QList<int>{Qt::Key_Return, Qt::Key_Right} << "forward";
        // This row opens with Key_Enter, the keypad's key, where the others use Key_Return: both
        // count as OK.
        QTest::newRow("left to the row's end") << movie << QList<int>{Qt::Key_Enter, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}
                                               << "previous";
        QTest::newRow("up to the seek bar") << movie << QList<int>{Qt::Key_Return, Qt::Key_Up} << "seekBar";
        // From play the first Up reaches the seek bar and the third the column's upper button; the
        // next row's fourth Up goes on to the back button.
        QTest::newRow("up the volume column") << movie << QList<int>{Qt::Key_Return, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}
                                              << "volumeUp";
        QTest::newRow("up to back") << movie << QList<int>{Qt::Key_Return, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}
                                    << "backBtn";
        // The fifth Up finds nothing above the back button and the Left nothing beside it, so the
        // focus has to stay instead of wrapping round or getting lost.
        QTest::newRow("back stays at the top") << movie << QList<int>{Qt::Key_Return, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Left}
                                               << "backBtn";
        QTest::newRow("down to the tracks") << movie << QList<int>{Qt::Key_Return, Qt::Key_Down} << "subtitles";
        QTest::newRow("tracks row") << movie << QList<int>{Qt::Key_Return, Qt::Key_Down, Qt::Key_Left} << "audioTrack";
        // Only the episode player has an episodes button under the track buttons, so for a movie
        // the second Down has no target and the focus stays on subtitles.
        QTest::newRow("no episodes for a movie") << movie << QList<int>{Qt::Key_Return, Qt::Key_Down, Qt::Key_Down}
                                                 << "subtitles";
        QTest::newRow("episodes below the tracks")
            << ContentsType::episod << QList<int>{Qt::Key_Return, Qt::Key_Down, Qt::Key_Down} << "episodes";
        // With the bar open Escape only closes it. The test checks for each row that backs is
        // still 0, so the screen was not left.
        QTest::newRow("back hides the bar") << movie << QList<int>{Qt::Key_Return, Qt::Key_Right, Qt::Key_Escape} << "";
        QTest::newRow("OK again after back") << movie << QList<int>{Qt::Key_Return, Qt::Key_Escape, Qt::Key_Return}
                                             << "play";
    }
    void remoteKeys() {
        QFETCH(ContentsType, kind);
        QFETCH(QList<int>, keys);
        QFETCH(QString, focused);
        QVERIFY(openPaused(movieUrl()));
        std::shared_ptr<SharedItem> item;
        // Only the item and the kind change. The engine goes on holding the movie, since the rows
        // test the walk over the controls and not the media.
        if (kind == ContentsType::episod) item = episode(1);
        PlayerControlBar* bar = makeBar(kind, item);
        // QApplication::focusWidget() is null unless a window of the application is active, and
        // the loop below sends its keys there.
        QApplication::setActiveWindow(window.get());
        QTRY_VERIFY(bar->hasFocus());
        for (int key : keys) {
            // The receiver is looked up anew for each key, because the key before may have moved
            // the focus.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            QWidget* now = QApplication::focusWidget();
            QVERIFY(now);
            // Checked after each key, not only at the end, so a stop on a hidden or disabled
            // control on the way is caught too; its name goes into the message.
            QVERIFY2(now->isVisible() && now->isEnabled(), qPrintable(now->objectName()));
        }
        QCOMPARE(backs, 0);
        if (focused.isEmpty()) {
            QVERIFY(!bar->overlayVisible());
            QCOMPARE(QApplication::focusWidget(), bar);
        } else {
            QVERIFY(bar->overlayVisible());
            QCOMPARE(QApplication::focusWidget()->objectName(), focused);
            // The bar's own record of the focused control must agree with the focus Qt has.
            QCOMPARE(bar->keyFocus(), QApplication::focusWidget());
        }
    }

    // What the keys do on the bar the remote opened: OK presses the focused
    // control, Left/Right on the seek bar seek, Space stays play/pause; the
    // bar hiding by itself gives the keys back to the bar.
    void remoteKeysAct() {
        QVERIFY(openPaused(movieUrl()));
        PlayerControlBar* bar = makeBar(ContentsType::movie, nullptr);
        QApplication::setActiveWindow(window.get());
        QTRY_VERIFY(bar->hasFocus());
        // Each key goes to whatever has the focus at that moment, so the steps below depend on one
        // another and on their order.
        const auto key = [](int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); };
        key(Qt::Key_Return);
        key(Qt::Key_Right);
        key(Qt::Key_Return); // forward: +30 s
        QTRY_VERIFY_WITH_TIMEOUT(engine->position() >= 29 * kSecond, 10000);
        // Pressing a control leaves the focus on it, so a further OK would step ahead again.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("forward"));
        key(Qt::Key_Up);
        key(Qt::Key_Right); // on the seek bar: +30 s
        // The second step adds to the first: 30 + 30 = 60 seconds, less the second of slack.
        QTRY_VERIFY_WITH_TIMEOUT(engine->position() >= 59 * kSecond, 10000);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("seekBar"));
        key(Qt::Key_Space);
        QTRY_VERIFY(engine->playing());
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("seekBar"));
        // Left alone, the bar hides; nothing hidden keeps the keys.
        bar->hideOverlay();
        // Were the focus left on the hidden seek bar, the next keys would go to a control no one
        // can see.
        QCOMPARE(QApplication::focusWidget(), bar);
        engine->setVolume(100);
        // While the bar was open Up moved the focus; now that it is hidden the same key changes
        // the volume, from 100 to 110.
        key(Qt::Key_Up);
        QCOMPARE(engine->volume(), 110.0);
        // The small bar (the preview) leaves OK to its screen.
        bar->resize(500, 720);
        // 500 is less than half of the window's 1280, and the bar turns small on the resize
        // itself.
        QVERIFY(bar->isSmall());
        // False means the key was not used, so the screen around the preview can act on it.
        QVERIFY(!bar->handleKeyboard(Qt::Key_Return));
        QVERIFY(!bar->overlayVisible());
    }

    // The media keys of a keyboard or remote reach the engine, on the full
    // bar and on the small one (the live preview).
    void mediaKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("small");
        // The columns up to `volume` set the scene before the key; `playing` and those after it
        // are what must hold afterwards.
        QTest::addColumn<bool>("startPlaying");
        QTest::addColumn<double>("volume");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<double>("volumeAfter");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<int>("backsAfter");
        QTest::addColumn<QList<bool>>("skipsAfter");
        const QList<bool> none;
        QTest::newRow("toggle plays") << int(Qt::Key_MediaTogglePlayPause) << false << false << 100.0 << true << 100.0
                                      << false << 0 << none;
        QTest::newRow("toggle pauses") << int(Qt::Key_MediaTogglePlayPause) << true << true << 100.0 << false << 100.0
                                       << false << 0 << none;
        QTest::newRow("play") << int(Qt::Key_MediaPlay) << false << false << 100.0 << true << 100.0 << false << 0
                              << none;
        QTest::newRow("pause") << int(Qt::Key_MediaPause) << true << true << 100.0 << false << 100.0 << false << 0
                               << none;
        // On the full bar stop calls back and leaves the engine playing, while the small one has
        // nothing to leave and pauses. Hence the two rows differ in both `playing` and
        // `backsAfter`.
        QTest::newRow("stop leaves the player") << int(Qt::Key_MediaStop) << false << true << 100.0 << true << 100.0
                                                << false << 1 << none;
        QTest::newRow("stop pauses the preview") << int(Qt::Key_MediaStop) << true << true << 100.0 << false << 100.0
                                                 << false << 0 << none;
        // The skip is only handed on to the callback: the bar neither opens another address nor
        // changes the playing state itself.
        QTest::newRow("next") << int(Qt::Key_MediaNext) << true << false << 100.0 << false << 100.0 << false << 0
                              << QList<bool>{true};
        QTest::newRow("previous") << int(Qt::Key_MediaPrevious) << false << false << 100.0 << false << 100.0 << false
                                  << 0 << QList<bool>{false};
        QTest::newRow("volume up") << int(Qt::Key_VolumeUp) << false << false << 100.0 << false << 110.0 << false << 0
                                   << none;
        // Unlike the Up arrow, which goes from 200 to 210 in keysActWithoutTheOverlay, the volume
        // key keeps to the bounds.
        QTest::newRow("volume up stops at 200") << int(Qt::Key_VolumeUp) << true << false << 200.0 << false << 200.0
                                                << false << 0 << none;
        QTest::newRow("volume down stops at 0") << int(Qt::Key_VolumeDown) << false << false << 0.0 << false << 0.0
                                                << false << 0 << none;
        // Muting is a state of its own: the volume stays 100, so it is still there when the sound
        // comes back.
        QTest::newRow("mute") << int(Qt::Key_VolumeMute) << true << false << 100.0 << false << 100.0 << true << 0
                              << none;
    }
    void mediaKeys() {
        QFETCH(int, key);
        QFETCH(bool, small);
        QFETCH(bool, startPlaying);
        QFETCH(double, volume);
        QFETCH(bool, playing);
        QFETCH(double, volumeAfter);
        QFETCH(bool, muted);
        QFETCH(int, backsAfter);
        QFETCH(QList<bool>, skipsAfter);
        QVERIFY(openPaused(movieUrl()));
        // openPaused always ends paused, so the rows that begin with playback start it again and
        // wait until the engine reports it.
        if (startPlaying) {
            engine->play();
            QTRY_VERIFY(engine->playing());
        }
        engine->setVolume(volume);
        PlayerControlBar* bar = makeBar(ContentsType::movie, nullptr, small ? 500 : 1280);
        QCOMPARE(bar->isSmall(), small);
        pressKey(bar, key);
        // The engine reports play and pause later, so this one waits; volume, mute and the
        // callbacks are set by the time the key event returns.
        QTRY_COMPARE(engine->playing(), playing);
        QCOMPARE(engine->volume(), volumeAfter);
        QCOMPARE(engine->muted(), muted);
        QCOMPARE(backs, backsAfter);
        // Compares the whole list, so a second skip or one in the wrong direction fails as well.
        QCOMPARE(skips, skipsAfter);
        // Pressed again, mute brings the sound back.
        if (key == Qt::Key_VolumeMute) {
            pressKey(bar, key);
            QVERIFY(!engine->muted());
        }
    }

    // A live stream has no duration: the seek steps leave it where it is.
    void liveStreamIsNotSoughtToItsStart() {
        const QString channel = ui->contentBloc()->state().channels[0]->id;
        engine->open({media(QStringLiteral("live"), channel, "ts")});
        // The stream has to be well past its start first, or a jump back to the start could not be
        // told from standing still.
        QTRY_VERIFY_WITH_TIMEOUT(engine->playing() && engine->position() > 2 * kSecond, 20000);
        // Zero stands for no known duration. A target held within 0 and the duration would always
        // come out as 0, the start of the stream.
        QCOMPARE(engine->duration(), 0);
        PlayerControlBar* bar = makeBar(ContentsType::channel, ui->contentBloc()->state().channels[0]);
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left}) {
            const qint64 before = engine->position();
            QTest::keyClick(bar, key);
            // The stream plays on, so the position may grow but must not fall, for the forward key
            // as much as for the backward one.
            QVERIFY(engine->position() >= before);
        }
        // A seek takes effect some time after the key, so the position is looked at once more
        // after half a second.
        QTest::qWait(500);
        QVERIFY(engine->position() > 2 * kSecond);
    }

    // The overlay shows on a move, hides 7 s after it appeared however the
    // mouse keeps moving, shows again on the next move, and hides at once
    // when the mouse leaves.
    void overlayHoverRules() {
        PlayerControlBar* bar = makeBar(ContentsType::movie, nullptr);
        hover(bar);
        QVERIFY(bar->overlayVisible());
        QVERIFY(bar->overlay()->isVisible());
        QCOMPARE(bar->overlay()->geometry(), bar->rect());
        QElapsedTimer shown;
        shown.start();
        // Moves every quarter of a second for 4 seconds, to the bar and, where one of its children
        // lies under the point, to the overlay too.
        while (shown.elapsed() < 4000) {
            hover(bar->overlay()->childAt(400, 300) ? bar->overlay() : bar);
            hover(bar);
            QTest::qWait(250);
        }
        QVERIFY(bar->overlayVisible());
        // Seven seconds from the first move are up about 3 seconds from here. Had the last move,
        // at about 4 seconds, started the time again, the overlay would stay until about 11, past
        // the end of this wait at 8.5.
        QTRY_VERIFY_WITH_TIMEOUT(!bar->overlayVisible(), 4500); // not restarted by the moves
        hover(bar);
        QVERIFY(bar->overlayVisible());
        QEvent leave(QEvent::Leave);
        // Only the leave event is sent and the check follows at once, so the hiding may not wait
        // for a timer.
        QApplication::sendEvent(bar, &leave);
        QVERIFY(!bar->overlayVisible());
        QVERIFY(!bar->overlay()->isVisible());
    }

    // Narrower than half the window (the channel preview) the overlay never
    // shows, but the status layer does.
    void smallBarShowsStatusOnly() {
        PlayerControlBar* bar = makeBar(ContentsType::channel, ui->contentBloc()->state().channels[0], 600);
        // 600 is under half of the window's 1280, which is 640.
        QVERIFY(bar->isSmall());
        hover(bar);
        QVERIFY(!bar->overlayVisible());
        engine->open({movieUrl()});
        QTRY_COMPARE(bar->status(), PlayerStatus::buffering);
        QVERIFY(bar->findChild<QWidget*>(QStringLiteral("loading"))->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(bar->status(), PlayerStatus::playing, 15000);
        // An id with no film behind it makes the open fail, which brings up the error status.
        engine->open({media(QStringLiteral("movie"), QStringLiteral("987654"), "mkv")});
        QTRY_COMPARE_WITH_TIMEOUT(bar->status(), PlayerStatus::error, 15000);
        QVERIFY(bar->findChild<QWidget*>(QStringLiteral("nosignal"))->isVisible());
        // The layers take turns: the spinner must not stay under the no-signal picture.
        QVERIFY(!bar->findChild<QWidget*>(QStringLiteral("loading"))->isVisible());
        // Playing again clears the picture.
        engine->open({movieUrl()});
        QTRY_COMPARE_WITH_TIMEOUT(bar->status(), PlayerStatus::playing, 15000);
        QVERIFY(!bar->findChild<QWidget*>(QStringLiteral("nosignal"))->isVisible());
        // Small is judged by the present width and not by the one at creation, so the same bar
        // shows its overlay once it is wide enough.
        bar->resize(1280, 720);
        hover(bar);
        QVERIFY(bar->overlayVisible());
    }

    // The bar's events count only while it is on screen; a bar shown again
    // (the live preview after its full-screen form) takes the engine's state
    // as it is then: no spinner left over a stream that plays by now, the
    // no-signal picture for an error it missed.
    void statusCaughtUpWhenShownAgain() {
        PlayerControlBar* bar = makeBar(ContentsType::channel, ui->contentBloc()->state().channels[0], 600);
        const QString live = media(QStringLiteral("live"), ui->contentBloc()->state().channels[0]->id, "ts");
        engine->open({live});
        // No waiting here: opening reports buffering at once, so the bar holds this status when it
        // is hidden in the next line.
        QCOMPARE(bar->status(), PlayerStatus::buffering);
        bar->hide();
        // Waits on the engine and not on the bar, since a hidden bar does not follow the change.
        QTRY_VERIFY_WITH_TIMEOUT(engine->playing() && !engine->buffering(), 20000);
        bar->show();
        // show() itself has to bring the status up to date, so it is compared without waiting; no
        // further engine event needs to come.
        QCOMPARE(bar->status(), PlayerStatus::playing);
        QVERIFY(!bar->findChild<QWidget*>(QStringLiteral("loading"))->isVisible());

        bar->hide();
        engine->open({media(QStringLiteral("live"), QStringLiteral("987654"), "ts")});
        QTRY_VERIFY_WITH_TIMEOUT(engine->isError(), 15000);
        bar->show();
        QCOMPARE(bar->status(), PlayerStatus::error);
        // The other way round: hidden while showing an error, the bar must drop it when the stream
        // plays by the time it returns.
        bar->hide();
        engine->open({live});
        QTRY_VERIFY_WITH_TIMEOUT(engine->playing() && !engine->buffering(), 20000);
        bar->show();
        QCOMPARE(bar->status(), PlayerStatus::playing);
        QVERIFY(!bar->findChild<QWidget*>(QStringLiteral("nosignal"))->isVisible());
    }

    // While the overlay shows, subtitles sit above its bottom panel (whose
    // height depends on the kind); they go back down when it hides.
    void subtitlesClearTheBottomPanel_data() {
        QTest::addColumn<ContentsType>("kind");
        QTest::newRow("movie") << ContentsType::movie;
        QTest::newRow("channel") << ContentsType::channel;
    }
    void subtitlesClearTheBottomPanel() {
        QFETCH(ContentsType, kind);
        // This test needs a real pane, since the subtitle position is set through it, so it builds
        // its own bar instead of using makeBar, which passes none.
        VideoPane* pane = createVideoView(engine.get(), window.get());
        pane->setGeometry(window->rect());
        // The bottom margin of 20 is the value expected in sub-margin-y and taken off the height
        // in the sums below.
        pane->setSubtitleStyle(20, QMargins(20, 20, 20, 20));
        PlayerControlBarOptions o;
        o.engine = engine.get();
        o.kind = kind;
        o.item = kind == ContentsType::movie ? std::shared_ptr<SharedItem>(ui->contentBloc()->state().movies[0])
                                             : ui->contentBloc()->state().channels[0];
        o.blocs = blocs();
        o.player = &locator<PlayerRepository>();
        o.pane = pane;
        auto* bar = new PlayerControlBar(std::move(o));
        pane->setControlLayer(bar);
        pane->show();
        const auto property = [this](const char* name) {
            // Reads the engine's own value, not what the pane believes it set. mpv hands out a
            // string that must be freed with its own free; a property that cannot be read gives
            // -1, which matches none of the expected values.
            char* v = mpvLibrary()->get_property_string(engine->handle(), name);
            const int n = v ? std::atoi(v) : -1;
            mpvLibrary()->free(v);
            return n;
        };
        // 100 is the lowest place, where the line sits while no overlay shows.
        QCOMPARE(property("sub-pos"), 100);
        QCOMPARE(property("sub-margin-y"), 20);
        hover(bar);
        QVERIFY(bar->overlayVisible());
        auto* panel = bar->findChild<QWidget*>(QStringLiteral("bottomPanel"));
        // Measured from the laid-out panel, because its height differs between a movie and a
        // channel.
        const int panelTop = panel->mapTo(bar, QPoint(0, 0)).y();
        // Makes sure the layout has happened and is plausible: the panel begins in the lower half
        // and is more than 100 high. Otherwise the two checks below could pass on a meaningless
        // number.
        QVERIFY(panelTop > 360 && panelTop < 720 - 100);
        // The line moves up by a share of the height above the margin.
        const int up = 100 - property("sub-pos");
        // Together the two checks ask for the smallest whole percentage that clears the panel.
        // With a panel top of 570, 150 pixels of the 700 above the margin are needed: 22 % gives
        // 154 and is enough, 21 % gives only 147, so sub-pos would be 78.
        QVERIFY2(up * (720 - 20) >= (720 - panelTop) * 100, "the subtitles stay under the panel");
        QVERIFY2((up - 1) * (720 - 20) < (720 - panelTop) * 100, "the subtitles go up too far");
        bar->hideOverlay();
        QCOMPARE(property("sub-pos"), 100);
    }

    // The volume buttons keep 0…200; the slider shows volume ÷ 200 and sets
    // 200 × its value.
    void volumeColumn_data() {
        QTest::addColumn<double>("from");
        QTest::addColumn<bool>("up");
        QTest::addColumn<double>("to");
        QTest::newRow("up at 200 does nothing") << 200.0 << true << 200.0;
        // The bound is tested before the step and the result is not cut off: 195 is below 200, so
        // a full step of 10 is taken.
        QTest::newRow("up at 195 gives 205") << 195.0 << true << 205.0;
        QTest::newRow("down at 0 does nothing") << 0.0 << false << 0.0;
        // Downwards the result is cut off: 5 - 10 would be negative and becomes 0.
        QTest::newRow("down at 5 goes to the floor") << 5.0 << false << 0.0;
        QTest::newRow("down at 100 gives 90") << 100.0 << false << 90.0;
    }
    void volumeColumn() {
        QFETCH(double, from);
        QFETCH(bool, up);
        QFETCH(double, to);
        PlayerControlBar* bar = makeBar(ContentsType::movie, nullptr);
        // The buttons belong to the overlay and can be clicked only while it shows.
        hover(bar);
        engine->setVolume(from);
        auto* button = bar->findChild<QAbstractButton*>(up ? QStringLiteral("volumeUp") : QStringLiteral("volumeDown"));
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(engine->volume(), to);
        auto* column = bar->findChild<PlayerVolumeColumn*>();
        // The slider ends at 200, so at a volume of 205 it stands at its last step; at 90 it
        // stands at 45 % of its steps.
        QCOMPARE(column->slider()->value(), int(qMin(to, 200.0) / 200 * PlayerVolumeColumn::sliderSteps));
        // The other direction: a quarter of the way is 0.25 × 200 = 50, and setting the slider
        // must reach the engine.
        column->slider()->setValue(PlayerVolumeColumn::sliderSteps / 4);
        QCOMPARE(engine->volume(), 50.0);
    }

    // A click seeks to its place; a drag seeks while it moves and where it is let go.
    void seekBarClickAndDrag() {
        QVERIFY(openPaused(movieUrl()));
        PlayerControlBar* bar = makeBar(ContentsType::movie, nullptr);
        hover(bar);
        auto* seek = bar->findChild<PlayerSeekBar*>();
        QVERIFY(seek && seek->isVisible() && seek->width() > 200);
        // The track is inset by 6 pixels at each end: 0 lies at x = 6 and 1 at width - 6. For a
        // width of 1012 the fraction 0.75 gives 6 + 750 = 756.
        const auto xAt = [seek](double f) { return qRound(6 + f * (seek->width() - 12)); };
        QTest::mouseClick(seek, Qt::LeftButton, {}, QPoint(xAt(0.75), 10));
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(engine->position() - 75 * kSecond) < kSecond, 10000);
        QTest::mousePress(seek, Qt::LeftButton, {}, QPoint(xAt(0.1), 10));
        // The pressed left button is named in the event's buttons, which makes this move a drag
        // and not a hover.
        QMouseEvent drag(QEvent::MouseMove, QPointF(xAt(0.3), 10), seek->mapToGlobal(QPointF(xAt(0.3), 10)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(seek, &drag);
        QVERIFY(seek->isDragging());
        // One percent of slack covers the rounding of the fraction to a whole pixel.
        QVERIFY(qAbs(seek->shownFraction() - 0.3) < 0.01);
        // The picture follows the drag, not only the release.
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(engine->position() - 30 * kSecond) < kSecond, 10000);
        // Let go at a place the drag never reported, so reaching second 40 proves that the release
        // seeks too.
        QTest::mouseRelease(seek, Qt::LeftButton, {}, QPoint(xAt(0.4), 10));
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(engine->position() - 40 * kSecond) < kSecond, 10000);
    }

    // Starting a bar marks its item watched; the episodes button is the
    // episode player's only.
    void startMarksWatched_data() {
        QTest::addColumn<ContentsType>("kind");
        QTest::newRow("movie") << ContentsType::movie;
        QTest::newRow("episode") << ContentsType::episod;
        QTest::newRow("channel") << ContentsType::channel;
    }
    void startMarksWatched() {
        QFETCH(ContentsType, kind);
        std::shared_ptr<SharedItem> item;
        QString stored;
        if (kind == ContentsType::episod) {
            item = episode(1);
            // Episodes are stored as series id, a dash and episode id; movies and channels by
            // their id alone.
            stored = QStringLiteral("7-101");
        } else {
            // The explicit type gives both branches of the choice a common one, since movies and
            // channels are held by pointers to different classes.
            item = kind == ContentsType::movie ? std::shared_ptr<SharedItem>(ui->contentBloc()->state().movies[0])
                                               : ui->contentBloc()->state().channels[0];
            stored = item->id;
        }
        PlayerControlBar* bar = makeBar(kind, item);
        // Making the bar is all it takes, and playback is not started here. The mark is written a
        // little later, hence the wait.
        QTRY_VERIFY(locator<StorageRepository>().getWatchedContents(kind).contains(stored));
        if (kind == ContentsType::episod) // the first episode of a series marks the series
            QTRY_VERIFY(locator<StorageRepository>().getWatchedContents(ContentsType::series).contains("7"));
        hover(bar);
        auto* episodes = bar->findChild<QAbstractButton*>(QStringLiteral("episodes"));
        QCOMPARE(episodes != nullptr, kind == ContentsType::episod);
        // A channel has no title line: its name and programmes are in the ChannelInfoView, which
        // in turn only a channel's bar contains.
        QCOMPARE(bar->title(), kind == ContentsType::channel ? QString() : item->title.toString());
        QCOMPARE(bar->findChild<ChannelInfoView*>() != nullptr, kind == ContentsType::channel);
    }

    // The channel block's current and next programme.
    void channelProgrammes() {
        const QDateTime now = QDateTime::currentDateTime();
        auto channel = ui->contentBloc()->state().channels[0];
        ContentState state;
        using Pair = std::pair<ProgramPtr, ProgramPtr>;
        // With no current programme both halves are null, not just the second.
        QCOMPARE(ChannelInfoView::currentAndNext(ContentsType::channel, *channel, state), Pair());
        // The two programmes meet at now + 600 seconds, so "b" is the one that follows "a" in the
        // list.
        const ProgramList list{program("a", now.addSecs(-600), now.addSecs(600)),
                               program("b", now.addSecs(600), now.addSecs(1200))};
        channel->programs = list;
        channel->currentProgram = list[0];
        QCOMPARE(ChannelInfoView::currentAndNext(ContentsType::channel, *channel, state), Pair(list[0], list[1]));
        channel->currentProgram = list[1]; // the last one: no next line
        QCOMPARE(ChannelInfoView::currentAndNext(ContentsType::channel, *channel, state), Pair(list[1], nullptr));
        // Catch-up reads the catalogue's selected programme.
        state.programs = list;
        state.selectedProgramIndex = 0;
        QCOMPARE(ChannelInfoView::currentAndNext(ContentsType::program, *channel, state), Pair(list[0], list[1]));
        // An index past the end of the two programmes gives an empty pair and no access outside
        // the list.
        state.selectedProgramIndex = 5;
        QCOMPARE(ChannelInfoView::currentAndNext(ContentsType::program, *channel, state), Pair());
        QCOMPARE(ProgramInfo::titleText(*list[0]), QStringLiteral("a"));
        // A copy, so that the programme in the list keeps its title. The space and the exclamation
        // mark cannot occur in base64, so the text is shown as it stands.
        ProgramModel notBase64 = *list[0];
        notBase64.title = QStringLiteral("News at 9!");
        QCOMPARE(ProgramInfo::titleText(notBase64), QStringLiteral("News at 9!"));
    }

    void liveBadge_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("stop");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("live");
        const QDate today = QDate::currentDate();
        // All times are counted from today's midnight and `now` is passed in, so the result does
        // not depend on the hour at which the test runs.
        const QDateTime midnight(today, QTime(0, 0));
        QTest::newRow("running today") << midnight.addSecs(3600) << midnight.addSecs(7200) << midnight.addSecs(5400)
                                       << true;
        // Running at that moment, but begun on the day before: the badge asks for a start on the
        // same day as well.
        QTest::newRow("started yesterday 23:30, now 00:30")
            << midnight.addSecs(-1800) << midnight.addSecs(3600) << midnight.addSecs(1800) << false;
        QTest::newRow("not started") << midnight.addSecs(7200) << midnight.addSecs(9000) << midnight.addSecs(3600)
                                     << false;
        // `now` equals the stop time, which no longer counts as running.
        QTest::newRow("over") << midnight.addSecs(600) << midnight.addSecs(1200) << midnight.addSecs(1200) << false;
    }
    void liveBadge() {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, stop);
        QFETCH(QDateTime, now);
        QFETCH(bool, live);
        QCOMPARE(ProgramInfo::isLive(*program("p", start, stop), now), live);
    }

    // ---- track pickers ----------------------------------------------------

    // The test movie's eng/fre tracks give AUTO, OFF, ENG, FRE in a dialog
    // 400 high; the confirmed row is selected on the engine.
    void pickers_data() {
        QTest::addColumn<bool>("subtitles");
        QTest::newRow("subtitles") << true;
        QTest::newRow("audio") << false;
    }
    void pickers() {
        QFETCH(bool, subtitles);
        QVERIFY(openPaused(movieUrl()));
        PlayerControlBar* bar = makeBar(ContentsType::movie, nullptr);
        hover(bar);
        QTest::mouseClick(bar->findChild<QAbstractButton*>(subtitles ? "subtitles" : "audioTrack"), Qt::LeftButton);
        auto* picker = window->findChild<SetSubtitleWidget*>();
        QVERIFY(picker);
        QWidget* dialog = window->findChild<QWidget*>(QStringLiteral("lightDialog"));
        // The height is that of the dialog around the picker, which is why it is looked up in the
        // window by name.
        QCOMPARE(dialog->height(), 400);
        QStringList captions;
        for (CheckItem* row : picker->rows())
            captions << row->title();
        QCOMPARE(captions, QStringList({"AUTO", "OFF", "ENG", "FRE"}));
        QVERIFY(picker->rows()[0]->isChecked()); // "auto" is current at first
        // Row 3 is FRE. A click only moves the check mark within the dialog; the engine is asked
        // to switch when OK is pressed.
        QTest::mouseClick(picker->rows()[3], Qt::LeftButton);
        QVERIFY(picker->rows()[3]->isChecked() && !picker->rows()[0]->isChecked());
        QCOMPARE(subtitles ? engine->currentSubtitleTrack().id : engine->currentAudioTrack().id,
                 QStringLiteral("auto")); // nothing applied before OK
        QTest::mouseClick(picker->findChild<NormalBtn*>(QStringLiteral("okButton")), Qt::LeftButton);
        // From here the language is compared and not the id, as the id of a real track is the
        // engine's own number.
        QTRY_COMPARE(subtitles ? engine->currentSubtitleTrack().language : engine->currentAudioTrack().language,
                     QStringLiteral("fre"));
        // The picker has to be gone, or the next search could find the old one in place of the
        // new.
        QTRY_VERIFY(!window->findChild<SetSubtitleWidget*>());

        // Cancel changes nothing.
        QTest::mouseClick(bar->findChild<QAbstractButton*>(subtitles ? "subtitles" : "audioTrack"), Qt::LeftButton);
        picker = window->findChild<SetSubtitleWidget*>();
        QVERIFY(picker);
        // A picker opened again starts from the track in use, no longer from "auto".
        QVERIFY(picker->rows()[3]->isChecked());
        QTest::mouseClick(picker->rows()[2], Qt::LeftButton);
        QTest::mouseClick(picker->findChild<NormalBtn*>(QStringLiteral("cancelButton")), Qt::LeftButton);
        QTRY_VERIFY(!window->findChild<SetSubtitleWidget*>());
        // Leaves time for a track change that should not come, so the check does not pass merely
        // by being early.
        QTest::qWait(200);
        QCOMPARE(subtitles ? engine->currentSubtitleTrack().language : engine->currentAudioTrack().language,
                 QStringLiteral("fre"));
    }

    // Nothing but "auto" and "no": a toast, no dialog.
    void noSubtitlesToast() {
        // The series media has no subtitle tracks of its own, so the list would hold nothing
        // beyond the two fixed entries.
        QVERIFY(openPaused(media(QStringLiteral("series"), episodeId(), "mkv")));
        PlayerControlBar* bar = makeBar(ContentsType::episod, episode(1));
        hover(bar);
        QTest::mouseClick(bar->findChild<QAbstractButton*>("subtitles"), Qt::LeftButton);
        QTRY_VERIFY(shownToast(window.get()));
        QCOMPARE(shownToast(window.get())->text(), QStringLiteral("No Subtitles exists"));
        QVERIFY(!window->findChild<SetSubtitleWidget*>());
    }

    // A long list opens scrolled so that the chosen row is fourth from the top.
    void longPickerScrolls() {
        QStringList captions;
        for (int i = 0; i < 14; ++i)
            captions << QStringLiteral("L%1").arg(i);
        // Fourteen rows with row 9 chosen, far enough down that the list has to scroll in a dialog
        // 600 high.
        auto* picker = new SetSubtitleWidget(captions, 9);
        DialogVeil* veil = UiUtil::showAlertDialog(picker, window.get(), 600, QStringLiteral("Subtitle"));
        QVERIFY(veil);
        // Three rows stay above the chosen one: 9 - 3 = 6, so rows 6, 7 and 8 come before it.
        QCOMPARE(picker->firstScrollTarget(), 6);
        QScrollBar* bar = picker->list()->verticalScrollBar();
        // A list cannot scroll beyond its end, so the expected value is the smaller of row 6's
        // place and the bar's maximum.
        QTRY_COMPARE(bar->value(), qMin(picker->rows()[6]->y(), bar->maximum()));
        // Shows that there was something to scroll; with a list that fits, the line before would
        // hold with 0 on both sides.
        QVERIFY(bar->value() > 0);
        veil->dismiss();
    }

    // ---- episode strip ----------------------------------------------------

    void strip_data() {
        QTest::addColumn<int>("playing");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("firstRow"); // the row at the start once scrolling settles
        // Indexes count from 0, so 7 is the 8th card. Two cards are kept before the highlighted
        // one: the first row is index - 2, held between 0 and 5 for 12 cards of which 7 fit.
        QTest::newRow("opened at the 8th starts at the 6th") << 7 << QList<int>{} << 7 << 5;
        QTest::newRow("right from 3 highlights 4, 2 first") << 3 << QList<int>{Qt::Key_Right} << 4 << 2;
        // The list cannot scroll past its end: 12 cards, the last 7 in sight.
        QTest::newRow("right on the last does nothing") << 11 << QList<int>{Qt::Key_Right} << 11 << 5;
        QTest::newRow("left on the first does nothing") << 0 << QList<int>{Qt::Key_Left} << 0 << 0;
        QTest::newRow("left from 5") << 5 << QList<int>{Qt::Key_Left} << 4 << 2;
    }
    void strip() {
        QFETCH(int, playing);
        QFETCH(QList<int>, keys);
        QFETCH(int, index);
        QFETCH(int, firstRow);
        loadM3uSeason(12);
        // The strip takes its starting index from the episode state, so the episode has to be
        // selected before the strip is made.
        QCoro::waitFor(episods->add(SelectEpisod{false, playing}));
        // Collects what the strip hands to its closing callback: an index for a choice, -1 for
        // none.
        QList<int> closed;
        auto* strip = new PlayerEpisodList(
            episods.get(), [&closed](int i) { closed << i; }, window.get());
        strip->setGeometry(0, 720 - strip->height(), 1280, strip->height());
        strip->show();
        QTRY_COMPARE(strip->index(), playing);
        QVERIFY(strip->hasFocus());
        for (int key : keys)
            QTest::keyClick(strip, Qt::Key(key));
        QCOMPARE(strip->index(), index);
        // Waits because scrolling takes time, while the index changes with the key itself.
        QTRY_COMPARE(strip->firstVisibleRow(), firstRow);
        QTest::keyClick(strip, Qt::Key_Return);
        // Comparing the whole list also shows that the strip reported just once.
        QCOMPARE(closed, QList<int>{index});
    }

    // A click chooses; Escape, the close button and Enter with nothing
    // highlighted close without a choice.
    void stripCloses() {
        loadM3uSeason(4);
        QList<int> closed;
        // Each way of closing gets a fresh strip, and all of them report into the same list, so
        // its order follows the steps below.
        const auto make = [&] {
            auto* s = new PlayerEpisodList(
                episods.get(), [&closed](int i) { closed << i; }, window.get());
            s->setGeometry(0, 480, 1280, s->height());
            s->show();
            return s;
        };
        PlayerEpisodList* s = make(); // nothing selected in the state: index -1
        QTRY_VERIFY(s->hasFocus());
        QCOMPARE(s->index(), -1);
        // With nothing highlighted Enter has no episode to give and reports -1, like Escape.
        QTest::keyClick(s, Qt::Key_Return);
        s = make();
        QTest::keyClick(s, Qt::Key_Escape);
        s = make();
        QTest::mouseClick(s->findChild<QAbstractButton*>(QStringLiteral("closeEpisods")), Qt::LeftButton);
        s = make();
        // Lets the view lay out its cards first; the rectangle asked for next depends on that.
        QTest::qWait(50);
        // Row 2, counted from 0. The rectangle is in the viewport's coordinates, so the click goes
        // to the viewport and not to the view.
        const QRect second = s->view()->visualRect(s->model()->index(2, 0));
        QTest::mouseClick(s->view()->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(closed, QList<int>({-1, -1, -1, 2}));
        QCOMPARE(s->index(), 2);
    }

    void stripSizes_data() {
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<int>("height");
        QTest::newRow("720 high") << 720 << QSize(190, 120) << 240;
        // One pixel above 720 is enough for the larger form: wider and higher cards and a strip of
        // 260 instead of 240.
        QTest::newRow("721 high") << 721 << QSize(210, 190) << 260;
    }
    void stripSizes() {
        QFETCH(int, windowHeight);
        QFETCH(QSize, box);
        QFETCH(int, height);
        loadM3uSeason(3);
        // The size has to be set before the strip is made, because the height is read right after
        // construction, before the strip is shown.
        window->resize(1280, windowHeight);
        auto* s = new PlayerEpisodList(
            episods.get(), [](int) {}, window.get());
        QCOMPARE(s->height(), height);
        QCOMPARE(PlayerEpisodItem::boxSize(s->isLarge()), box);
        s->setGeometry(0, windowHeight - height, 1280, height);
        s->show();
        const QRect first = s->view()->visualRect(s->model()->index(0, 0));
        // Each card's cell is its box plus a margin at the left and the right, with nothing added
        // to the height.
        QCOMPARE(first.size(), box + QSize(2 * PlayerEpisodItem::sideMargin, 0));
    }

private:
    QString episodeId() {
        // The dev panel serves episode.mkv for any of its episode ids.
        const auto details = QCoro::waitFor(
            locator<ContentRepository>().getDetails(ContentsType::series, ui->contentBloc()->state().series[0]->id));
        // Also fills the shared episode state as a side effect, and waits for it, since the next
        // line reads it.
        QCoro::waitFor(episods->add(LoadEpisods{ui->contentBloc()->state().series[0], details}));
        // value(0) gives a null pointer for an empty list, so a series without episodes ends in an
        // empty string.
        return episods->state().episods.value(0) ? episods->state().episods[0]->id.toString() : QString();
    }
    // An M3U series of one season with n episodes (no panel needed).
    void loadM3uSeason(int n) {
        // Nothing is selected in the season afterwards: stripCloses relies on that for its index
        // of -1, and strip selects an episode itself.
        useM3u(true);
        auto show =
            std::make_shared<ContentModel>(QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("Show"), QString(),
                                           QString(), QString(), QString(), QString(), QString(), false, false, 0.0);
        // The constructor is not told the kind, so the show is marked as a series here.
        show->contentKind = ContentsType::series;
        EpisodList list;
        // Ids run from "100" for the first episode, so the place in the list and the n of
        // episode() are the same.
        for (int i = 0; i < n; ++i)
            list << episode(i);
        show->m3uSeasons = std::make_shared<const M3uSeasons>(
            M3uSeasons{SeasonList{std::make_shared<SeasonModel>(QStringLiteral("Season 1"), QString(),
                                                                QStringLiteral("1"), QString())},
                       list});
        // The details are empty because the seasons and episodes come with the show itself, in
        // m3uSeasons.
        QCoro::waitFor(episods->add(LoadEpisods{show, {}}));
        QCOMPARE(episods->state().episods.size(), n);
    }
};

// Provides a main with a QApplication, which widgets need, and runs each private slot between init
// and cleanup. The class is defined in a source file, so its moc output has to be included after
// it.
QTEST_MAIN(TestPlayerWidgets)
#include "test_player_widgets.moc"
