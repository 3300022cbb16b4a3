// The whole start in a real window under Xvfb against ilo-devserver: the
// splash with the (empty) stored device values, then the home screen with the
// device's values and the six menu items, on screen and not blank. The real
// ilo-player binary is started as well. With the portal down and nothing
// stored: the toast, and the splash stays.

#include "core/app_values.h"
#include "core/portal_config.h"
#include "devserver_fixture.h"
#include "screen_shots.h"
#include "test_env.h"
#include "ui/navigator.h"
#include "ui/ui_resources.h"
#include "ui/ui_util.h"
#include "views/app/app_root.h"
#include "views/home/home_icon_btn.h"
#include "views/home/home_screen.h"
#include "views/splash/splash_screen.h"

#include "storage/box_file.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace {
// Screenshots until one satisfies ready, for at most timeoutMs; the last one
// taken otherwise (the caller's check then fails on it).
QImage shotWhen(const std::function<bool(const QImage&)>& ready, int timeoutMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    QImage shot = screenShot();
    while (!ready(shot) && clock.elapsed() < timeoutMs) {
        QTest::qWait(50);
        shot = screenShot();
    }
    return shot;
}

// The screen once it has stopped changing (an animation over, a new pane
// painted): two shots in a row alike. With differentFrom set, only a
// picture other than that one counts.
QImage settledShot(const QImage& differentFrom = QImage(), int timeoutMs = 10000) {
    QImage previous;
    return shotWhen(
        [&](const QImage& shot) {
            const bool settled = shot == previous && shot != differentFrom;
            previous = shot;
            return settled;
        },
        timeoutMs);
}

bool colourful(const QImage& shot) { return distinctColours(shot) > 50; }
} // namespace

