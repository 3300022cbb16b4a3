// The whole player with a remote, in a real window under Xvfb against
// ilo-devserver: keys only, never the pointer. Home, live TV (a category, a
// channel, full screen, the next channel, back), movies (a category, a
// poster, its detail, the player, back), series (a series, the season
// dialog, an episode, back), Change Playlist (the add form typed into, then
// cancelled), Settings (the language changed to French) and home again.
//
// At every step the focus is where a person expects it (named as the key
// walks of the widget tests name it), and a shot of the screen shows the
// highlight on it: the palette's orange (or the amber ring of a player's
// controls) inside the focused control's rectangle, and less of it around it
// and anywhere else outside the videos. Where a player is expected, a moving picture. The shots are kept in
// ILO_TOUR_SHOTS when it names a folder.

#include "app_window.h"
#include "core/app_values.h"
#include "key_walk.h"
#include "player/player_engine.h"
#include "screen_shots.h"
#include "ui/dialog_veil.h"
#include "ui/focus_nav.h"
#include "ui/ui_resources.h"
#include "ui/virtual_grid_view.h"
#include "ui/virtual_list_view.h"
#include "video/video_pane.h"
#include "video/video_view.h"
#include "views/channels/channel_list_model.h"
#include "views/channels/channel_player.h"
#include "views/common/category_list_model.h"
#include "views/channels/channels_screen.h"
#include "views/common/player_control_bar.h"
#include "views/home/home_icon_btn.h"
#include "views/contents/content_detail_screen.h"
#include "views/contents/content_grid_model.h"
#include "views/contents/content_screen.h"
#include "views/contents/episod_strip.h"
#include "views/player/player_screen.h"
#include "views/playlist/add_playlist_view.h"
#include "views/playlist/normal_input_widget.h"
#include "views/playlist/playlist_item.h"
#include "views/playlist/playlist_screen.h"
#include "views/setting/setting_screen.h"
#include "widgets/normal_btn.h"

#include <QCursor>
#include <algorithm>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

namespace {
// Generous: two cores are shared by every build and test here.
constexpr int kStepMs = 10000, kPlayMs = 30000;

// The highlight as painted: the palette's orange (fills, outlines, text)
// and the amber ring of a player's controls, exact up to a little rounding
// (a picture's gradients rarely land on them).
bool isHighlight(QRgb p) {
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    if (r < 248 || b > 16) return false;
    return qAbs(g - 0x98) <= 6 || qAbs(g - 0xC1) <= 6;
}

// Highlight pixels of a shot inside an area, in a band around it (its
// neighbours), and anywhere else but in the pictures of the videos playing
// (a test pattern has orange in it).
struct Lit {
    int inside = 0, around = 0, elsewhere = 0;
};

Lit litPixels(const QImage& shot, const QRect& area, const QList<QRect>& pictures) {
    const QImage img = shot.convertToFormat(QImage::Format_RGB32);
    const int margin = qMax(40, qMax(area.width(), area.height()) / 2);
    const QRect band = area.adjusted(-margin, -margin, margin, margin);
    Lit lit;
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (!isHighlight(line[x])) continue;
            const QPoint p(x, y);
            if (area.contains(p))
                ++lit.inside;
            else if (band.contains(p))
                ++lit.around;
            else if (std::none_of(pictures.begin(), pictures.end(), [&](const QRect& r) { return r.contains(p); }))
                ++lit.elsewhere;
        }
    }
    return lit;
}

// Where videos play, in screen coordinates.
QList<QRect> picturesIn(const QWidget* window) {
    QList<QRect> out;
    for (const VideoView* view : window->findChildren<VideoView*>())
        if (view->isVisible()) out << QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
    return out;
}

// Where the highlight must show, in screen coordinates: the focused
// control's rectangle (a text field's input box); on a player's control bar,
// the ring (or the frame of the small bar) round the control the keys are on.
QRect highlightArea(QWidget* holder) {
    for (QWidget* w = holder; w; w = w->parentWidget()) {
        if (!qobject_cast<PlayerControlBar*>(w)) continue;
        for (const char* name : {"keyFocusRing", "focusFrame"}) {
            auto* mark = w->findChild<QWidget*>(QLatin1String(name));
            if (mark && mark->isVisible()) return QRect(mark->mapToGlobal(QPoint(0, 0)), mark->size());
        }
        return {};
    }
    // A text field is lit by the input around it (the one key_walk.h names).
    if (qobject_cast<QLineEdit*>(holder)) {
        for (QWidget* p = holder->parentWidget(); p; p = p->parentWidget())
            if (!p->objectName().isEmpty()) {
                holder = p;
                break;
            }
    }
    const QRect r = FocusNav::focusRect(holder, holder->window());
    return r.translated(holder->window()->mapToGlobal(QPoint(0, 0)));
}

