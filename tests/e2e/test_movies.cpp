// Movies end to end in a real window under Xvfb against ilo-devserver: home,
// the Movies entry, a poster, the detail screen, Watch Movie, a moving
// picture, Escape back to the same detail screen, and the grid showing the
// new progress once the detail screen is left.

#include "app_window.h"
#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "core/app_values.h"
#include "core/portal_config.h"
#include "devserver_fixture.h"
#include "screen_shots.h"
#include "test_env.h"
#include "ui/navigator.h"
#include "ui/ui_resources.h"
#include "ui/ui_util.h"
#include "ui/virtual_grid_view.h"
#include "views/app/app_root.h"
#include "views/common/category_list_model.h"
#include "views/common/player_control_bar.h"
#include "views/contents/content_detail_screen.h"
#include "views/contents/content_grid_model.h"
#include "views/contents/content_screen.h"
#include "views/home/home_routes.h"
#include "views/home/home_screen.h"
#include "views/player/player_screen.h"
#include "widgets/lock_input_widget.h"
#include "widgets/normal_btn.h"
#include "widgets/pin_code_widget.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Runs the app in this process against a dev server started anew for each test, and drives it
// mostly with synthetic mouse and key events. Progress is read from three places: the widget on
// top of the navigator, the state of the content and episode blocs, and pictures of the screen.
// The portal address is shared by the process, so a test sets it before the app starts and
// cleanup() resets it. The first test asserts each step of one movie's playback; the second mostly
// brings up screens and saves shots of them, with few assertions.
class TestMovies : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        initUiResources();
        appVersion = QStringLiteral("1.0.0");
    }
    // Qt Test calls this after each test function, even when a QVERIFY has returned early, so the
    // address of a finished server does not reach the next test.
    void cleanup() { resetPortalConfig(); }

    void homeToMovieAndBack() {
        TestEnv env;
        // Declared before server, so the directory still exists until server has gone out of
        // scope.
        QTemporaryDir serverData;
        DevServerOptions options;
        options.mediaDir = testMediaDir();
        auto server = startDevServer(serverData.path(), options);
        QVERIFY(server);
        // Has to come before showAndStartApp(), because the port of this server is known only once
        // it runs.
        setPortalBaseUrls({server->portalApiUrl()});

        auto root = showAndStartApp();
        QVERIFY(root);
        Navigator* nav = root->navigator();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<HomeScreen*>(nav->top()), 20000);
        // The home screen being on top does not prove that the catalogue is in, so the load has
        // its own wait before movies is read.
        QTRY_COMPARE_WITH_TIMEOUT(root->contentBloc()->state().status, ContentProcessStatus::LOADED, 20000);
        QVERIFY(!root->contentBloc()->state().movies.isEmpty());

        qobject_cast<HomeScreen*>(nav->top())->pressMenu(int(HomeMenu::Movies));
        auto* grid = qobject_cast<ContentScreen*>(nav->top());
        QVERIFY(grid);
        QCOMPARE(grid->shownCategory()->id, QStringLiteral("all"));
        QTRY_VERIFY(grid->gridModel()->rowCount() > 0);
        VirtualGridView* view = grid->gridView();
        // The same rectangle serves the hover and the later click, so the grid must not scroll or
        // change its layout in between.
        const QRect first = view->visualRect(grid->gridModel()->index(0));
        QTest::mouseMove(view->viewport(), first.center());
        QTRY_COMPARE(grid->highlightedIndex(), 0);
        QTest::qWait(1500); // posters arrive
        screenShot().save(shotPath(QStringLiteral("movies-grid.png")));

        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center());
        // Looked up once, without polling, so the veil must already be open when the click
        // returns. For a title without a PIN the block is skipped.
        if (DialogVeil* pin = DialogVeil::topIn(grid)) { // an adult title
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("8537"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_VERIFY(pin->isClosed());
        }
        // The macro only polls and keeps no result, hence the second cast below to get the
        // pointer.
        QTRY_VERIFY(qobject_cast<ContentDetailScreen*>(nav->top()));
        auto* detail = qobject_cast<ContentDetailScreen*>(nav->top());
        QTRY_VERIFY_WITH_TIMEOUT(!detail->isLoading(), 10000);
        QVERIFY(!detail->description().isEmpty());
        QTest::qWait(500);
        const QImage detailShot = screenShot();
        detailShot.save(shotPath(QStringLiteral("movie-detail.png")));

        QTest::mouseClick(detail->watchMovieButton(), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<PlayerScreen*>(nav->top()));
        auto* player = qobject_cast<PlayerScreen*>(nav->top());
        QTRY_COMPARE_WITH_TIMEOUT(player->controlBar()->status(), PlayerStatus::playing, 20000);
        QTest::qWait(3000); // a few seconds of the test pattern
        const QImage playing = screenShot();
        playing.save(shotPath(QStringLiteral("movie-playing.png")));
        // The two checks work together: the colour count rules out a black or plain window, and
        // the comparison rules out the detail screen, whose own artwork could pass the count.
        QVERIFY(distinctColours(playing) > 20);
        QVERIFY(playing != detailShot);

        QTest::keyClick(player, Qt::Key_Escape);
        // Compares pointers, so a newly built detail screen would fail here. The cast gives both
        // sides the type QCOMPARE needs.
        QTRY_COMPARE_WITH_TIMEOUT(nav->top(), static_cast<QWidget*>(detail), 10000);
        QVERIFY(detail->isVisible());
        QVERIFY(detail->canOpenPlayer());
        QTest::qWait(300);
        screenShot().save(shotPath(QStringLiteral("movie-detail-again.png")));

        // Back on the grid the first poster shows what was watched.
        const ContentPtr watched = detail->content();
        QTest::keyClick(detail, Qt::Key_Escape);
        QTRY_COMPARE(nav->top(), static_cast<QWidget*>(grid));
        // Polled, since the result may be stored after the grid is back. Either a progress above
        // zero or the watched flag passes.
        QTRY_VERIFY(watched->progress > 0 || watched->watched);
        QTest::qWait(300);
        screenShot().save(shotPath(QStringLiteral("movies-grid-after.png")));
    }

    // The looks to check by eye, with the dev server's full-size catalogue:
    // the grid of 150 000 movies, the sort dialog, the PIN dialog, a series.
    void looksAtFullSize() {
        TestEnv env;
        QTemporaryDir serverData;
        DevServerOptions options;
        // The bloc's movie count and the grid's row count are compared with this number below, so
        // all three change together.
        options.movies = 150000;
        auto server = startDevServer(serverData.path(), options);
        QVERIFY(server);
        setPortalBaseUrls({server->portalApiUrl()});
        auto root = showAndStartApp();
        QVERIFY(root);
        Navigator* nav = root->navigator();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<HomeScreen*>(nav->top()), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(root->contentBloc()->state().status, ContentProcessStatus::LOADED, 120000);
        QCOMPARE(root->contentBloc()->state().movies.size(), 150000);

        qobject_cast<HomeScreen*>(nav->top())->pressMenu(int(HomeMenu::Movies));
        auto* grid = qobject_cast<ContentScreen*>(nav->top());
        QVERIFY(grid);
        QTRY_COMPARE(grid->gridModel()->rowCount(), 150000);
        // Half of the maximum lands near movie 75 000, so the shot shows rows far from the start
        // of the list.
        grid->gridView()->verticalScrollBar()->setValue(grid->gridView()->verticalScrollBar()->maximum() / 2);
        QTest::qWait(1500);
        screenShot().save(shotPath(QStringLiteral("movies-150000.png")));

        grid->setSort();
        QTest::qWait(300);
        screenShot().save(shotPath(QStringLiteral("sort-dialog.png")));
        DialogVeil* sortVeil = root->findChild<DialogVeil*>();
        QVERIFY(sortVeil);
        // The sort dialog has to go before the category list beneath it is clicked.
        sortVeil->dismiss();
        QTest::qWait(300);

        // Takes the last category for the adult one: with 6 rows, row 5. If the order changed, the
        // wait for the PIN widget would fail.
        const int adultRow = int(grid->categoryModel()->rows().size()) - 1;
        QTest::mouseClick(grid->categoryView()->viewport(), Qt::LeftButton, {},
                          grid->categoryView()->visualRect(grid->categoryModel()->index(adultRow)).center());
        QTRY_VERIFY(root->findChild<PinCodeWidget*>());
        auto* pin = root->findChild<PinCodeWidget*>();
        // Two digits where the first test types four, so the shot shows how the dialog answers
        // such an entry. Nothing is asserted about it.
        QTest::keyClicks(pin->input()->lineEdit(), QStringLiteral("12"));
        pin->checkPin();
        QTest::qWait(300);
        screenShot().save(shotPath(QStringLiteral("pin-dialog.png")));
        QTest::mouseClick(pin->cancelButton(), Qt::LeftButton);
        QTest::qWait(300);
        QTest::keyClick(grid, Qt::Key_Escape);
        QTRY_VERIFY(qobject_cast<HomeScreen*>(nav->top()));

        qobject_cast<HomeScreen*>(nav->top())->pressMenu(int(HomeMenu::Series));
        auto* series = qobject_cast<ContentScreen*>(nav->top());
        QVERIFY(series);
        QTRY_VERIFY(series->gridModel()->rowCount() > 0);
        series->selectItem(0);
        QTRY_VERIFY(qobject_cast<ContentDetailScreen*>(nav->top()));
        // The detail screen can be on top before its episodes have arrived, so the shot waits for
        // the bloc as well.
        QTRY_COMPARE_WITH_TIMEOUT(root->episodsBloc()->state().status, EpisodsProcessStatus::LOADED, 10000);
        QTest::qWait(1000);
        screenShot().save(shotPath(QStringLiteral("series-detail.png")));
    }
};

QTEST_MAIN(TestMovies)
#include "test_movies.moc"
