// The player screen in a real window (Xvfb + llvmpipe) on the dev server's
// demo movie: with the overlay shown, the screenshot has the picture in the
// video area and the title, clock and time texts over it.
//
// ILO_PLAYER_SHOTS=DIR also saves the screens a person would look at (the
// overlay, the resume offer, the subtitle picker, the episode strip and the
// small bar of a preview) into DIR; ILO_PLAYER_SHOTS_HEIGHT sets the window
// height for the large layout (run under a taller Xvfb screen).

#include "player/player_engine.h"
#include "player_screen_fixture.h"
#include "repositories/content_repository.h"
#include "repositories/player_repository.h"
#include "screen_shots.h"
#include "video/video_pane.h"
#include "video/video_view.h"
#include "views/common/player_control_bar.h"
#include "views/common/player_indicator.h"
#include "views/common/set_subtitle_widget.h"
#include "views/common/time_counter.h"
#include "views/player/player_episod_model.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {
// Near-white pixels in r: drawn text.
int whitePixels(const QImage& img, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            n += c.red() > 215 && c.green() > 215 && c.blue() > 215;
        }
    return n;
}

QRect onScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }
} // namespace

class TestPlayerScreenE2e : public QObject, public PlayerScreenFixture {
    Q_OBJECT
    QString shots;

