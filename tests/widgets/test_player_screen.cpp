// The player screen against the dev server's panel and media, offscreen with
// the engine headless: the address, the resume offer and its seek, the
// resume position stored on leaving and skipping, skipping through a
// category or a season with the watched marks, and the episode strip.

#include "m3u_fetch.h"
#include "player_screen_fixture.h"
#include "repositories/content_repository.h"
#include "repositories/m3u_parser.h"
#include "test_blocs.h"
#include "ui/ui_util.h"
#include "video/video_pane.h"
#include "views/common/player_control_bar.h"
#include "views/player/player_episod_list.h"
#include "views/player/player_episod_model.h"
#include "widgets/normal_btn.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {
constexpr qint64 kSecond = 1'000'000;
PlayerEngine::Config headless() { return {PlayerEngine::VideoOutput::None, false, false}; }
} // namespace

class TestPlayerScreen : public QObject, public PlayerScreenFixture {
    Q_OBJECT

    StorageRepository& storage() { return locator<StorageRepository>(); }

    // Waits for the first picture, then pauses at `seconds` so that the
    // position stays where the test put it.
    static bool settleAt(PlayerScreen* screen, double seconds) {
        PlayerEngine* e = screen->engine();
        if (!QTest::qWaitFor([e] { return e->duration() > 0 && e->playing(); }, 15000)) return false;
        e->pause();
        QSignalSpy restarted(e, &PlayerEngine::playbackRestarted);
        e->seek(qint64(seconds * kSecond));
        return restarted.wait(10000) && qAbs(e->position() - qint64(seconds * kSecond)) < kSecond / 2;
    }
    // The movies of the first category with at least three, in state order.
    ContentList categoryMovies() {
        const ContentList& all = ui->contentBloc()->state().movies;
        for (const ContentPtr& m : all) {
            ContentList same;
            for (const ContentPtr& o : all)
                if (o->categoryId == m->categoryId) same.append(o);
            if (same.size() >= 3) return same;
        }
        return {};
    }
    QAbstractButton* barButton(PlayerScreen* s, const char* name) {
        return s->controlBar()->findChild<QAbstractButton*>(QString::fromLatin1(name));
    }
    QString playUrl(const QString& kind, const SharedItem& item) {
        return server->panelUrl() + QLatin1Char('/') + kind + QLatin1Char('/') + server->demoUser() + QLatin1Char('/') +
               server->demoPassword() + QLatin1Char('/') + item.id + QLatin1Char('.') + item.extension;
    }
    // Loads the episodes of the first series and selects the season of its
    // first episode.
    EpisodList loadFirstSeason() {
        const ContentPtr show = ui->contentBloc()->state().series.value(0);
        if (!show) return {};
        auto details = QCoro::waitFor(locator<ContentRepository>().getDetails(ContentsType::series, show->id));
        QCoro::waitFor(episods->add(LoadEpisods{show, details}));
        const EpisodsState& s = episods->state();
        if (s.episods.isEmpty()) return {};
        for (int i = 0; i < s.seasons.size(); ++i) {
            if (s.seasons[i]->seasonNumber == s.episods.first()->season) {
                QCoro::waitFor(episods->add(SelectEpisod{true, i}));
                break;
            }
        }
        QCoro::waitFor(episods->add(SelectEpisod{false, 0}));
        return PlayerEpisodModel::seasonEpisods(episods->state());
    }

private Q_SLOTS:
    void init() { QVERIFY(setUp(QSize(1280, 720), headless())); }
    void cleanup() { tearDown(); }

