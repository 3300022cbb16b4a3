// Live TV of an M3U playlist with an XMLTV guide, in a real window under Xvfb
// against ilo-devserver, as a user gets there: Change Playlist, the demo M3U
// playlist, Connect, Live TV. The guide arrives after the channels; the
// guide strip then lists programmes with the one on air marked, the
// full-screen bar shows the current and the next one, and a channel whose
// guide times are off (tvg-shift -1.5) shows them moved by its shift, in
// local time. TZ is pinned to a half-hour zone so the times shown are known.
// Screenshots land in e2e-shots/ (and ILO_SHOTS_DIR when set).

#include "app_window.h"
#include "blocs/content/content_bloc.h"
#include "blocs/playlist/play_list_bloc.h"
#include "core/app_values.h"
#include "guide_route.h"
#include "repositories/guide_repository.h"
#include "screen_shots.h"
#include "ui/dialog_veil.h"
#include "ui/navigator.h"
#include "ui/ui_resources.h"
#include "views/app/app_root.h"
#include "views/channels/channel_list_model.h"
#include "views/channels/channel_player.h"
#include "views/channels/channels_screen.h"
#include "views/channels/program_item.h"
#include "views/common/category_list_model.h"
#include "views/common/player_control_bar.h"
#include "views/home/home_icon_btn.h"
#include "views/home/home_routes.h"
#include "views/home/home_screen.h"
#include "views/playlist/playlist_item.h"
#include "views/playlist/playlist_screen.h"
#include "widgets/program_info.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <ctime>

namespace {
// India: +05:30 all year, so a half-hour error in a shift shows.
constexpr qint64 kZoneOffset = 5 * 3600 + 1800;

void click(QWidget* w) {
    QTest::mouseMove(w, w->rect().center());
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

QAbstractButton* buttonNamed(const QWidget* w, const QString& text) {
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isVisible() && (b->text() == text || b->accessibleName() == text)) return b;
    return nullptr;
}

QList<ProgramItem*> stripLines(const ChannelsScreen* screen) {
    return screen->guideStrip()->findChildren<ProgramItem*>();
}

// The clock text of a moment as the player writes it by default ("hh:mm a"),
// worked out here from UTC and the pinned zone's fixed offset.
QString clockText(qint64 utc) {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(QDateTime::fromSecsSinceEpoch(utc + kZoneOffset, Qt::UTC), QStringLiteral("hh:mm AP"));
}

// Selects the channel whose tvg-id is tvgId: its category, then its row.
bool selectByTvgId(ChannelsScreen* screen, const ContentState& state, const QString& tvgId) {
    for (const ChannelPtr& c : state.channels) {
        if (!c->extras || c->extras->tvgId != tvgId) continue;
        for (int row = 0; row < screen->categoryModel()->rowCount(); ++row) {
            if (screen->categoryModel()->category(row)->id != c->categoryId.toString()) continue;
            screen->selectCategory(row);
            const int at = screen->channelModel()->rowOfId(c->id);
            if (at < 0) return false;
            screen->selectChannel(at);
            return true;
        }
    }
    return false;
}
} // namespace

