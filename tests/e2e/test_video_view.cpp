// The real video view in a real window (Xvfb + llvmpipe): the picture drawn
// letterboxed on black with a widget layer over it, the view torn down and
// rebuilt on a live engine, the full-screen form.

#include "player_test_movie.h"
#include "screen_shots.h"
#include "test_env.h"

#include "player/player_engine.h"
#include "video/video_pane.h"
#include "video/video_view.h"

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {
PlayerEngine::Config windowed() { return {PlayerEngine::VideoOutput::Render, false, false}; }

bool isRed(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

// What the window shows on screen: the picture is a native window of its own,
// which QWidget::grab() does not see.
QImage onScreen(QWidget& window) { return window.screen()->grabWindow(window.winId()).toImage(); }
} // namespace

class TestVideoView : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env_;
    QTemporaryDir mediaDir_;
    QString movie_;

    // Starts `engine` on the movie and waits for pictures to flow.
    bool startPlaying(PlayerEngine& engine) {
        QSignalSpy restarted(&engine, &PlayerEngine::playbackRestarted);
        engine.open({movie_}, 0, PlayerEngine::AddressOrigin::commandLine);
        if (!restarted.wait(20000)) return false;
        QTest::qWait(600);
        return engine.playing();
    }

private Q_SLOTS:
    void initTestCase() {
        env_ = std::make_unique<TestEnv>();
        movie_ = makePlayerTestMovie(mediaDir_.path(), QStringLiteral("movie.mkv"), 30, QSize(320, 180), 25);
        QVERIFY(!movie_.isEmpty());
        QVERIFY(videoViewHasOpenGL());
    }
    void cleanupTestCase() { env_.reset(); }

    void pictureLetterboxedUnderLayer() {
        QWidget window;
        window.resize(640, 480); // 4:3 around a 16:9 picture: bars above and below
        PlayerEngine engine(windowed());
        auto* pane = createVideoView(&engine, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pane);
        QVERIFY(pane->videoView());

        auto* layer = new QWidget;
        auto* badge = new QWidget(layer);
        badge->setGeometry(300, 220, 40, 40); // over the middle of the picture
        badge->setStyleSheet(QStringLiteral("background: #FF0000;"));
        pane->setControlLayer(layer);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(startPlaying(engine));
        QVERIFY(pane->videoView()->isRendering());

        const QImage shot = onScreen(window);
        QVERIFY2(litShare(shot, QRect(0, 80, 640, 100)) > 0.5, "no picture in the video area");
        QVERIFY2(litShare(shot, QRect(0, 0, 640, 50)) < 0.02, "the bar above is not black");
        QVERIFY2(litShare(shot, QRect(0, 430, 640, 50)) < 0.02, "the bar below is not black");
        QVERIFY(isRed(shot.pixelColor(320, 240)));
    }

    // The live TV screen swaps its preview for a full-screen view on one
    // engine: the engine plays on without a view and the new view shows the
    // picture.
    void viewRebuiltOnSameEngine() {
        QWidget window;
        window.resize(480, 270);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        PlayerEngine engine(windowed());
        auto* first = createVideoView(&engine, &window);
        layout->addWidget(first);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(startPlaying(engine));

        // mpv's video output outlives the view: a stream opening meanwhile
        // finds it still there.
        delete first;
        QVERIFY(engine.hasRenderer());
        const qint64 at = engine.position();
        QTRY_VERIFY_WITH_TIMEOUT(engine.position() > at + 300000, 5000);
        QVERIFY(engine.playing());
        QCOMPARE(engine.openedAddresses(), QStringList{movie_});

        auto* second = createVideoView(&engine, &window);
        layout->addWidget(second);
        second->show();
        QTRY_VERIFY_WITH_TIMEOUT(second->videoView()->isRendering(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(litShare(onScreen(window), QRect(0, 0, 480, 270)) > 0.5, 10000);
        QVERIFY(engine.playing());
    }

    // A view that outlives its engine stays black and does not crash.
    void engineGoesFirst() {
        QWidget window;
        window.resize(320, 180);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* engine = new PlayerEngine(windowed());
        auto* pane = createVideoView(engine, &window);
        layout->addWidget(pane);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(startPlaying(*engine));
        delete engine;
        QVERIFY(!pane->videoView()->isRendering());
        pane->videoView()->update();
        QTRY_VERIFY_WITH_TIMEOUT(litShare(onScreen(window), QRect(0, 0, 320, 180)) < 0.02, 5000);
    }

    void fullScreenForm() {
        QWidget window;
        window.resize(640, 360);
        QPalette black = window.palette();
        black.setColor(QPalette::Window, Qt::black);
        window.setPalette(black);
        window.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(400, 0, 0, 200); // a small preview at the top right
        PlayerEngine engine(windowed());
        auto* pane = createVideoView(&engine, &window);
        layout->addWidget(pane);
        QSignalSpy changed(pane, &VideoPane::fullScreenChanged);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(startPlaying(engine));
        QVERIFY(litShare(onScreen(window), QRect(0, 200, 380, 150)) < 0.02);

        pane->setFullScreen(true);
        QCOMPARE(pane->stage()->geometry(), window.rect());
        QTRY_VERIFY_WITH_TIMEOUT(litShare(onScreen(window), QRect(0, 200, 380, 150)) > 0.5, 5000);
        window.resize(800, 450);
        QTRY_COMPARE(pane->stage()->geometry(), window.rect());

        pane->setFullScreen(false);
        QCOMPARE(pane->stage()->parentWidget(), pane);
        QCOMPARE(changed.count(), 2);
        QVERIFY(engine.playing());
        QVERIFY(pane->videoView()->isRendering());
    }
};

QTEST_MAIN(TestVideoView)
#include "test_video_view.moc"