// A moving picture in the video of pane: new frames drawn, and many colours.
bool picturePlays(VideoPane* pane) {
    VideoView* view = pane ? pane->videoView() : nullptr;
    if (!view) return false;
    const quint64 frames = view->framesRendered();
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 3000 && view->framesRendered() < frames + 3)
        QTest::qWait(20);
    if (view->framesRendered() < frames + 3) return false;
    const QWidget* stage = pane->stage();
    const QRect area(stage->mapToGlobal(QPoint(0, 0)), stage->size());
    return distinctColours(screenShot().copy(area.adjusted(area.width() / 4, area.height() / 4,
                                                           -area.width() / 4, -area.height() / 4))) > 20;
}

QString rowName(const QAbstractItemView* view, int row) {
    return QStringLiteral("row:") + view->model()->index(row, 0).data().toString();
}
} // namespace

// A step of the tour: fails the test with what is wrong.
#define STEP(focus, shot)                                                                                              \
    do {                                                                                                               \
        const QString wrong = step(focus, shot);                                                                       \
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));                                                                  \
    } while (false)

class TestRemoteTour : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        initUiResources();
        shotsDir_ = qEnvironmentVariable("ILO_TOUR_SHOTS");
        if (!shotsDir_.isEmpty()) QDir().mkpath(shotsDir_);
    }

    void wholeTourByKeys() {
        auto app = startedApp();
        QVERIFY(app);
        Navigator* nav = app->nav();
        HomeScreen* home = app->home();
        QApplication::setActiveWindow(app->root.get());
        const QPoint pointer = QCursor::pos();

        // Home: the keys start on the menu's first entry.
        STEP("Home", "home");

        // Live TV: the channel shown, then a category, a channel in it, the
        // preview playing.
        keys("Down");
        STEP("Live TV", "menu-live-tv");
        keys("Enter");
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ChannelsScreen*>(nav->top()), kStepMs);
        auto* live = qobject_cast<ChannelsScreen*>(nav->top());
        QTRY_VERIFY_WITH_TIMEOUT(live->engine()->playing(), kPlayMs);
        STEP(rowName(live->channelView(), 0), "live-tv");
        // Left lands on the category shown.
        const int category = live->categoryModel()->rows().indexOf(live->category());
        QVERIFY(category >= 0 && category + 1 < live->categoryModel()->rowCount());
        keys("Left");
        STEP(rowName(live->categoryView(), category), "live-categories");
        keys("Down");
        STEP(rowName(live->categoryView(), category + 1), "live-category");
        keys("Enter Right");
        QTRY_VERIFY(live->channelModel()->rowCount() > 1);
        const int channel = live->channelView()->currentIndex().row() + 1;
        keys("Down");
        STEP(rowName(live->channelView(), channel), "live-channel");
        const QString previewed = live->engine()->openedAddresses().value(0);
        keys("Enter");
        QTRY_COMPARE(live->channel(), live->channelModel()->record(channel));
        QTRY_VERIFY_WITH_TIMEOUT(live->engine()->openedAddresses().value(0) != previewed, kStepMs);
        QTRY_VERIFY_WITH_TIMEOUT(picturePlays(live->preview()->videoPane()), kPlayMs);

        // Full screen on the same stream; OK brings up the controls.
        keys("Enter");
        QTRY_VERIFY(live->isFullScreen() && live->fullScreenPlayer() && live->fullScreenPlayer()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(picturePlays(live->fullScreenPlayer()->videoPane()), kPlayMs);
        keys("Enter");
        STEP("pause", "live-full-screen");

        // The next channel, a picture again.
        const QString before = live->engine()->openedAddresses().value(0);
        keys("PageUp");
        QTRY_VERIFY_WITH_TIMEOUT(live->engine()->openedAddresses().value(0) != before, kStepMs);
        QCOMPARE(live->channel(), live->channelModel()->record(channel + 1));
        QTRY_VERIFY_WITH_TIMEOUT(picturePlays(live->fullScreenPlayer()->videoPane()), kPlayMs);
        keys("Enter");
        STEP("pause", "live-next-channel");

        // Back: the controls go, then full screen; the keys are on the
        // channel playing.
        keys("Esc Esc");
        QTRY_VERIFY(!live->isFullScreen());
        STEP(rowName(live->channelView(), channel + 1), "live-back");
        keys("Esc");
        QTRY_COMPARE(nav->top(), static_cast<QWidget*>(home));
        STEP("Live TV", "live-left");

        // Movies: a category, a poster, its detail, the player, back.
        keys("Down");
        STEP("Movies", "menu-movies");
        keys("Enter");
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ContentScreen*>(nav->top()), kStepMs);
        auto* movies = qobject_cast<ContentScreen*>(nav->top());
        QTRY_VERIFY(movies->gridModel()->rowCount() > 0);
        STEP(rowName(movies->gridView(), 0), "movies");
        keys("Left");
        const int movieCategory = movies->categoryView()->currentIndex().row() + 1;
        keys("Down");
        STEP(rowName(movies->categoryView(), movieCategory), "movies-category");
        keys("Enter Right");
        QTRY_VERIFY(movies->gridModel()->rowCount() > 1);
        keys("Right");
        STEP(rowName(movies->gridView(), 1), "movies-poster");
        keys("Enter");
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ContentDetailScreen*>(nav->top()), kStepMs);
        auto* movie = qobject_cast<ContentDetailScreen*>(nav->top());
        QTRY_VERIFY_WITH_TIMEOUT(!movie->isLoading(), kStepMs);
        STEP("Watch Movie", "movie-detail");
        keys("Enter");
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<PlayerScreen*>(nav->top()), kStepMs);
        auto* moviePlayer = qobject_cast<PlayerScreen*>(nav->top());
        QTRY_VERIFY_WITH_TIMEOUT(picturePlays(moviePlayer->videoPane()), kPlayMs);
        keys("Enter");
        STEP("pause", "movie-playing");
        keys("Esc Esc");
        QTRY_COMPARE_WITH_TIMEOUT(nav->top(), static_cast<QWidget*>(movie), kStepMs);
        STEP("Watch Movie", "movie-back");
        keys("Esc");
        QTRY_COMPARE(nav->top(), static_cast<QWidget*>(movies));
        STEP(rowName(movies->gridView(), 1), "movies-back");
        keys("Esc");
        QTRY_COMPARE(nav->top(), static_cast<QWidget*>(home));
        STEP("Movies", "movies-left");

        // Series: the second of the list has two seasons; the season dialog
        // picks the second, opens on it again, and one of its episodes plays.
        keys("Down");
        STEP("Series", "menu-series");
        keys("Enter");
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ContentScreen*>(nav->top()), kStepMs);
        auto* series = qobject_cast<ContentScreen*>(nav->top());
        QTRY_VERIFY(series->gridModel()->rowCount() > 1);
        keys("Right");
        STEP(rowName(series->gridView(), 1), "series-poster");
        keys("Enter");
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ContentDetailScreen*>(nav->top()), kStepMs);
        auto* show = qobject_cast<ContentDetailScreen*>(nav->top());
        QTRY_VERIFY_WITH_TIMEOUT(show->episodStrip()->view()->hasFocus(), kStepMs);
        STEP(rowName(show->episodStrip()->view(), 0), "series-detail");
        keys("Down");
        STEP(show->seasonButton()->text(), "series-season-button");
        keys("Enter");
        QTRY_VERIFY(DialogVeil::topIn(app->root.get()));
        STEP("row:Season 1", "series-seasons");
        keys("Down");
        STEP("row:Season 2", "series-season-2");
        keys("Enter");
        QTRY_VERIFY(!DialogVeil::topIn(app->root.get()));
        QTRY_COMPARE(show->seasonButton()->text(), QStringLiteral("Season 2"));
        STEP("Season 2", "series-season-chosen");
        keys("Enter");
        QTRY_VERIFY(DialogVeil::topIn(app->root.get()));
        STEP("row:Season 2", "series-seasons-again");
        keys("Esc Up");
        STEP(rowName(show->episodStrip()->view(), 0), "series-episode");
        keys("Enter");
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<PlayerScreen*>(nav->top()), kStepMs);
        auto* episodePlayer = qobject_cast<PlayerScreen*>(nav->top());
        QTRY_VERIFY_WITH_TIMEOUT(picturePlays(episodePlayer->videoPane()), kPlayMs);
        keys("Enter");
        STEP("pause", "episode-playing");
        keys("Esc Esc");
        QTRY_COMPARE_WITH_TIMEOUT(nav->top(), static_cast<QWidget*>(show), kStepMs);
        STEP(rowName(show->episodStrip()->view(), 0), "episode-back");
        keys("Esc");
        QTRY_COMPARE(nav->top(), static_cast<QWidget*>(series));
        keys("Esc");
        QTRY_COMPARE(nav->top(), static_cast<QWidget*>(home));
        STEP("Series", "series-left");

        // Change Playlist: the add form, typed into, then cancelled.
        keys("Down");
        STEP("Change Playlist", "menu-playlists");
        keys("Enter");
        auto* playlists = qobject_cast<PlaylistScreen*>(home->contentPane());
        QVERIFY(playlists);
        QTRY_COMPARE(playlists->tiles().size(), 3); // the two demo playlists and the add tile
        keys("Right");
        STEP(playlists->tiles().first()->accessibleName(), "playlists");
        keys("Right Right");
        STEP("Add Playlist", "playlists-add-tile");
        keys("Enter");
        QTRY_VERIFY(DialogVeil::topIn(app->root.get()));
        auto* form = DialogVeil::topIn(app->root.get())->findChild<AddPlaylistView*>();
        QVERIFY(form);
        STEP("playlistName", "add-form");
        keys("'Kitchen' Enter 'http://example.invalid/list.m3u'");
        QCOMPARE(form->nameInput()->lineEdit()->text(), QStringLiteral("Kitchen"));
        QCOMPARE(form->urlInput()->lineEdit()->text(), QStringLiteral("http://example.invalid/list.m3u"));
        STEP("playlistUrl", "add-form-typed");
        keys("Down Right");
        STEP("Cancel", "add-form-cancel");
        keys("Enter");
        QTRY_VERIFY(!DialogVeil::topIn(app->root.get()));
        STEP("Add Playlist", "add-form-closed");

        // Settings: Change Language, Français; the menu reads French.
        keys("Left Left Left");
        STEP("Change Playlist", "playlists-left");
        keys("Down Enter");
        auto* settings = qobject_cast<SettingScreen*>(home->contentPane());
        QVERIFY(settings);
        keys("Right");
        STEP("Clear History Series", "settings");
        keys("Up Right");
        STEP("Change Language", "settings-language-tile");
        keys("Enter");
        QTRY_VERIFY(DialogVeil::topIn(app->root.get()));
        STEP("English", "languages");
        for (int i = 0; i < 4 && focusName() != QStringLiteral("Français"); ++i)
            keys("Down");
        STEP("Français", "languages-french");
        keys("Enter");
        QTRY_VERIFY(!DialogVeil::topIn(app->root.get()));
        QTRY_COMPARE(languageCode, QStringLiteral("fr"));
        QTRY_COMPARE(home->menuItems().value(0)->text(), QStringLiteral("Accueil"));
        STEP("Changer de langue", "french");

        // Back home.
        keys("Left Left");
        STEP("Paramètres", "settings-left");
        keys("Up Up Up Up Up Enter");
        STEP("Accueil", "home-again");
        QCOMPARE(nav->top(), static_cast<QWidget*>(home));
        QCOMPARE(QCursor::pos(), pointer);
    }