    void resumeTimeText_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("50 minutes") << qint64(3000) << "50:00";
        QTest::newRow("an hour and a half") << qint64(5400) << "01:30:00";
        QTest::newRow("under a minute") << qint64(59) << "00:59";
        QTest::newRow("one hour") << qint64(3600) << "01:00:00";
    }
    void resumeTimeText() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(PlayerScreen::resumeTimeText(seconds), text);
    }

    // A movie half seen is offered its middle about two seconds in; OK seeks
    // there while playback goes on.
    void resumeOfferSeeks() {
        const ContentPtr movie = categoryMovies().value(0);
        QVERIFY(movie);
        movie->progress = 0.5;
        PlayerScreen* s = open(ContentsType::movie, movie);
        QCOMPARE(s->address(), playUrl(QStringLiteral("movie"), *movie));
        QTRY_VERIFY_WITH_TIMEOUT(s->resumeDialog(), 20000);
        QVERIFY(s->engine()->position() > kSecond);
        QVERIFY(s->engine()->playing());
        const qint64 duration = s->engine()->duration() / kSecond;
        auto* time = s->resumeDialog()->findChild<QLabel*>(QStringLiteral("resumeTime"));
        QVERIFY(time);
        QCOMPARE(time->text(), PlayerScreen::resumeTimeText(duration / 2));
        auto* ok = s->resumeDialog()->findChild<NormalBtn*>(QStringLiteral("resumeOk"));
        QVERIFY(ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(s->engine()->position() - duration / 2 * kSecond) < 2 * kSecond, 10000);
        QVERIFY(!s->resumeDialog());
    }

    // Leaving through the bar (Escape) stores strictly between 5 % and 99 %;
    // otherwise the older entry stays as it was.
    void leavingStoresProgress_data() {
        QTest::addColumn<double>("at");
        QTest::addColumn<QString>("stored"); // the movie's first entry after leaving; "" = untouched
        QTest::newRow("4 %") << 4.0 << "";
        QTest::newRow("half way") << 50.0 << "0.50";
        QTest::newRow("99.5 %") << 99.5 << "";
    }
    void leavingStoresProgress() {
        QFETCH(double, at);
        QFETCH(QString, stored);
        const ContentPtr movie = categoryMovies().value(1);
        QVERIFY(movie);
        const QString older = movie->id + QStringLiteral("-0.30,");
        storage().saveStringData(QStringLiteral("continue-watch-movies"), older);
        PlayerScreen* s = open(ContentsType::movie, movie);
        QPointer<PlayerScreen> alive = s;
        QVERIFY(settleAt(s, at));
        QCOMPARE(s->engine()->duration() / kSecond, 100); // the media this test counts on
        QSignalSpy states(ui->contentBloc(), &BlocBase::stateChanged);
        QTest::keyClick(s->controlBar(), Qt::Key_Escape);
        QTRY_VERIFY(!alive); // the screen closed
        const QString list = storage().getStringData(QStringLiteral("continue-watch-movies"));
        if (stored.isEmpty()) {
            QCOMPARE(list, older);
        } else {
            QTRY_COMPARE(storage().getStringData(QStringLiteral("continue-watch-movies")),
                         movie->id + QLatin1Char('-') + stored + QLatin1Char(','));
            QTRY_COMPARE(movie->progress, stored.toDouble());
        }
    }

    // Past either end of the category a skip only stores; the movie plays on.
    void skipPastTheEndsOnlyStores_data() {
        QTest::addColumn<bool>("forward");
        QTest::newRow("next after the last") << true;
        QTest::newRow("previous before the first") << false;
    }
    void skipPastTheEndsOnlyStores() {
        QFETCH(bool, forward);
        const ContentList movies = categoryMovies();
        const ContentPtr movie = forward ? movies.last() : movies.first();
        PlayerScreen* s = open(ContentsType::movie, movie);
        QVERIFY(settleAt(s, 50));
        QSignalSpy opened(s->engine(), &PlayerEngine::openedAddressesChanged);
        QTest::mouseClick(barButton(s, forward ? "next" : "previous"), Qt::LeftButton);
        QCOMPARE(s->item(), std::static_pointer_cast<SharedItem>(movie));
        QCOMPARE(opened.count(), 0);
        QTRY_VERIFY(storage()
                        .getStringData(QStringLiteral("continue-watch-movies"))
                        .startsWith(movie->id + QStringLiteral("-0.50")));
    }

    // Skipping forward plays the category's next movie, marks it watched and
    // offers its own resume point; the first movie had none to offer.
    void skipPlaysTheNextMovie() {
        const ContentList movies = categoryMovies();
        movies[0]->progress = 0;
        movies[1]->progress = 0.3;
        PlayerScreen* s = open(ContentsType::movie, movies[0]);
        QVERIFY(settleAt(s, 3));
        QVERIFY(!s->resumeOfferShown());
        s->engine()->play();
        QTest::mouseClick(barButton(s, "next"), Qt::LeftButton);
        QCOMPARE(s->item(), std::static_pointer_cast<SharedItem>(movies[1]));
        QCOMPARE(s->address(), playUrl(QStringLiteral("movie"), *movies[1]));
        QCOMPARE(s->engine()->openedAddresses(), QStringList{s->address()});
        QCOMPARE(s->controlBar()->title(), movies[1]->title);
        QTRY_VERIFY(storage().getWatchedContents(ContentsType::movie).contains(movies[1]->id));
        QTRY_VERIFY_WITH_TIMEOUT(s->resumeDialog(), 20000);
        QCOMPARE(s->resumeDialog()->findChild<QLabel*>(QStringLiteral("resumeTime"))->text(),
                 PlayerScreen::resumeTimeText(qint64(s->engine()->duration() / kSecond * 0.3)));
    }

    // Episodes: a skip selects the next episode in the episode state and
    // marks it watched; the strip plays the episode chosen in it, the one
    // already playing included (it starts again).
    void episodeSkipAndStrip() {
        const EpisodList season = loadFirstSeason();
        QVERIFY2(season.size() >= 2, "the demo series needs two episodes in a season");
        PlayerScreen* s = open(ContentsType::episod, season[0]);
        QCOMPARE(s->address(), playUrl(QStringLiteral("series"), *season[0]));
        QTRY_VERIFY_WITH_TIMEOUT(s->engine()->duration() > 0, 15000);
        QTest::mouseClick(barButton(s, "next"), Qt::LeftButton);
        QCOMPARE(s->item(), std::static_pointer_cast<SharedItem>(season[1]));
        QTRY_COMPARE(episods->state().selectedEpisodIndex, 1);
        const QString key = season[1]->seriesId + QLatin1Char('-') + season[1]->id;
        QTRY_VERIFY(storage().getWatchedContents(ContentsType::episod).contains(key));
        QTRY_VERIFY(season[1]->watched);

        // The strip, from the bar's episodes button; Enter on the highlighted
        // (playing) episode opens it again.
        QTest::mouseClick(barButton(s, "episodes"), Qt::LeftButton);
        PlayerEpisodList* strip = s->episodList();
        QVERIFY(strip);
        QTRY_COMPARE(strip->index(), 1);
        QCOMPARE(strip->count(), season.size());
        QCOMPARE(strip->geometry().bottom(), s->rect().bottom());
        QSignalSpy opened(s->engine(), &PlayerEngine::openedAddressesChanged);
        QTest::keyClick(strip, Qt::Key_Return);
        QTRY_VERIFY(!s->episodList());
        QCOMPARE(opened.count(), 1);
        QCOMPARE(s->item(), std::static_pointer_cast<SharedItem>(season[1]));

        // Escape closes the strip without a choice.
        s->showEpisodList();
        QVERIFY(s->episodList());
        QTest::keyClick(s->episodList(), Qt::Key_Escape);
        QTRY_VERIFY(!s->episodList());
        QCOMPARE(opened.count(), 1);

        // In the full-screen form the picture's stage covers the window: the
        // strip lies in it, on top, at the bottom of the window, where the
        // pointer finds it.
        VideoPane* pane = s->findChild<VideoPane*>();
        QVERIFY(pane);
        pane->setFullScreen(true);
        s->showEpisodList();
        strip = s->episodList();
        QVERIFY(strip);
        QCOMPARE(strip->mapTo(window.get(), QPoint(0, 0)).y() + strip->height(), window->height());
        QCOMPARE(strip->width(), window->width());
        const QPoint middle = strip->mapTo(window.get(), strip->rect().center());
        QWidget* under = window->childAt(middle);
        QVERIFY(under == strip || strip->isAncestorOf(under));
        QTest::keyClick(strip, Qt::Key_Escape);
        QTRY_VERIFY(!s->episodList());
        pane->setFullScreen(false);
    }

    // An M3U item plays its own address, unchanged.
    void m3uPlaysItsOwnAddress() {
        useM3u(true);
        const ContentPtr movie = categoryMovies().value(2);
        movie->m3uUrl = playUrl(QStringLiteral("movie"), *movie) + QStringLiteral("?from=m3u");
        PlayerScreen* s = open(ContentsType::movie, movie);
        QCOMPARE(s->address(), movie->m3uUrl);
        QTRY_VERIFY_WITH_TIMEOUT(s->engine()->playing(), 15000);
        QCOMPARE(s->controlBar()->status(), PlayerStatus::playing);
    }

    // A film and an episode of the wild playlist sit behind a User-Agent
    // check: each plays with the header its entry declares (a directive line,
    // the pipe form), as a live channel does; the same address without it is
    // refused.
    void m3uMoviesAndEpisodesSendTheirHeaders() {
        useM3u(true);
        const QString address = server->baseUrl() + QStringLiteral("/m3u/wild.m3u");
        const std::optional<M3uCatalogue> read = fetchM3u(address);
        QVERIFY(read);
        const M3uCatalogue& c = *read;
        QCOMPARE(c.movies.size(), 1);
        QCOMPARE(c.series.size(), 1);
        const ContentPtr film = c.movies.first();
        const EpisodPtr episode = c.series.first()->m3uSeasons->episods.value(0);
        QVERIFY(episode);
        for (const auto& [kind, item] : {std::pair<ContentsType, std::shared_ptr<SharedItem>>{ContentsType::movie, film},
                                         {ContentsType::episod, episode}}) {
            QVERIFY(item->extras);
            PlayerScreen* s = open(kind, item);
            QCOMPARE(s->address(), item->m3uUrl);
            QCOMPARE(s->engine()->openedHeaders().userAgent, QStringLiteral("IloWild/1.0"));
            QTRY_VERIFY_WITH_TIMEOUT(s->engine()->playing() && s->engine()->duration() > 0, 15000);
            QSignalSpy failed(s->engine(), &PlayerEngine::errorOccurred);
            s->engine()->open({item->m3uUrl}, 0);
            QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty() || s->engine()->isError(), 15000);
            QVERIFY(!s->engine()->playing());
        }
    }

    // An address that does not play leaves the screen open on the no-signal
    // picture.
    void brokenAddressShowsNoSignal() {
        const ContentPtr movie = std::make_shared<ContentModel>(
            QStringLiteral("999999"), QStringLiteral("1"), QStringLiteral("Missing"), QString(), QString(),
            QStringLiteral("mkv"), QString(), QString(), QString(), false, false, 0.0);
        PlayerScreen* s = open(ContentsType::movie, movie);
        QTRY_COMPARE_WITH_TIMEOUT(s->controlBar()->status(), PlayerStatus::error, 15000);
        QVERIFY(s->controlBar()->findChild<QWidget*>(QStringLiteral("nosignal"))->isVisible());
        QCOMPARE(nav->top(), static_cast<QWidget*>(s));
    }
};

QTEST_MAIN(TestPlayerScreen)
#include "test_player_screen.moc"