class TestAppStart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        initUiResources();
        appVersion = QStringLiteral("1.0.0");
    }
    void cleanup() {
        root_.reset();
        resetPortalConfig();
    }

    void splashThenHomeAgainstDevServer() {
        TestEnv env;
        QTemporaryDir serverData;
        auto server = startDevServer(serverData.path());
        QVERIFY(server);
        setPortalBaseUrls({server->portalApiUrl()});
        macAddress.clear();
        deviceKey.clear();

        root_ = std::make_unique<AppRoot>();
        root_->setUpWindow();
        QCOMPARE(root_->windowTitle(), QStringLiteral("Ilo Player v1.0.0"));
        root_->show();
        QVERIFY(QTest::qWaitForWindowExposed(root_.get()));
        QCOMPARE(root_->size(), QSize(1280, 720));
        root_->start();

        auto* splash = qobject_cast<SplashScreen*>(root_->navigator()->top());
        QVERIFY(splash);
        QCOMPARE(splash->macText(), QStringLiteral("Mac Address: "));
        QCOMPARE(splash->keyText(), QStringLiteral("Device Key: "));
        const QImage splashShot = shotWhen(colourful);
        splashShot.save(shotPath(QStringLiteral("splash.png")));
        QVERIFY(distinctColours(splashShot) > 50);

        // The selection opens the home screen five seconds after it started.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<HomeScreen*>(root_->navigator()->top()), 15000);
        auto* home = qobject_cast<HomeScreen*>(root_->navigator()->top());
        QCOMPARE(root_->navigator()->depth(), 1);
        QVERIFY(!macAddress.isEmpty());
        QVERIFY(!deviceKey.isEmpty());
        auto* mac = home->findChild<QLabel*>(QStringLiteral("homeMac"));
        auto* key = home->findChild<QLabel*>(QStringLiteral("homeKey"));
        QVERIFY(mac && key);
        QCOMPARE(mac->text(), QStringLiteral("Mac Address:  ") + macAddress);
        QCOMPARE(key->text(), QStringLiteral("Device Key:  ") + deviceKey);
        QCOMPARE(home->menuItems().size(), 6);
        for (HomeIconBtn* item : home->menuItems()) QVERIFY(item->isVisible());

        const QImage homeShot = shotWhen([&](const QImage& shot) { return colourful(shot) && shot != splashShot; });
        homeShot.save(shotPath(QStringLiteral("home.png")));
        QVERIFY(distinctColours(homeShot) > 50);
        QVERIFY(homeShot != splashShot);
    }

    // The window takes any size from its first one up (the large layout
    // above 720 in height), and F11 covers the screen and gives the window
    // its size back.
    void windowSizesAndFullScreen() {
        TestEnv env;
        root_ = std::make_unique<AppRoot>();
        root_->setUpWindow();
        root_->show();
        QVERIFY(QTest::qWaitForWindowExposed(root_.get()));
        QCOMPARE(root_->minimumSize(), QSize(1280, 720));
        QVERIFY(root_->maximumSize().width() >= 3840 && root_->maximumSize().height() >= 2160);
        root_->openHomeScreen();
        root_->resize(1600, 900);
        QTRY_COMPARE(root_->size(), QSize(1600, 900));
        QVERIFY(UiUtil::isFullScreen(root_.get()));
        // F11, wherever the focus is in the window.
        root_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(root_.get()));
        const auto f11 = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11); };
        f11();
        QVERIFY(root_->isFullScreen());
        QTRY_COMPARE(root_->geometry(), root_->screen()->geometry());
        f11();
        QVERIFY(!root_->isFullScreen());
        QTRY_COMPARE(root_->size(), QSize(1600, 900));
    }

    // The looks a person sees: each menu item hovered and selected, a toast,
    // both dialogs. The pictures land in e2e-shots/ for a look by eye.
    void menuStatesToastAndDialogsOnScreen() {
        TestEnv env;
        macAddress = QStringLiteral("00:1A:79:C4:5E:21");
        deviceKey = QStringLiteral("482913");
        root_ = std::make_unique<AppRoot>();
        root_->setUpWindow();
        root_->show();
        QVERIFY(QTest::qWaitForWindowExposed(root_.get()));
        root_->openHomeScreen();
        auto* home = qobject_cast<HomeScreen*>(root_->navigator()->top());
        QVERIFY(home);
        QImage previous = settledShot();
        QVERIFY(colourful(previous));
        // The selected entry starts with the focus, which is the hover look:
        // it is hovered last, coming from another entry.
        for (int i : {1, 2, 3, 4, 5, 0}) {
            HomeIconBtn* item = home->menuItems()[i];
            QTest::mouseMove(item, item->rect().center());
            QTRY_VERIFY(item->hovered());
            const QImage hovered = settledShot(previous); // the 200 ms animation over
            hovered.save(shotPath(QStringLiteral("home-hover-%1.png").arg(i)));
            QVERIFY(hovered != previous);
            previous = hovered;
        }
        QTest::mouseMove(root_.get(), QPoint(900, 650));
        for (int i : {0, 4, 5}) {
            home->pressMenu(i);
            settledShot().save(shotPath(QStringLiteral("home-selected-%1.png").arg(i)));
        }
        root_->showToast(QStringLiteral("Failed to connect server"));
        QTRY_VERIFY(root_->findChild<Toast*>() && root_->findChild<Toast*>()->isVisible());
        settledShot().save(shotPath(QStringLiteral("toast.png")));
        QTRY_VERIFY_WITH_TIMEOUT(!root_->findChild<Toast*>(), 3000);

        auto* darkContent = new QLabel(QStringLiteral("English\nFrançais\nEspañol"));
        darkContent->setStyleSheet(QStringLiteral("color: white; font-size: 18px;"));
        DialogVeil* dark = UiUtil::showAlertDialog1(darkContent, home, 300, QStringLiteral("Change Language"), 500);
        QTRY_VERIFY(darkContent->isVisible());
        settledShot().save(shotPath(QStringLiteral("dialog-dark.png")));
        dark->dismiss();
        auto* lightContent = new QLabel(QStringLiteral("No Subtitles exists"));
        lightContent->setAlignment(Qt::AlignCenter);
        DialogVeil* light = UiUtil::showAlertDialog(lightContent, home, 220, QStringLiteral("Subtitle"));
        // The white box is in the middle of the dimmed window.
        const QImage lightShot = shotWhen([](const QImage& shot) {
            return QColor(shot.pixel(640, 420)).lightness() == 255 && QColor(shot.pixel(100, 100)).lightness() < 60;
        });
        lightShot.save(shotPath(QStringLiteral("dialog-light.png")));
        QCOMPARE(QColor(lightShot.pixel(640, 420)).lightness(), 255);
        QVERIFY(QColor(lightShot.pixel(100, 100)).lightness() < 60);
        light->dismiss();
    }

    void portalDownNothingStored() {
        TestEnv env;
        setPortalBaseUrls({QStringLiteral("http://127.0.0.1:1/api/")});
        root_ = std::make_unique<AppRoot>();
        root_->setUpWindow();
        root_->show();
        QVERIFY(QTest::qWaitForWindowExposed(root_.get()));
        root_->start();
        QWidget* splash = root_->navigator()->top();
        QTRY_VERIFY_WITH_TIMEOUT(root_->findChild<Toast*>(), 5000);
        QCOMPARE(root_->findChild<Toast*>()->text(), QStringLiteral("Failed to connect server"));
        QVERIFY(root_->findChild<Toast*>()->isVisible());
        screenShot().save(shotPath(QStringLiteral("portal-down.png")));
        // The toast ends the start-up: once it is gone, nothing else has come.
        QTRY_VERIFY_WITH_TIMEOUT(!root_->findChild<Toast*>(), 5000);
        QCOMPARE(root_->navigator()->top(), splash);
        QVERIFY(qobject_cast<SplashScreen*>(splash));
    }

    void realPlayerBinaryReachesThePortal() {
        const QString player = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/ilo-player");
        if (!QFile::exists(player)) QSKIP("ilo-player is not built in this tree");
        QTemporaryDir serverData, home;
        auto server = startDevServer(serverData.path());
        QVERIFY(server);

        QProcess proc;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        proc.setProcessEnvironment(env);
        proc.setProcessChannelMode(QProcess::MergedChannels);
        proc.start(player, {QStringLiteral("--portal"), server->portalApiUrl(), QStringLiteral("--portal-site"),
                            server->webSiteUrl()});
        QVERIFY(proc.waitForStarted());

        // The device request reaches the portal, then the playlist's login.
        auto asked = [&](const QString& part) {
            for (const DevRequest& r : server->requests())
                if (r.path.contains(part)) return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(asked(QStringLiteral("playlist_info")), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(asked(QStringLiteral("player_api.php")), 15000);
        // Past the five-second wait the home screen is up, and its latest
        // pane asks for the posters it shows (the splash shows none).
        QTRY_VERIFY_WITH_TIMEOUT(asked(QStringLiteral("/images/")), 30000);
        QCOMPARE(proc.state(), QProcess::Running);
        const QImage shot = shotWhen(colourful);
        shot.save(shotPath(QStringLiteral("player-binary.png")));
        QVERIFY(distinctColours(shot) > 50);
        // The data directory lives where the player keeps it.
        QVERIFY(QDir(home.path() + QStringLiteral("/data/Ilo/ilo-player/localData")).exists());
        // SIGTERM ends the player like closing its window: a clean exit with
        // what it learnt from the portal on disk.
        proc.terminate();
        if (!proc.waitForFinished(10000)) proc.kill();
        QCOMPARE(proc.exitStatus(), QProcess::NormalExit);
        QCOMPARE(proc.exitCode(), 0);
        QHash<QString, QVariant> core;
        QString error;
        auto box = BoxFile::open(home.path() + QStringLiteral("/data/Ilo/ilo-player/localData"),
                                 QStringLiteral("hive-ilo-box.ilobox"), &core, &error);
        QVERIFY2(box, qPrintable(error));
        QCOMPARE(core.value(QStringLiteral("api-url")).toString(), server->portalApiUrl());
        QVERIFY(!core.value(QStringLiteral("mac-address")).toString().isEmpty());
        QVERIFY(!core.value(QStringLiteral("recent-playlist-id")).toString().isEmpty());
    }

private:
    std::unique_ptr<AppRoot> root_;
};

QTEST_MAIN(TestAppStart)
#include "test_app_start.moc"
