// A newcomer's tour in a real window under Xvfb against ilo-devserver, driven
// through the real inputs and buttons: a fresh data directory, the splash,
// the home screen, Change Playlist, an M3U playlist added through the form and
// connected, the Home pane showing its items, a movie that plays, a live
// channel that plays, and the settings switching the language to French.
//
// Every step leaves a screenshot (NN-step.png) in the build folder's tour/
// (or in ILO_TOUR_DIR) and checks it for what a person would read or see:
// the texts shown in the window and, where a picture matters, its pixels.
// The whole tour runs with the support log on (support.log, beside the
// screenshots): the log tells every step, and the demo panel's password in
// none of its spellings.

#include "app_window.h"
#include "blocs/content/content_bloc.h"
#include "blocs/playlist/play_list_bloc.h"
#include "core/app_values.h"
#include "core/portal_config.h"
#include "core/support_log.h"
#include "devserver_fixture.h"
#include "log_steps.h"
#include "screen_shots.h"
#include "test_env.h"
#include "ui/dialog_veil.h"
#include "ui/navigator.h"
#include "ui/toast.h"
#include "ui/ui_resources.h"
#include "ui/virtual_grid_view.h"
#include "video/video_pane.h"
#include "views/app/app_root.h"
#include "views/channels/channel_player.h"
#include "views/channels/channels_screen.h"
#include "views/common/parental_lock.h"
#include "views/common/player_control_bar.h"
#include "views/contents/content_detail_screen.h"
#include "views/contents/content_grid_model.h"
#include "views/contents/content_screen.h"
#include "views/home/home_icon_btn.h"
#include "views/home/home_routes.h"
#include "views/home/home_screen.h"
#include "views/latest/latest_screen.h"
#include "views/player/player_screen.h"
#include "views/playlist/add_playlist_view.h"
#include "views/playlist/normal_input_widget.h"
#include "views/playlist/playlist_item.h"
#include "views/playlist/playlist_screen.h"
#include "views/setting/setting_btn.h"
#include "views/setting/setting_screen.h"
#include "views/splash/splash_screen.h"
#include "widgets/normal_btn.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

namespace {
// Generous deadlines: two cores are shared by every build and test here.
constexpr int kStartMs = 30000, kPlayMs = 30000, kStepMs = 10000;

// The texts a person can read in w: visible labels, button captions and
// the names of the custom-painted tiles.
QStringList shownTexts(const QWidget* w) {
    QStringList out;
    for (const QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisible()) continue;
        if (const auto* l = qobject_cast<const QLabel*>(c); l && !l->text().isEmpty()) out << l->text();
        if (const auto* b = qobject_cast<const QAbstractButton*>(c); b && !b->text().isEmpty()) out << b->text();
        if (const auto* t = qobject_cast<const Toast*>(c)) out << t->text();
        if (!c->accessibleName().isEmpty()) out << c->accessibleName();
    }
    return out;
}

QStringList missingTexts(const QWidget* w, const QStringList& wanted) {
    const QStringList shown = shownTexts(w);
    QStringList missing;
    for (const QString& t : wanted)
        if (!shown.contains(t)) missing << t;
    return missing;
}

// The middle of a picture, clear of the bars along its edges.
QImage middleOf(const QImage& img) {
    return img.copy(img.width() / 4, img.height() / 4, img.width() / 2, img.height() / 3);
}

// How many pixels of a picture have exactly the colour c.
int pixelsOf(const QImage& img, const QColor& c) {
    const QRgb rgb = c.rgb();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == rgb;
    return n;
}

// The window as it is on the screen, the video included (read from the
// screen, not from the widgets, so the picture mpv draws is in it).
QImage shotOf(QWidget* window) {
    // What was typed or changed a moment ago is painted first.
    QCoreApplication::processEvents();
    window->repaint();
    const QRect g = window->geometry();
    return window->screen()->grabWindow(0, g.x(), g.y(), g.width(), g.height()).toImage();
}

// The part of a window shot under widget w.
QImage areaOf(const QImage& shot, const QWidget* w) {
    return shot.copy(QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()));
}