class TestLiveTvGuide : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        qputenv("TZ", "Asia/Kolkata");
        tzset();
        initUiResources();
    }

    void m3uChannelsShowTheirGuide() {
        auto app = startedApp();
        QVERIFY(app);
        AppRoot* root = app->root.get();
        auto* home = qobject_cast<HomeScreen*>(root->navigator()->top());

        // Change Playlist -> the demo M3U playlist -> Connect.
        click(home->menuItems().at(int(HomeMenu::ChangePlaylist)));
        auto* playlists = qobject_cast<PlaylistScreen*>(home->contentPane());
        QVERIFY(playlists);
        QTRY_VERIFY(playlists->tiles().size() > 1);
        PlaylistItem* demo = nullptr;
        for (PlaylistItem* tile : playlists->tiles())
            if (!tile->isAddTile() && tile->playlist()->title == QLatin1String("Ilo Demo M3U")) demo = tile;
        QVERIFY(demo);
        QSignalSpy guide(root->contentBloc(), &ContentBloc::guideLoaded);
        click(demo);
        QTRY_VERIFY(DialogVeil::topIn(root));
        QAbstractButton* connect = buttonNamed(DialogVeil::topIn(root), QStringLiteral("Connect"));
        QVERIFY(connect);
        click(connect);
        QTRY_COMPARE_WITH_TIMEOUT(root->playListBloc()->state().selectedPlaylistId.value_or(QString()),
                                  demo->playlist()->id, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(root->playListBloc()->selected().isM3u, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(root->contentBloc()->state().status, ContentProcessStatus::LOADED, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(guide.count() > 0, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!playlists->isLoading(), PlaylistScreen::connectWaitMs + 5000);

        // Live TV: the first channel's strip, the programme on air marked.
        click(home->menuItems().at(int(HomeMenu::LiveTv)));
        QTRY_VERIFY(qobject_cast<ChannelsScreen*>(root->navigator()->top()));
        auto* screen = qobject_cast<ChannelsScreen*>(root->navigator()->top());
        QTRY_VERIFY_WITH_TIMEOUT(screen->programsLoaded() && screen->currentProgram(), 10000);
        QTRY_VERIFY(!stripLines(screen).isEmpty());
        int marked = 0;
        for (ProgramItem* line : stripLines(screen)) {
            if (!line->isCurrent()) continue;
            ++marked;
            QCOMPARE(line->program(), screen->currentProgram());
            QCOMPARE(line->titleColor(), line->timeColor()); // both amber
            QVERIFY(line->titleColor() != QColor(Qt::white));
        }
        QCOMPARE(marked, 1);
        QTest::mouseMove(screen, QPoint(screen->width() - 100, screen->height() - 120)); // no hovered row in the shot
        QTest::qWait(1500);
        keepShot(screenShot(), QStringLiteral("livetv-m3u-guide.png"));

        // The channel the guide is 1.5 h ahead for: the playlist's tvg-shift
        // of -1.5 moves every programme back, and the clock shows local time.
        const int shifted = 5;
        QCOMPARE(GuideRoute::demoShiftHours(shifted), -1.5);
        const QString shiftedId = QStringLiteral("ilo%1.demo").arg(shifted + 1);
        QNetworkAccessManager http;
        const KeptGuidePtr raw = QCoro::waitFor(GuideRepository::read(
            &http, app->server->baseUrl() + QLatin1String(GuideRoute::demoGuidePath), {}, {}));
        QVERIFY(raw && raw->channel(shiftedId));
        QHash<qint64, QString> rawTitles; // written start -> title
        for (auto* p = raw->begin(*raw->channel(shiftedId)); p != raw->end(*raw->channel(shiftedId)); ++p) {
            const std::string_view t = raw->texts(*p).title;
            rawTitles.insert(p->start, QString::fromUtf8(t.data(), qsizetype(t.size())));
        }
        QVERIFY(selectByTvgId(screen, root->contentBloc()->state(), shiftedId));
        QTRY_VERIFY_WITH_TIMEOUT(screen->programsLoaded() && screen->channel()->extras &&
                                     screen->channel()->extras->tvgId == shiftedId && screen->currentProgram(),
                                 10000);
        QTRY_VERIFY(!stripLines(screen).isEmpty());
        for (ProgramItem* line : stripLines(screen)) {
            const qint64 start = line->program()->startTimestamp.toLongLong();
            const qint64 stop = line->program()->stopTimestamp.toLongLong();
            const qint64 written = start + 5400;
            QVERIFY2(rawTitles.contains(written), qPrintable(QString::number(start)));
            QCOMPARE(ProgramInfo::titleText(*line->program()), rawTitles.value(written));
            QCOMPARE(ProgramItem::timeRange(*line->program()),
                     clockText(start) + QStringLiteral("  -  ") + clockText(stop) + QStringLiteral("   "));
        }
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const ProgramPtr current = screen->currentProgram();
        QVERIFY(current->startTimestamp.toLongLong() <= now && now < current->stopTimestamp.toLongLong());
        QTest::qWait(1000);
        keepShot(screenShot(), QStringLiteral("livetv-m3u-shifted.png"));

        // Full screen: the bar's channel block shows the current programme and the next.
        screen->enterFullScreen();
        QTRY_VERIFY(screen->fullScreenPlayer() && screen->fullScreenPlayer()->isVisible());
        PlayerControlBar* bar = screen->fullScreenPlayer()->controlBar();
        QTest::mouseMove(bar, bar->rect().center());
        QTRY_VERIFY(bar->overlayVisible());
        const ProgramList& programs = *screen->channel()->programs;
        const qsizetype at = programs.indexOf(screen->channel()->currentProgram);
        QVERIFY(at >= 0 && at + 1 < programs.size());
        auto shown = [bar] {
            QStringList lines;
            for (ProgramInfo* info : bar->findChildren<ProgramInfo*>())
                if (info->isVisible())
                    lines << info->findChild<QLabel*>(QStringLiteral("programStart"))->text() + QLatin1Char(' ') +
                                 info->findChild<QLabel*>(QStringLiteral("programTitle"))->text();
            return lines;
        };
        auto line = [](const ProgramModel& p) {
            return clockText(p.startTimestamp.toLongLong()) + QLatin1Char(' ') + ProgramInfo::titleText(p);
        };
        QTRY_COMPARE(shown(), QStringList({line(*programs[at]), line(*programs[at + 1])}));
        QTRY_VERIFY_WITH_TIMEOUT(screen->engine()->playing(), 15000);
        QTest::qWait(1500); // a few frames of the picture
        QTest::mouseMove(bar, bar->rect().center() + QPoint(1, 1));
        QTRY_VERIFY(bar->overlayVisible());
        keepShot(screenShot(), QStringLiteral("livetv-m3u-fullscreen.png"));
        QTest::keyClick(bar, Qt::Key_Escape);
        QTRY_VERIFY(!screen->isFullScreen());
        app.reset();
    }
};

QTEST_MAIN(TestLiveTvGuide)
#include "test_live_tv_guide.moc"