    static bool playing(PlayerScreen* s) {
        return QTest::qWaitFor([s] { return s->engine()->playing() && s->engine()->position() > 500'000; }, 20000);
    }
    static void hover(QWidget* w) {
        const QPoint at(w->width() / 3, w->height() / 2);
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    void save(const QString& name) {
        if (shots.isEmpty()) return;
        QTest::qWait(400);
        screenShot().save(QDir(shots).filePath(name));
    }

private Q_SLOTS:
    void init() {
        shots = qEnvironmentVariable("ILO_PLAYER_SHOTS");
        const int height = qEnvironmentVariableIntValue("ILO_PLAYER_SHOTS_HEIGHT");
        QVERIFY(setUp(QSize(1280, height > 0 ? height : 720),
                      PlayerEngine::Config{PlayerEngine::VideoOutput::Render, false, false}));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() { tearDown(); }

    void overlayOverAPlayingMovie() {
        const ContentPtr movie = ui->contentBloc()->state().movies[0];
        movie->progress = 0;
        PlayerScreen* s = open(ContentsType::movie, movie);
        QVERIFY(playing(s));
        QVERIFY(s->videoPane()->videoView() && s->videoPane()->videoView()->isRendering());
        PlayerControlBar* bar = s->controlBar();
        hover(bar);
        QVERIFY(bar->overlayVisible());
        QTest::qWait(1200); // a tick of the indicator and the clock
        const QImage shot = screenShot();
        save(window->height() > 720 ? QStringLiteral("overlay-large.png") : QStringLiteral("overlay.png"));

        // The picture between the two panels (the test pattern is colourful).
        const QRect top = onScreen(bar->findChild<QWidget*>(QStringLiteral("topBar")));
        const QRect bottom = onScreen(bar->findChild<QWidget*>(QStringLiteral("bottomPanel")));
        const QRect middle(100, top.bottom() + 20, 700, bottom.top() - top.bottom() - 40);
        QVERIFY2(middle.height() > 100, "the panels leave the video area in sight");
        QVERIFY2(litShare(shot, middle) > 0.6, "no picture in the video area");
        // The panels darken the picture under them, and carry white text:
        // the title, the clock, the position and the duration.
        auto* title = bar->findChild<QLabel*>(QStringLiteral("title"));
        QCOMPARE(title->text(), movie->title);
        const QFontMetrics fm(title->font());
        const QRect titleText(onScreen(title).center() - QPoint(fm.horizontalAdvance(movie->title) / 2, 8),
                              QSize(fm.horizontalAdvance(movie->title), 16));
        QVERIFY2(whitePixels(shot, titleText) > 20, "no title over the picture");
        QVERIFY2(whitePixels(shot, onScreen(bar->findChild<TimeCounter*>())) > 20, "no clock");
        auto* indicator = bar->findChild<PlayerIndicator*>();
        const QRect times = onScreen(indicator);
        QVERIFY2(whitePixels(shot, times.adjusted(0, 0, -times.width() / 2, 0)) > 20, "no position text");
        QVERIFY2(whitePixels(shot, times.adjusted(times.width() / 2, 0, 0, 0)) > 20, "no duration text");
        QVERIFY(indicator->durationText() != QStringLiteral("00 : 00"));
    }

    // Only with ILO_PLAYER_SHOTS: the other screens worth looking at.
    void screenshots() {
        if (shots.isEmpty()) QSKIP("set ILO_PLAYER_SHOTS=DIR to save the screenshots");
        const int height = window->height();
        const QString suffix = height > 720 ? QStringLiteral("-large") : QString();
        // The resume offer and the subtitle picker over a movie half seen.
        const ContentPtr movie = ui->contentBloc()->state().movies[1];
        movie->progress = 0.5;
        PlayerScreen* s = open(ContentsType::movie, movie);
        QTRY_VERIFY_WITH_TIMEOUT(s->resumeDialog(), 20000);
        save(QStringLiteral("resume%1.png").arg(suffix));
        s->resumeDialog()->dismiss();
        hover(s->controlBar());
        QTest::mouseClick(s->controlBar()->findChild<QAbstractButton*>(QStringLiteral("subtitles")), Qt::LeftButton);
        QTRY_VERIFY(window->findChild<SetSubtitleWidget*>());
        save(QStringLiteral("subtitle-picker%1.png").arg(suffix));
        DialogVeil::closeFor(window->findChild<SetSubtitleWidget*>());
        nav->pop();

        // The episode strip over the second episode of a season.
        const ContentPtr show = ui->contentBloc()->state().series[0];
        auto details = QCoro::waitFor(locator<ContentRepository>().getDetails(ContentsType::series, show->id));
        QCoro::waitFor(episods->add(LoadEpisods{show, details}));
        QCoro::waitFor(episods->add(SelectEpisod{false, 1}));
        const EpisodList season = PlayerEpisodModel::seasonEpisods(episods->state());
        QVERIFY(season.size() >= 2);
        s = open(ContentsType::episod, season[1]);
        QVERIFY(playing(s));
        s->showEpisodList();
        QTest::qWait(800);
        save(QStringLiteral("episode-strip%1.png").arg(suffix));
        nav->pop();

        // A preview-sized video view: the bar is small, no overlay shows.
        auto* preview = new QWidget;
        auto* engine = new PlayerEngine(PlayerEngine::Config{PlayerEngine::VideoOutput::Render, false, false}, preview);
        auto* pane = createVideoView(engine, preview);
        pane->setGeometry(660, 80, 560, 315);
        PlayerControlBarOptions o;
        o.engine = engine;
        o.kind = ContentsType::channel;
        o.item = ui->contentBloc()->state().channels[0];
        o.blocs = blocs();
        o.player = &locator<PlayerRepository>();
        o.pane = pane;
        auto* bar = new PlayerControlBar(std::move(o));
        pane->setControlLayer(bar);
        nav->push(preview);
        engine->open({server->panelUrl() + QStringLiteral("/live/") + server->demoUser() + QLatin1Char('/') +
                      server->demoPassword() + QLatin1Char('/') + ui->contentBloc()->state().channels[0]->id +
                      QStringLiteral(".ts")});
        QTRY_VERIFY_WITH_TIMEOUT(engine->playing(), 20000);
        hover(bar);
        QVERIFY(bar->isSmall() && !bar->overlayVisible());
        save(QStringLiteral("small%1.png").arg(suffix));
    }
};

QTEST_MAIN(TestPlayerScreenE2e)
#include "test_player_screen.moc"