QString tourDir() {
    const QString dir = qEnvironmentVariableIsSet("ILO_TOUR_DIR")
                            ? qEnvironmentVariable("ILO_TOUR_DIR")
                            : QCoreApplication::applicationDirPath() + QStringLiteral("/../tour");
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

QString describe(const QStringList& missing) {
    return QStringLiteral("not on screen: ") + missing.join(QStringLiteral(" | "));
}

// Texts may follow a state published a moment ago: they get a moment.
#define EXPECT_TEXTS(w, ...)                                                                                           \
    QTRY_VERIFY2(missingTexts(w, __VA_ARGS__).isEmpty(), qPrintable(describe(missingTexts(w, __VA_ARGS__))))

template <typename T> T* findVisible(const QWidget* root) {
    for (T* w : root->findChildren<T*>())
        if (w->isVisible()) return w;
    return nullptr;
}

// The visible button of w whose caption or name is text.
QAbstractButton* buttonNamed(const QWidget* w, const QString& text) {
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isVisible() && (b->text() == text || b->accessibleName() == text)) return b;
    return nullptr;
}

void click(QWidget* w) {
    QTest::mouseMove(w, w->rect().center());
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

void typeInto(NormalInputWidget* input, const QString& text) {
    click(input->lineEdit());
    QTest::keyClicks(input->lineEdit(), text);
}

bool requested(const DevServer& server, const QString& path) {
    for (const DevRequest& r : server.requests())
        if (r.path == path) return true;
    return false;
}
} // namespace

