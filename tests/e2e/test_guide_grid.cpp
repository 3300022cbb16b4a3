// The TV guide grid in a real window under Xvfb against ilo-devserver's demo
// panel, by keys: home -> Live TV -> G opens the grid on the shown channel
// with the panel's full guide; the now-line is in view and the first
// channel's programme on air is tinted; Left reaches a past programme with
// an archive, OK plays it as catch-up (a picture where the grid was), Back
// returns to the grid, Down and Back to live TV, which shows the channel
// focused in the grid. Screenshots land in e2e-shots/ (and ILO_SHOTS_DIR);
// on a screen of 1920 x 1080 or more the grid is shot at that size too.

#include "app_window.h"
#include "blocs/content/content_bloc.h"
#include "screen_shots.h"
#include "ui/navigator.h"
#include "ui/ui_resources.h"
#include "views/app/app_root.h"
#include "views/channels/catch_up_page.h"
#include "views/channels/channel_player.h"
#include "views/channels/channels_screen.h"
#include "views/guide/guide_grid.h"
#include "views/guide/guide_info_bar.h"
#include "views/guide/guide_screen.h"
#include "views/home/home_screen.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <memory>

namespace {
// Keys as a remote sends them: to whatever holds the keyboard.
void press(Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, key);
}

// The colour in the middle of r of a whole-screen shot, r in w's coordinates.
QColor colourAt(const QImage& shot, const QWidget* w, const QPoint& p) { return shot.pixelColor(w->mapToGlobal(p)); }

bool isAmber(const QColor& c) { return c.red() > 200 && c.green() > 150 && c.blue() < 80; }
} // namespace

class TestGuideGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initUiResources(); }

    void gridByKeys() {
        auto app = startedApp();
        QVERIFY(app);
        AppRoot* root = app->root.get();
        auto* home = qobject_cast<HomeScreen*>(root->navigator()->top());
        QApplication::setActiveWindow(root);

        home->pressMenu(1); // Live TV
        auto* live = qobject_cast<ChannelsScreen*>(root->navigator()->top());
        QVERIFY(live);
        QTRY_VERIFY_WITH_TIMEOUT(live->engine()->playing(), 15000);
        const QString shownFirst = live->channel()->id;

        // G: the grid, on the shown channel, with the panel's whole guide.
        QTRY_VERIFY(QApplication::focusWidget());
        press(Qt::Key_G);
        auto* guide = qobject_cast<GuideScreen*>(root->navigator()->top());
        QVERIFY(guide);
        GuideGrid* grid = guide->grid();
        QCOMPARE(guide->focusedChannel()->id, shownFirst);
        QCOMPARE(grid->focusRow(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(guide->guideLoaded() && !grid->lines().range(0).empty(), 20000);

        // The programme on air focused on the first channel; Down leaves it
        // tinted for the shot, and the now-line in view.
        const int64_t now = QDateTime::currentSecsSinceEpoch();
        const uint32_t onAir = grid->lines().at(0, now);
        QVERIFY(onAir != GuideLines::none);
        QCOMPARE(grid->focusProgramme(), onAir);
        press(Qt::Key_Down);
        QCOMPARE(grid->focusRow(), 1);
        QTest::qWait(300);
        const QImage shot = screenShot();
        keepShot(shot.copy(QRect(root->mapToGlobal(QPoint(0, 0)), root->size())), QStringLiteral("grid-1280x720.png"));
        const int nowX = grid->xOf(now);
        QVERIFY(nowX > grid->columnWidth() && nowX < grid->width());
        QVERIFY(isAmber(colourAt(shot, grid, QPoint(nowX, grid->rowRect(3).center().y()))));
        const QRect onAirBox = grid->programmeRect(0, onAir).intersected(grid->rowRect(0));
        const QColor tint =
            colourAt(shot, grid, QPoint(std::max(onAirBox.left() + 4, grid->columnWidth() + 4), onAirBox.top() + 8));
        const uint32_t later = onAir + 2;
        const QRect laterBox = grid->programmeRect(0, later);
        const QColor plain = colourAt(shot, grid, QPoint(laterBox.left() + 4, laterBox.top() + 8));
        QVERIFY2(tint.red() > plain.red() + 40 && tint.red() > tint.blue() + 40,
                 qPrintable(tint.name() + QLatin1Char(' ') + plain.name()));

        // Up again, Left: the programme before, past, archived on this panel channel.
        press(Qt::Key_Up);
        QCOMPARE(grid->focusProgramme(), onAir);
        press(Qt::Key_Left);
        QCOMPARE(grid->focusProgramme(), onAir - 1);
        QTRY_VERIFY_WITH_TIMEOUT(guide->infoBar()->shown().note.startsWith(QStringLiteral("Catch-up")), 10000);
        QTest::qWait(200);
        const QImage before = screenShot();
        keepShot(before, QStringLiteral("grid-past-focused.png"));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<CatchUpPage*>(root->navigator()->top()), 5000);
        auto* page = qobject_cast<CatchUpPage*>(root->navigator()->top());
        QVERIFY(page->player()->address().contains(QStringLiteral("timeshift")));
        QTRY_VERIFY_WITH_TIMEOUT(page->player()->engine()->playing(), 15000);
        QTest::qWait(1500); // a few frames
        const QImage after = screenShot();
        keepShot(after, QStringLiteral("grid-catchup.png"));
        const QRect video = QRect(page->mapToGlobal(QPoint(0, 0)), page->size()).adjusted(100, 100, -100, -200);
        QVERIFY2(distinctColours(after.copy(video)) > 20, "no picture on the catch-up page");
        QVERIFY(after.copy(video) != before.copy(video));

        // Back to the grid, as it was; Down, and Back to live TV on that channel.
        QTRY_VERIFY(QApplication::focusWidget());
        press(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(root->navigator()->top(), static_cast<QWidget*>(guide), 5000);
        QCOMPARE(grid->focusProgramme(), onAir - 1);
        if (QGuiApplication::primaryScreen()->size().width() >= 1920) {
            // The large layout, for a look.
            root->move(0, 0);
            root->resize(1920, 1080);
            press(Qt::Key_Home);
            QTest::qWait(800);
            keepShot(screenShot().copy(QRect(root->mapToGlobal(QPoint(0, 0)), root->size())),
                     QStringLiteral("grid-1920x1080.png"));
            root->resize(1280, 720);
            QTest::qWait(300);
        }
        press(Qt::Key_Down);
        const QString focused = guide->focusedChannel()->id;
        QVERIFY(focused != shownFirst);
        press(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(root->navigator()->top(), static_cast<QWidget*>(live), 5000);
        QCOMPARE(live->channel()->id, focused);
        QTRY_VERIFY_WITH_TIMEOUT(live->engine()->playing(), 15000);
        QCOMPARE(live->preview()->channel()->id, focused);
        app.reset();
    }
};

QTEST_MAIN(TestGuideGrid)
#include "test_guide_grid.moc"
