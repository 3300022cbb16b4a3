// Live TV in a real window under Xvfb against ilo-devserver: home -> Live TV,
// the first channel previews (a picture in the preview area), the guide
// strip fills, full screen on the same stream, Escape back to the list and
// Escape back home. Screenshots land in e2e-shots/ (and ILO_SHOTS_DIR when set).

#include "app_window.h"
#include "blocs/content/content_bloc.h"
#include "screen_shots.h"
#include "ui/navigator.h"
#include "ui/ui_resources.h"
#include "ui/ui_util.h"
#include "ui/virtual_list_view.h"
#include "video/video_pane.h"
#include "video/video_view.h"
#include "views/app/app_root.h"
#include "views/channels/catch_up_page.h"
#include "views/channels/channel_player.h"
#include "views/channels/channels_screen.h"
#include "views/channels/program_item.h"
#include "views/common/category_list_model.h"
#include "views/common/player_control_bar.h"
#include "views/home/home_screen.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <memory>

class TestLiveTv : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initUiResources(); }

    void previewFullScreenAndBack() {
        auto app = startedApp();
        QVERIFY(app);
        AppRoot* root = app->root.get();
        QVERIFY(!root->contentBloc()->state().channels.isEmpty());
        auto* home = qobject_cast<HomeScreen*>(root->navigator()->top());

        home->pressMenu(1); // Live TV
        auto* screen = qobject_cast<ChannelsScreen*>(root->navigator()->top());
        QVERIFY(screen);
        QTRY_VERIFY(screen->preview());
        QTRY_VERIFY_WITH_TIMEOUT(screen->engine()->playing(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(screen->programsLoaded(), 10000);
        QTest::qWait(1500); // a few frames
        QImage shot = screenShot();
        keepShot(shot, QStringLiteral("livetv-preview.png"));
        VideoPane* pane = screen->preview()->videoPane();
        QVERIFY(pane->videoView());
        QVERIFY2(distinctColours(screenAreaOf(shot, pane)) > 20, "no picture in the preview area");
        QVERIFY(!screen->guideStrip()->findChildren<ProgramItem*>().isEmpty());
        const QStringList opened = screen->engine()->openedAddresses();

        // Full screen: the same engine and stream, a picture over the whole window.
        screen->enterFullScreen();
        QTRY_VERIFY(screen->fullScreenPlayer() && screen->fullScreenPlayer()->isVisible());
        QTest::qWait(1500);
        PlayerControlBar* bar = screen->fullScreenPlayer()->controlBar();
        QTest::mouseMove(bar, bar->rect().center());
        QTRY_VERIFY(bar->overlayVisible());
        QTest::qWait(300);
        shot = screenShot();
        keepShot(shot, QStringLiteral("livetv-fullscreen.png"));
        QVERIFY(distinctColours(shot) > 50);
        QCOMPARE(screen->engine()->openedAddresses(), opened);
        QVERIFY(screen->engine()->playing());

        // Escape returns to the list, a second Escape goes home.
        QTest::keyClick(bar, Qt::Key_Escape);
        QTRY_VERIFY(!screen->isFullScreen());
        QTRY_VERIFY(screen->preview());
        QCOMPARE(root->navigator()->top(), screen);
        // The preview's new surface takes the picture over within a few frames.
        QTRY_VERIFY_WITH_TIMEOUT(distinctColours(screenAreaOf(screenShot(), screen->preview()->videoPane())) > 20, 8000);

        // The catch-up list, for a look.
        screen->showCatchUp();
        QTRY_VERIFY(screen->catchUpDialog());
        QTest::qWait(500);
        keepShot(screenShot(), QStringLiteral("livetv-catchup.png"));
        screen->catchUpDialog()->dismiss();
        QTRY_VERIFY(!screen->catchUpDialog());

        // An adult category asks for the PIN first.
        for (int row = 0; row < screen->categoryModel()->rowCount(); ++row) {
            if (!screen->categoryModel()->category(row)->title.contains(QStringLiteral("Adult"))) continue;
            QListView* view = screen->categoryView();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(screen->categoryModel()->index(row)).center());
            QTest::qWait(500);
            keepShot(screenShot(), QStringLiteral("livetv-pin.png"));
            DialogVeil* veil = nullptr;
            for (DialogVeil* v : root->findChildren<DialogVeil*>())
                if (v->isVisible()) veil = v;
            QVERIFY2(veil, "no PIN dialog");
            veil->dismiss();
            QTest::qWait(300);
            break;
        }
        QCOMPARE(root->navigator()->top(), screen);
        screen->setFocus();

        QTest::keyClick(screen, Qt::Key_Escape);
        QTRY_VERIFY(qobject_cast<HomeScreen*>(root->navigator()->top()));
        app.reset();
    }
};

QTEST_MAIN(TestLiveTv)
#include "test_live_tv.moc"
