// Channel changes in full-screen live TV, in a real window under Xvfb against
// ilo-devserver: quick next / previous zaps one after the other, each of
// which must end in a moving picture on screen. Every zap builds a new
// full-screen view on the one engine while the next stream is opening: the
// picture must never be lost in that hand-over.

#include "app_window.h"
#include "blocs/content/content_bloc.h"
#include "player/player_engine.h"
#include "ui/navigator.h"
#include "ui/ui_resources.h"
#include "video/video_pane.h"
#include "video/video_view.h"
#include "views/app/app_root.h"
#include "views/channels/channel_list_model.h"
#include "views/channels/channel_player.h"
#include "views/channels/channels_screen.h"
#include "views/common/player_control_bar.h"
#include "views/home/home_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {
int distinctColours(const QImage& img) {
    QSet<QRgb> seen;
    for (int y = 0; y < img.height(); y += 8)
        for (int x = 0; x < img.width(); x += 8)
            seen.insert(img.pixel(x, y));
    return int(seen.size());
}

QImage screenShot() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

void keep(const QImage& img, const QString& name) {
    QStringList dirs{QDir::currentPath() + QStringLiteral("/e2e-shots")};
    if (qEnvironmentVariableIsSet("ILO_SHOTS_DIR")) dirs << qEnvironmentVariable("ILO_SHOTS_DIR");
    for (const QString& dir : dirs) {
        QDir().mkpath(dir);
        img.save(dir + QLatin1Char('/') + name);
    }
}
} // namespace

class TestChannelZap : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initUiResources(); }

    void everyZapShowsAPicture() {
        auto app = startedApp();
        QVERIFY(app);
        AppRoot* root = app->root.get();
        qobject_cast<HomeScreen*>(root->navigator()->top())->pressMenu(1); // Live TV
        auto* screen = qobject_cast<ChannelsScreen*>(root->navigator()->top());
        QVERIFY(screen);
        QTRY_VERIFY_WITH_TIMEOUT(screen->engine()->playing(), 15000);
        screen->selectChannel(0);
        screen->enterFullScreen();
        QTRY_VERIFY(screen->fullScreenPlayer() && screen->fullScreenPlayer()->isVisible());
        PlayerEngine* engine = screen->engine();
        const int channels = screen->channelModel()->rowCount();
        QVERIFY2(channels >= 4, "too few channels in the first category to zap through");

        // Forward to the end of the category, back to its start, and again:
        // each zap as soon as the previous channel shows its picture.
        QStringList failures;
        bool forward = true;
        for (int zap = 0; zap < 28; ++zap) {
            const int at = root->contentBloc()->state().selectedChannelIndex;
            if (forward && at + 1 >= channels) forward = false;
            if (!forward && at <= 0) forward = true;
            ChannelPlayer* before = screen->fullScreenPlayer();
            const QString opened = engine->openedAddresses().value(0);
            auto* skip = before->controlBar()->findChild<QAbstractButton*>(
                forward ? QStringLiteral("next") : QStringLiteral("previous"));
            QVERIFY(skip);
            QSignalSpy restarted(engine, &PlayerEngine::playbackRestarted);
            skip->click();
            QTRY_VERIFY(engine->openedAddresses().value(0) != opened);
            const QString address = engine->openedAddresses().value(0);
            VideoView* view = screen->fullScreenPlayer()->videoPane()->videoView();
            QVERIFY(view);
            QTRY_VERIFY_WITH_TIMEOUT(!restarted.isEmpty() || engine->isError(), 15000);
            QVERIFY2(!engine->isError(), qPrintable(engine->errorMessage()));
            // A moving picture: new frames drawn into the new view, and more
            // than a few colours in the window.
            const quint64 frames = view->framesRendered();
            QElapsedTimer wait;
            wait.start();
            while (wait.elapsed() < 4000 && view->framesRendered() < frames + 3) QTest::qWait(20);
            const bool moving = view->framesRendered() >= frames + 3;
            const QImage shot = screenShot();
            if (!moving || distinctColours(shot) < 20) {
                failures << QStringLiteral("zap %1 (%2): %3 new frames, %4 colours")
                                .arg(zap)
                                .arg(address)
                                .arg(view->framesRendered() - frames)
                                .arg(distinctColours(shot));
                keep(shot, QStringLiteral("zap-%1-no-picture.png").arg(zap));
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1String("; "))));
        app.reset();
    }
};

QTEST_MAIN(TestChannelZap)
#include "test_channel_zap.moc"
