// The app root's screens offscreen: the splash on a new installation (portal
// down: the toast, and the splash stays), the home menu's looks, its
// one-screen-at-a-time guard, the selected mark and the large layout.

#include "core/app_values.h"
#include "core/portal_config.h"
#include "focus_walk.h"
#include "test_env.h"
#include "ui/app_colors.h"
#include "ui/navigator.h"
#include "ui/ui_resources.h"
#include "ui/ui_util.h"
#include "views/app/app_root.h"
#include "views/home/home_icon_btn.h"
#include "views/home/home_screen.h"
#include "views/splash/splash_screen.h"

#include <QApplication>
#include <QTest>
#include <memory>

// Runs the whole app root against a portal that refuses connections and reads the results from its
// widgets. Each test builds an AppRoot of fixed size, either started from the splash or taken
// straight to the home screen by openHome, then drives it with keys, the pointer or pressMenu and
// checks focus, sizes and the navigator's depth. The MAC address and device key are globals shared
// by the tests, so init clears them and openHome fills them in before the root is built.
class TestHomeScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initUiResources(); }
    // Qt Test calls this before every test function and again for every data row, so no row sees
    // another's window or settings.
    void init() {
        env_ = std::make_unique<TestEnv>();
        // Nothing listens on port 1: the portal is down.
        setPortalBaseUrls({QStringLiteral("http://127.0.0.1:1/api/")});
        macAddress.clear();
        deviceKey.clear();
    }
    // The widgets go first, while the portal configuration and the environment they were built on
    // still exist.
    void cleanup() {
        root_.reset();
        resetPortalConfig();
        env_.reset();
    }

    void splashOnNewInstallationWithPortalDown() {
        root_ = makeRoot(720);
        root_->start();
        auto* splash = qobject_cast<SplashScreen*>(root_->navigator()->top());
        QVERIFY(splash);
        // init left both globals empty, so nothing follows either label.
        QCOMPARE(splash->macText(), QStringLiteral("Mac Address: "));
        QCOMPARE(splash->keyText(), QStringLiteral("Device Key: "));
        QTRY_VERIFY_WITH_TIMEOUT(findToast(QStringLiteral("Failed to connect server")), 5000);
        // Gives a late retry or a change of screen time to happen before the top screen is checked
        // again.
        QTest::qWait(300);
        QCOMPARE(root_->navigator()->top(), splash); // no retry, no home
    }

    void menuTitlesAndHoverLooks() {
        HomeScreen* home = openHome(720);
        const QStringList titles = {"Home", "Live TV", "Movies", "Series", "Change Playlist", "Settings"};
        QCOMPARE(home->menuItems().size(), 6);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(home->menuItems()[i]->title(), titles[i]);
        // -1 means no entry has been chosen yet; the focus still starts on entry 0, so focus and
        // selection are separate states.
        QCOMPARE(home->selectedMenuIndex(), -1);

        // The focus starts on the selected entry (Home until another is
        // chosen): the highlight is its hover look.
        QTRY_VERIFY(home->menuItems()[0]->hasFocus());
        QVERIFY(home->menuItems()[0]->hovered());
        HomeIconBtn* item = home->menuItems()[2];
        QCOMPARE(item->targetIconHeight(), 35);
        QCOMPARE(item->targetTitleSize(), 20);
        // The pointer moving onto an entry moves the highlight there.
        QTest::mouseMove(item, QPoint(20, 20));
        QVERIFY(item->hasFocus());
        QVERIFY(!home->menuItems()[0]->hovered());
        QCOMPARE(item->targetIconHeight(), 40);
        QCOMPARE(item->targetTitleSize(), 22);
        // The target values change at once with the hover, but the painted fill takes time to
        // reach its colour, so it is polled for up to a second.
        QTRY_COMPARE_WITH_TIMEOUT(item->currentFill().rgba(), AppColors::orange.rgba(), 1000);
        // The keys go on from there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(home->menuItems()[3]->hasFocus());
        QCOMPARE(item->targetIconHeight(), 35);
        QTRY_COMPARE_WITH_TIMEOUT(item->currentFill().rgba(), item->targetFill().rgba(), 1000);
    }

    // The home screen by keys: the menu column, into the pane and back to
    // the selected entry; never onto anything hidden or disabled.
    void walkByKeys_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("focused");
        using K = QList<int>;
        QTest::newRow("start on the selected entry") << K{} << "homeMenuItem0";
        QTest::newRow("down the menu") << K{Qt::Key_Down, Qt::Key_Down} << "homeMenuItem2";
        QTest::newRow("nothing above the first entry") << K{Qt::Key_Up} << "homeMenuItem0";
        QTest::newRow("the last entry holds")
            << K{Qt::Key_End, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}
            << "homeMenuItem5";
        QTest::newRow("right into the pane") << K{Qt::Key_Right} << "latestKind0";
        QTest::newRow("along the pane's buttons") << K{Qt::Key_Right, Qt::Key_Right} << "latestKind1";
        // Down twice moves only the focus, to entry 2; the selection is still Home, so Left from
        // the pane lands on entry 0 and not where Right was pressed.
        QTest::newRow("back left to the selected entry")
            << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Left} << "homeMenuItem0";
    }
    void walkByKeys() {
        QFETCH(QList<int>, keys);
        QFETCH(QString, focused);
        HomeScreen* home = openHome(720);
        // A widget has the keyboard focus only while its window is the active one.
        QApplication::setActiveWindow(root_.get());
        QTRY_COMPARE(focusName(home), QStringLiteral("homeMenuItem0"));
        // An empty answer means that the walk broke no rule on the way; the test then needs only
        // the final focus.
        const QString broken = pressAll(home, keys);
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
        QCOMPARE(focusName(home), focused);
    }

    void oneScreenAtATime_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("live tv") << 1;
        QTest::newRow("movies") << 2;
        QTest::newRow("series") << 3;
    }
    void oneScreenAtATime() {
        QFETCH(int, index);
        HomeScreen* home = openHome(720);
        Navigator* nav = root_->navigator();
        QTest::mouseClick(home->menuItems()[index], Qt::LeftButton);
        // Calls the handler directly because the opened screen now covers the menu. Without the
        // guard the depth would become 3.
        home->pressMenu(index); // a second press while it is open
        QCOMPARE(nav->depth(), 2);
        QVERIFY(!home->canNavigate());
        // Entries 1 to 3 open a screen over the home screen and so never become the selected one.
        QCOMPARE(home->selectedMenuIndex(), -1);
        // Closing the screen must release the guard at once: the next press has to bring the depth
        // from 1 back to 2.
        nav->pop();
        QVERIFY(home->canNavigate());
        home->pressMenu(index);
        QCOMPARE(nav->depth(), 2);
        // Escape closes the opened screen as well.
        QTest::keyClick(nav->top(), Qt::Key_Escape);
        QCOMPARE(nav->depth(), 1);
        QVERIFY(home->canNavigate());
    }

    void selectedMarkStaysWhenAScreenOpens() {
        HomeScreen* home = openHome(720);
        QWidget* firstPane = home->contentPane();
        // Entry 4 swaps the content pane in place and takes the mark, unlike entry 1 below, which
        // opens a screen and leaves the mark alone.
        home->pressMenu(4);
        QCOMPARE(home->selectedMenuIndex(), 4);
        QVERIFY(home->menuItems()[4]->selected());
        QVERIFY(home->contentPane() != firstPane);
        home->pressMenu(1);
        QCOMPARE(home->selectedMenuIndex(), 4);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(home->menuItems()[i]->selected(), i == 4);
    }

    // The two rows sit on either side of the switch: 720 is the last height with the small layout,
    // 721 already gets the large one.
    void layoutSizes_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<int>("titleSize");
        QTest::newRow("720") << 720 << QSize(350, 490) << 20;
        QTest::newRow("721") << 721 << QSize(400, 530) << 23;
    }
    void layoutSizes() {
        QFETCH(int, height);
        QFETCH(QSize, panel);
        QFETCH(int, titleSize);
        HomeScreen* home = openHome(height);
        QCOMPARE(home->menuPanel()->size(), panel);
        // The entry holding the highlight is drawn 2 larger, so at 720 it expects 22 and the
        // others 20.
        for (HomeIconBtn* item : home->menuItems())
            QCOMPARE(item->targetTitleSize(), titleSize + (item->hovered() ? 2 : 0));
        // Everything fits in the window.
        const QRect panelInWindow(home->menuPanel()->mapTo(root_.get(), QPoint(0, 0)), home->menuPanel()->size());
        QVERIFY(root_->rect().contains(panelInWindow));
        QVERIFY(root_->height() - panelInWindow.bottom() >= 30);
        // The content pane takes the rest of the width: 20 after the menu,
        // up to the window's right edge.
        auto* pane = home->findChild<QWidget*>(QStringLiteral("homeContentPane"));
        QVERIFY(pane);
        // With the root 1280 wide this gives 1280 - 350 - 20 = 910 in the small layout and 1280 -
        // 400 - 20 = 860 in the large one.
        QCOMPARE(pane->width(), root_->width() - panel.width() - 20);
        // x = width() is one past the pane's last pixel, so it equals the root's width when the
        // pane reaches the edge.
        QCOMPARE(pane->mapTo(root_.get(), QPoint(pane->width(), 0)).x(), root_->width());
    }