private:
    // Presses the keys of a script (see key_walk.h) on whatever holds the
    // focus, as a remote does.
    static void keys(const QString& script) {
        for (const QString& word : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            pressKey(word);
            QCoreApplication::processEvents();
        }
    }

    // The focus on the control named focus, and the highlight on it in a
    // shot of the screen; the shot is kept as NN-shot.png. Empty when all
    // is well, else what is wrong.
    QString step(const QString& focus, const char* shot) {
        const QString where = QStringLiteral("step %1 (%2): ").arg(++steps_).arg(QLatin1String(shot));
        const auto keep = [&](const QImage& img) {
            if (!shotsDir_.isEmpty())
                img.save(QStringLiteral("%1/%2-%3.png").arg(shotsDir_).arg(steps_, 2, 10, QLatin1Char('0')).arg(shot));
        };
        if (!QTest::qWaitFor([&] { return focusName() == focus; }, kStepMs)) {
            keep(screenShot());
            return where + QStringLiteral("the focus is on %1, not %2").arg(focusName(), focus);
        }
        QImage img;
        Lit lit;
        QRect area;
        const bool shown = QTest::qWaitFor(
            [&] {
                QCoreApplication::processEvents();
                QWidget* holder = QApplication::focusWidget();
                area = highlightArea(holder);
                img = screenShot();
                lit = litPixels(img, area, picturesIn(holder->window()));
                return !area.isEmpty() && lit.inside >= kMinLit && lit.around < lit.inside &&
                       lit.elsewhere < lit.inside;
            },
            kStepMs);
        keep(img);
        if (!shown)
            return where + QStringLiteral("%1 shows no highlight: %2 lit pixels inside %3,%4 %5x%6, %7 around, %8 "
                                          "elsewhere")
                               .arg(focus)
                               .arg(lit.inside)
                               .arg(area.x())
                               .arg(area.y())
                               .arg(area.width())
                               .arg(area.height())
                               .arg(lit.around)
                               .arg(lit.elsewhere);
        return {};
    }

    // Fewer than this many highlight pixels is no highlight a person sees.
    static constexpr int kMinLit = 150;

    QString shotsDir_;
    int steps_ = 0;
};

QTEST_MAIN(TestRemoteTour)
#include "test_remote_tour.moc"