class TestTour : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        initUiResources();
        appVersion = QStringLiteral("1.0.0");
        dir_ = tourDir();
        for (const QString& old : QDir(dir_).entryList({QStringLiteral("*.png")}))
            QFile::remove(dir_ + QLatin1Char('/') + old);
    }
    void cleanup() {
        // The window goes before the server and the data it talks to.
        root_.reset();
        closeSupportLog();
        server_.reset();
        serverData_.reset();
        env_.reset();
        resetPortalConfig();
    }
    void cleanupTestCase() { qInfo("tour screenshots: %s", qPrintable(dir_)); }

    void newcomersTour() {
        env_ = std::make_unique<TestEnv>(); // a fresh data directory: nothing stored yet
        serverData_ = std::make_unique<QTemporaryDir>();
        DevServerOptions options;
        options.mediaDir = testMediaDir();
        // A password spelt differently in a query (+ as %2B) and that a
        // careless mask could cut short at the colon.
        options.panelPassword = kPanelPassword;
        server_ = startDevServer(serverData_->path(), options);
        QVERIFY(server_);
        // Kept beside the screenshots.
        const QString logPath = dir_ + QStringLiteral("/support.log");
        QString logError;
        QVERIFY2(openSupportLog(logPath, &logError), qPrintable(logError));
        setPortalBaseUrls({server_->portalApiUrl()});
        webSiteUrl = server_->webSiteUrl();

        root_ = showAndStartApp();
        QVERIFY(root_);
        AppRoot* root = root_.get();
        Navigator* nav = root->navigator();

        // 1. The splash: the logo and the device values (empty until the
        // portal answers).
        QVERIFY(qobject_cast<SplashScreen*>(nav->top()));
        QTRY_VERIFY(distinctColours(shotOf(root)) > 50);
        QVERIFY(!shownTexts(root).filter(QRegularExpression(QStringLiteral("^Mac Address: "))).isEmpty());
        QVERIFY(!shownTexts(root).filter(QRegularExpression(QStringLiteral("^Device Key: "))).isEmpty());
        QVERIFY(keep(shotOf(root), "01-splash"));

        // 2. Home: the device's values, the six menu items, the latest items
        // of the first demo playlist.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<HomeScreen*>(nav->top()), kStartMs);
        auto* home = qobject_cast<HomeScreen*>(nav->top());
        QTRY_COMPARE_WITH_TIMEOUT(root->contentBloc()->state().status, ContentProcessStatus::LOADED, kStartMs);
        const QStringList english = {
            QStringLiteral("Home"),   QStringLiteral("Live TV"),         QStringLiteral("Movies"),
            QStringLiteral("Series"), QStringLiteral("Change Playlist"), QStringLiteral("Settings")};
        EXPECT_TEXTS(root, english + QStringList{QStringLiteral("Mac Address:  ") + macAddress});
        auto* latest = qobject_cast<LatestScreen*>(home->contentPane());
        QVERIFY(latest);
        QTRY_VERIFY(latest->tileCount() > 0);
        QVERIFY(keep(shotOf(root), "02-home"));

        // 3. Change Playlist: the device's demo playlists and the add tile.
        click(menuItem(home, HomeMenu::ChangePlaylist));
        auto* playlists = qobject_cast<PlaylistScreen*>(home->contentPane());
        QVERIFY(playlists);
        const qsizetype demoCount = root->playListBloc()->state().playlists.value_or(QList<PlayListModel>()).size();
        QVERIFY(demoCount > 0);
        QTRY_COMPARE(playlists->tiles().size(), demoCount + 1);
        EXPECT_TEXTS(root, {QStringLiteral("Add Playlist")});
        const QStringList demoTitles = [&] {
            QStringList t;
            for (PlaylistItem* tile : playlists->tiles())
                if (!tile->isAddTile()) t << tile->playlist()->title;
            return t;
        }();
        EXPECT_TEXTS(root, demoTitles);
        QVERIFY(keep(shotOf(root), "03-playlists"));

        // 4. The add form, filled in by typing: a plain M3U address.
        const QString name = QStringLiteral("My Playlist");
        const QString address = server_->demoM3uUrl();
        click(playlists->tiles().last());
        QTRY_VERIFY(findVisible<AddPlaylistView>(root));
        AddPlaylistView* form = findVisible<AddPlaylistView>(root);
        QVERIFY(form->generalMode());
        typeInto(form->nameInput(), name);
        typeInto(form->urlInput(), address);
        QCOMPARE(form->nameInput()->lineEdit()->text(), name);
        QCOMPARE(form->urlInput()->lineEdit()->text(), address);
        EXPECT_TEXTS(
            form, {QStringLiteral("General"), QStringLiteral("XC"), QStringLiteral("Save"), QStringLiteral("Cancel")});
        QVERIFY(!form->usernameInput()->isVisible());
        QVERIFY(keep(shotOf(root), "04-add-form"));

        // The toast shows for a second: the shot is taken while it is up.
        click(form->saveButton());
        QTRY_VERIFY_WITH_TIMEOUT(root->findChild<Toast*>(), kStepMs);
        QCOMPARE(root->findChild<Toast*>()->text(), QStringLiteral("Success to add playlist"));
        QVERIFY(!DialogVeil::topIn(root));
        QTRY_COMPARE(playlists->tiles().size(), demoCount + 2);
        EXPECT_TEXTS(root, {name, QStringLiteral("Success to add playlist")});
        QVERIFY(keep(shotOf(root), "05-playlist-added"));

        // 5. Connect it: the loading picture, then the M3U is read and its
        // tile carries the play mark.
        click(buttonNamed(root, name));
        QTRY_VERIFY(DialogVeil::topIn(root));
        EXPECT_TEXTS(DialogVeil::topIn(root), {name, QStringLiteral("Connect"), QStringLiteral("Delete")});
        click(buttonNamed(DialogVeil::topIn(root), QStringLiteral("Connect")));
        QTRY_VERIFY(playlists->isLoading());
        QTRY_VERIFY(playlists->findChild<QLabel*>(QStringLiteral("playlistLoader"))->isVisible());
        QVERIFY(keep(shotOf(root), "06-connecting"));
        QString added;
        for (const PlayListModel& p : root->playListBloc()->state().playlists.value_or(QList<PlayListModel>()))
            if (p.title == name) added = p.id;
        QVERIFY(!added.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(root->playListBloc()->state().selectedPlaylistId.value_or(QString()), added, kStepMs);
        QTRY_VERIFY_WITH_TIMEOUT(requested(*server_, QStringLiteral("/m3u/demo.m3u")), kStepMs);
        QTRY_COMPARE_WITH_TIMEOUT(root->contentBloc()->state().status, ContentProcessStatus::LOADED, kStartMs);
        QVERIFY(root->playListBloc()->selected().isM3u);
        QTRY_VERIFY_WITH_TIMEOUT(!playlists->isLoading(), PlaylistScreen::connectWaitMs + kStepMs);
        QTRY_VERIFY(buttonNamed(root, name));
        QVERIFY(qobject_cast<PlaylistItem*>(buttonNamed(root, name))->isSelected());
        QVERIFY(keep(shotOf(root), "07-connected"));

        // 6. Home: the latest items, now the M3U playlist's.
        click(menuItem(home, HomeMenu::Home));
        latest = qobject_cast<LatestScreen*>(home->contentPane());
        QVERIFY(latest);
        QTRY_VERIFY(latest->tileCount() > 0);
        {
            const ContentState& s = root->contentBloc()->state();
            QStringList catalogueTitles;
            for (const ContentPtr& c : s.series)
                catalogueTitles << c->title;
            QVERIFY2(catalogueTitles.contains(latest->tileTitle(0)), qPrintable(latest->tileTitle(0)));
        }
        EXPECT_TEXTS(root, {QStringLiteral("LATEST MOVIES")});
        QVERIFY(distinctColours(areaOf(shotOf(root), latest->gridView())) > 50);
        QVERIFY(keep(shotOf(root), "08-home-latest"));

        // Its movies, earliest first, with their posters.
        click(buttonNamed(latest, QStringLiteral("LATEST MOVIES")));
        QTRY_COMPARE(latest->chosenKind(), ContentsType::movie);
        {
            QStringList movieTitles;
            for (const ContentPtr& c : root->contentBloc()->state().movies)
                movieTitles << c->title;
            QTRY_VERIFY(latest->tileCount() > 0 && movieTitles.contains(latest->tileTitle(0)));
        }
        // Every tile's grey placeholder gives way to its poster.
        QTRY_VERIFY_WITH_TIMEOUT(pixelsOf(areaOf(shotOf(root), latest->gridView()), QColor(Qt::gray)) == 0, kStepMs);
        QVERIFY(distinctColours(areaOf(shotOf(root), latest->gridView())) > 100);
        QVERIFY(keep(shotOf(root), "09-home-latest-movies"));

        // 7. Movies: a poster, its detail screen, Watch Movie, a picture.
        click(menuItem(home, HomeMenu::Movies));
        QTRY_VERIFY(qobject_cast<ContentScreen*>(nav->top()));
        auto* movies = qobject_cast<ContentScreen*>(nav->top());
        QTRY_VERIFY(movies->gridModel()->rowCount() > 0);
        int row = 0;
        while (row < movies->gridModel()->rowCount() && isAdult(movies->gridModel()->record(row)->title))
            ++row;
        QVERIFY(row < movies->gridModel()->rowCount());
        const ContentPtr film = movies->gridModel()->record(row);
        EXPECT_TEXTS(root, {QStringLiteral("MOVIES")});
        QTRY_VERIFY_WITH_TIMEOUT(distinctColours(areaOf(shotOf(root), movies->gridView())) > 100, kStepMs);
        QVERIFY(keep(shotOf(root), "10-movies"));

        VirtualGridView* grid = movies->gridView();
        grid->scrollTo(movies->gridModel()->index(row));
        const QPoint poster = grid->visualRect(movies->gridModel()->index(row)).center();
        QTest::mouseMove(grid->viewport(), poster);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, poster);
        QTRY_VERIFY(qobject_cast<ContentDetailScreen*>(nav->top()));
        auto* detail = qobject_cast<ContentDetailScreen*>(nav->top());
        QTRY_VERIFY_WITH_TIMEOUT(!detail->isLoading(), kStepMs);
        QTRY_VERIFY(detail->watchMovieButton()->isVisible());
        EXPECT_TEXTS(root, {film->title});
        QVERIFY(keep(shotOf(root), "11-movie-detail"));

        click(detail->watchMovieButton());
        QTRY_VERIFY(qobject_cast<PlayerScreen*>(nav->top()));
        auto* player = qobject_cast<PlayerScreen*>(nav->top());
        QTRY_COMPARE_WITH_TIMEOUT(player->controlBar()->status(), PlayerStatus::playing, kPlayMs);
        // The test pattern fills the video area (a blank one has a colour or two). Only the middle
        // counts: the controls shown at the start have colours enough of their own.
        QTRY_VERIFY_WITH_TIMEOUT(distinctColours(middleOf(areaOf(shotOf(root), player->videoPane()))) > 50, kPlayMs);
        QCOMPARE(player->controlBar()->title(), film->title);
        // The pointer over the picture brings up the controls with the title.
        QTest::mouseMove(player->controlBar(), player->controlBar()->rect().center());
        QTRY_VERIFY(player->controlBar()->overlayVisible());
        EXPECT_TEXTS(root, {film->title});
        QTRY_VERIFY_WITH_TIMEOUT(distinctColours(middleOf(areaOf(shotOf(root), player->videoPane()))) > 50, kPlayMs);
        QVERIFY(keep(shotOf(root), "12-movie-playing"));

        // Back to the detail screen, the grid and home.
        QTest::keyClick(player, Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(nav->top(), static_cast<QWidget*>(detail), kStepMs);
        QTest::keyClick(detail, Qt::Key_Escape);
        QTRY_COMPARE(nav->top(), static_cast<QWidget*>(movies));
        QTest::keyClick(movies, Qt::Key_Escape);
        QTRY_COMPARE(nav->top(), static_cast<QWidget*>(home));

        // 8. Live TV: the first channel plays in the preview, with its title.
        QTRY_VERIFY(home->canNavigate());
        click(menuItem(home, HomeMenu::LiveTv));
        QTRY_VERIFY(qobject_cast<ChannelsScreen*>(nav->top()));
        auto* live = qobject_cast<ChannelsScreen*>(nav->top());
        QTRY_VERIFY(live->preview());
        QTRY_VERIFY_WITH_TIMEOUT(live->engine()->playing(), kPlayMs);
        QTRY_VERIFY_WITH_TIMEOUT(distinctColours(areaOf(shotOf(root), live->preview()->videoPane())) > 50, kPlayMs);
        EXPECT_TEXTS(root, {QStringLiteral("Live Channels"), live->channel()->title});
        QVERIFY(keep(shotOf(root), "13-live-tv"));
        QTest::keyClick(live, Qt::Key_Escape);
        QTRY_COMPARE(nav->top(), static_cast<QWidget*>(home));

        // 9. Settings, Change Language, French: the menu reads French.
        QTRY_VERIFY(home->canNavigate());
        click(menuItem(home, HomeMenu::Settings));
        auto* settings = qobject_cast<SettingScreen*>(home->contentPane());
        QVERIFY(settings);
        QTRY_VERIFY(buttonNamed(settings, QStringLiteral("Change Language")));
        EXPECT_TEXTS(root, {QStringLiteral("Parent control"), QStringLiteral("User Account"),
                            QStringLiteral("Subtitle Settings")});
        QVERIFY(keep(shotOf(root), "14-settings"));

        click(buttonNamed(settings, QStringLiteral("Change Language")));
        QTRY_VERIFY(DialogVeil::topIn(root));
        QTRY_VERIFY(buttonNamed(DialogVeil::topIn(root), QStringLiteral("Français")));
        EXPECT_TEXTS(DialogVeil::topIn(root), {QStringLiteral("Change Language"), QStringLiteral("English")});
        // Every language can be read whole, none cut off by the dialog.
        for (const QString& language :
             {QStringLiteral("English"), QStringLiteral("Français"), QStringLiteral("Español")}) {
            QAbstractButton* row = buttonNamed(DialogVeil::topIn(root), language);
            QVERIFY2(row && row->visibleRegion().boundingRect() == row->rect(), qPrintable(language));
        }
        QVERIFY(keep(shotOf(root), "15-languages"));

        click(buttonNamed(DialogVeil::topIn(root), QStringLiteral("Français")));
        QTRY_VERIFY(!DialogVeil::topIn(root));
        QTRY_COMPARE(languageCode, QStringLiteral("fr"));
        const QStringList french = {
            QStringLiteral("Accueil"), QStringLiteral("TV en direct"),        QStringLiteral("Films"),
            QStringLiteral("Séries"),  QStringLiteral("Changer de playlist"), QStringLiteral("Paramètres")};
        QTRY_VERIFY2(missingTexts(root, french).isEmpty(), qPrintable(describe(missingTexts(root, french))));
        for (const QString& word : english)
            QVERIFY2(!shownTexts(home->menuPanel()).contains(word), qPrintable(word));
        // The settings tiles follow as well.
        QTRY_VERIFY(buttonNamed(settings, QStringLiteral("Changer de langue")));
        QVERIFY(keep(shotOf(root), "16-french"));

        // 10. The support log of all that.
        closeSupportLog();
        checkSupportLog(logPath, name, address);
    }

private:
    static constexpr const char* kPanelPassword = "Sw0rd:fish+7";

    // The tour's steps in the log, in the order they were taken, and no
    // spelling of the panel's password anywhere in it.
    void checkSupportLog(const QString& path, const QString& playlistName, const QString& m3uAddress) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString log = QString::fromUtf8(f.readAll());
        const QStringList lines = log.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QString portal = server_->portalApiUrl();
        const QString panel = server_->panelUrl();
        const QStringList steps = {
            // Start-up: the device's record, the first demo playlist (an
            // Xtream panel), its login and its catalogue.
            QStringLiteral(" request POST ") + portal,
            QStringLiteral(" answer 200 "),
            QStringLiteral(" select playlist "),
            QStringLiteral(" request GET ") + panel + QStringLiteral("/player_api.php?username=demo&password=*****"),
            QStringLiteral(" select logged into the Xtream panel"),
            QStringLiteral(" load the panel's catalogue"),
            QStringLiteral("action=get_vod_streams"),
            QStringLiteral(" load loaded "),
            // The M3U playlist added, selected, not an Xtream panel, read.
            QStringLiteral(" request POST ") + portal,
            QStringLiteral(" answer 200 "),
            QStringLiteral("\"") + playlistName + QStringLiteral("\" ") + m3uAddress,
            QStringLiteral(" select not an Xtream panel: read as an M3U playlist"),
            QStringLiteral(" load M3U playlist ") + m3uAddress,
            QStringLiteral(" answer 200 "),
            QStringLiteral(" load loaded "),
            // The movie, then the live channel, both at addresses that hold
            // the password in their path.
            QStringLiteral(" engine load ") + panel + QStringLiteral("/movie/demo/*****/"),
            QStringLiteral(" engine file loaded"),
            QStringLiteral(" engine playing"),
            QStringLiteral(" engine load ") + panel + QStringLiteral("/live/demo/*****/"),
            QStringLiteral(" engine file loaded"),
            QStringLiteral(" engine playing"),
        };
        qsizetype at = 0;
        const qsizetype missing = firstMissingStep(lines, steps, &at);
        QVERIFY2(missing < 0, qPrintable(QStringLiteral("no '%1' after line %2 of %3")
                                             .arg(missing < 0 ? QString() : steps[missing])
                                             .arg(at + 1)
                                             .arg(path)));
        const QString password = QLatin1String(kPanelPassword);
        for (const QString& form : {password, QString::fromLatin1(QUrl::toPercentEncoding(password)),
                                    QStringLiteral("Sw0rd"), QStringLiteral("fish+7"), QStringLiteral("fish%2B7")})
            QVERIFY2(!log.contains(form, Qt::CaseInsensitive), qPrintable(form + QStringLiteral(" is in ") + path));
    }

    static HomeIconBtn* menuItem(HomeScreen* home, HomeMenu item) { return home->menuItems()[int(item)]; }

    // Saves a step's screenshot; false for a blank window.
    bool keep(const QImage& shot, const char* step) {
        return shot.save(dir_ + QLatin1Char('/') + QLatin1String(step) + QStringLiteral(".png")) &&
               distinctColours(shot) > 50;
    }

    QString dir_;
    std::unique_ptr<TestEnv> env_;
    std::unique_ptr<QTemporaryDir> serverData_;
    std::unique_ptr<DevServer> server_;
    std::unique_ptr<AppRoot> root_;
};

QTEST_MAIN(TestTour)
#include "test_tour.moc"