private:
    // The caller must keep the returned root in root_, which findToast and cleanup use.
    std::unique_ptr<AppRoot> makeRoot(int height) {
        auto root = std::make_unique<AppRoot>();
        root->setFixedSize(1280, height);
        root->show();
        return root;
    }
    HomeScreen* openHome(int height) {
        macAddress = QStringLiteral("00:1A:2B:3C:4D:5E");
        deviceKey = QStringLiteral("123456");
        root_ = makeRoot(height);
        root_->openHomeScreen();
        auto* home = qobject_cast<HomeScreen*>(root_->navigator()->top());
        // QVERIFY returns without a value when it fails, which a function returning a pointer
        // can't do; the lambda gives it a void function to leave. The failure is recorded and
        // openHome carries on.
        [&] { QVERIFY(home); }();
        // Handles the pending events, such as layout requests, before a test reads sizes or focus.
        QApplication::processEvents();
        return home;
    }
    // Searches the root's whole widget tree for an exact match; null while there is none, which
    // lets the splash test poll it.
    Toast* findToast(const QString& text) const {
        for (Toast* t : root_->findChildren<Toast*>())
            if (t->text() == text) return t;
        return nullptr;
    }

    std::unique_ptr<TestEnv> env_;
    std::unique_ptr<AppRoot> root_;
};

QTEST_MAIN(TestHomeScreen)
#include "test_home_screen.moc"
