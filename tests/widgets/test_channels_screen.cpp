// The live TV screen over a small catalogue: which category and channels it
// lists (locked categories, sort, recent, favourites, search), selection and
// full screen, skipping, watched marks, the guide (stale answers dropped, no
// guide for M3U), catch-up guards and the adult rules of the rows.

#include "catalogue_fixture.h"
#include "core/app_values.h"
#include "core/service_registry.h"
#include "player/mpv_library.h"
#include "devserver_fixture.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "ui/focus_nav.h"
#include "ui/ui_resources.h"
#include "ui/virtual_list_view.h"
#include "views/channels/catch_up_page.h"
#include "views/channels/channel_filter.h"
#include "views/channels/channel_list_model.h"
#include "views/channels/channel_player.h"
#include "views/channels/channels_screen.h"
#include "views/channels/program_item.h"
#include "views/channels/program_list.h"
#include "views/channels/program_list_model.h"
#include "views/common/category_list_model.h"
#include "views/common/channel_info_view.h"
#include "views/common/player_control_bar.h"
#include "widgets/lock_input_widget.h"
#include "widgets/network_image.h"
#include "widgets/normal_btn.h"
#include "widgets/pin_code_widget.h"
#include "widgets/program_info.h"
#include "widgets/search_view.h"
#include "test_blocs.h"

#include <QApplication>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>

Q_DECLARE_METATYPE(ChannelSort)

namespace {
ChannelPtr channel(const QString& id, const QString& categoryId, const QString& title, bool liked = false) {
    return std::make_shared<ChannelModel>(id, title, QString(), QString(), QStringLiteral("ts"), categoryId, QString(),
                                          liked, false);
}

ProgramPtr program(const QString& id, qint64 start, qint64 stop, bool archive = true) {
    return std::make_shared<ProgramModel>(id, QString::fromLatin1(QByteArray("Show ").append(id.toUtf8()).toBase64()),
                                          QString::number(start), QString::number(stop), archive);
}

// mpv's own pause flag: what play() and pause() last said, loaded or not.
QString pauseOf(PlayerEngine* engine) {
    char* v = mpvLibrary()->get_property_string(engine->handle(), "pause");
    const QString out = QString::fromUtf8(v ? v : "");
    mpvLibrary()->free(v);
    return out;
}

QStringList titlesOf(const ChannelListModel* m) {
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->record(r)->title;
    return out;
}

// A guide a test answers by hand: each request waits until released.
struct GuideDesk : QObject {
    Q_OBJECT
public:
    QStringList asked;
    QHash<QString, ProgramsAnswer> answers;
    void release() { Q_EMIT released(); }
Q_SIGNALS:
    void released();
};

QCoro::Task<ProgramsAnswer> waitForDesk(QPointer<GuideDesk> desk, QString id) {
    if (!desk) co_return {};
    desk->asked << id;
    co_await qCoro(desk.data(), &GuideDesk::released);
    if (!desk) co_return {};
    co_return desk->answers.value(id);
}
} // namespace

class TestChannelsScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<CatalogueFixture> f;
    std::unique_ptr<GuideDesk> desk;

    StorageRepository& storage() { return f->storage(); }

    // The panel's categories after "recent" and "favorites"; "5" is locked.
    static ContentState catalogue() {
        ContentState s;
        s.status = ContentProcessStatus::LOADED;
        s.channelCategories = {category("recent", "Recently Viewed"),
                               category("favorites", "Favorites"),
                               category("5", "Hidden"),
                               category("1", "Sports"),
                               category("2", "Adult Zone"),
                               category("3", "News")};
        s.channels = {channel("11", "1", "zeta Sport"), channel("12", "1", "Alpha Sport", true),
                      channel("13", "1", "XXX Movies"), channel("14", "2", "Night"),
                      channel("15", "3", "Beta News"),  channel("16", "5", "Secret", true)};
        return s;
    }

    ChannelsScreen* open(ContentState s) {
        f->publish(std::move(s));
        ChannelsScreen::Options o;
        o.deps = f->deps();
        o.player = &locator<PlayerRepository>();
        QPointer<GuideDesk> d = desk.get();
        o.guide = [d](QString id) { return waitForDesk(d, std::move(id)); };
        return f->push(new ChannelsScreen(std::move(o)));
    }

    void settle() { QTest::qWait(30); }

private Q_SLOTS:
    void initTestCase() { initUiResources(); }
    void init() {
        f = std::make_unique<CatalogueFixture>();
        storage().saveStringData(QStringLiteral("locked-channels"), QStringLiteral("5"));
        useM3u(false);
        desk = std::make_unique<GuideDesk>();
    }
    void cleanup() {
        f.reset();
        desk.reset();
    }

    void filterRows_data() {
        QTest::addColumn<ChannelSort>("sort");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("watched");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("catalogue order") << ChannelSort::Default << "1" << QStringList() << ""
                                         << QStringList{"zeta Sport", "Alpha Sport", "XXX Movies"};
        QTest::newRow("a-z ignores case") << ChannelSort::AToZ << "1" << QStringList() << ""
                                          << QStringList{"Alpha Sport", "XXX Movies", "zeta Sport"};
        QTest::newRow("z-a: zeta before alpha") << ChannelSort::ZToA << "1" << QStringList() << ""
                                                << QStringList{"zeta Sport", "XXX Movies", "Alpha Sport"};
        QTest::newRow("recent in sort order, not watch order")
            << ChannelSort::AToZ << "recent" << QStringList{"15", "11", "12"} << ""
            << QStringList{"Alpha Sport", "Beta News", "zeta Sport"};
        QTest::newRow("favorites by flag")
            << ChannelSort::Default << "favorites" << QStringList() << "" << QStringList{"Alpha Sport", "Secret"};
        QTest::newRow("search narrows the category only")
            << ChannelSort::Default << "1" << QStringList() << "SPORT" << QStringList{"zeta Sport", "Alpha Sport"};
        QTest::newRow("unknown category") << ChannelSort::Default << "none" << QStringList() << "" << QStringList();
    }
    void filterRows() {
        QFETCH(ChannelSort, sort);
        QFETCH(QString, category);
        QFETCH(QStringList, watched);
        QFETCH(QString, search);
        QFETCH(QStringList, titles);
        const ChannelList channels = catalogue().channels;
        ChannelFilter filter;
        QStringList got;
        for (int i : filter.rows(channels, sort, category, watched, search))
            got << channels[i]->title;
        QCOMPARE(got, titles);
        // The sorted order is kept: a second pass with other filters agrees.
        filter.rows(channels, sort, QStringLiteral("3"), {}, {});
        got.clear();
        for (int i : filter.rows(channels, sort, category, watched, search))
            got << channels[i]->title;
        QCOMPARE(got, titles);
        QCOMPARE(ChannelFilter::sortFrom(QStringLiteral("z-a")), ChannelSort::ZToA);
        QCOMPARE(ChannelFilter::sortFrom(QString()), ChannelSort::Default);
    }

    // Which category lists its channels, with or without locked panel categories.
    void categoryChoice_data() {
        QTest::addColumn<QString>("locked");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("categoryRows");
        QTest::newRow("none chosen: third row") << "5" << -1 << "1" << 5;
        QTest::newRow("chosen row") << "5" << 4 << "3" << 5;
        QTest::newRow("beyond the last row: first") << "5" << 9 << "recent" << 5;
        QTest::newRow("all panel categories locked: recent") << "1,2,3,5" << -1 << "recent" << 2;
    }
    void categoryChoice() {
        QFETCH(QString, locked);
        QFETCH(int, selected);
        QFETCH(QString, shown);
        QFETCH(int, categoryRows);
        storage().saveStringData(QStringLiteral("locked-channels"), locked);
        ContentState s = catalogue();
        s.selectedChannelCategoryIndex = selected;
        ChannelsScreen* screen = open(s);
        QCOMPARE(screen->categoryModel()->rowCount(), categoryRows);
        QCOMPARE(screen->category()->id, shown);
        // Nothing is highlighted until the user chooses.
        QCOMPARE(screen->categoryModel()->selected(), selected);
        if (selected == -1 && shown == QLatin1String("1")) {
            QCOMPARE(titlesOf(screen->channelModel()), QStringList({"zeta Sport", "Alpha Sport", "XXX Movies"}));
            QCOMPARE(screen->categoryModel()->count(0), 1); // the previewed channel
            QCOMPARE(screen->categoryModel()->count(1), 2); // liked, the locked one too
        }
    }

    void sortSearchAndRecentOnScreen() {
        storage().saveCoreData(QStringLiteral("sort-channel-type"), QStringLiteral("z-a"));
        ChannelsScreen* screen = open(catalogue());
        QCOMPARE(titlesOf(screen->channelModel()), QStringList({"zeta Sport", "XXX Movies", "Alpha Sport"}));
        f->content->searchTitle(QStringLiteral("alpha"));
        QTRY_COMPARE(f->content->state().status, ContentProcessStatus::SEARCHED);
        QCOMPARE(titlesOf(screen->channelModel()), QStringList({"Alpha Sport"}));
        f->content->searchTitle(QString());
        QTRY_COMPARE(titlesOf(screen->channelModel()).size(), 3);

        // Changing category keeps the preview on its channel.
        const ChannelPtr playing = screen->channel();
        QCOMPARE(playing->title, QStringLiteral("zeta Sport"));
        screen->selectCategory(4);
        QCOMPARE(titlesOf(screen->channelModel()), QStringList({"Beta News"}));
        QCOMPARE(screen->channel(), playing);
        QCOMPARE(f->content->state().selectedChannelIndex, -1);
        // Recent lists what the preview marked watched.
        screen->selectCategory(0);
        QTRY_COMPARE(titlesOf(screen->channelModel()), QStringList({"zeta Sport"}));
    }

    // The first channel plays without a highlight; a click chooses it, a
    // second click opens it full screen on the same engine without reopening.
    void selectionAndFullScreen() {
        ChannelsScreen* screen = open(catalogue());
        QVERIFY(QTest::qWaitForWindowExposed(&f->host->nav));
        QCOMPARE(screen->channel()->id, QStringLiteral("11"));
        QCOMPARE(screen->channelModel()->selected(), -1);
        ChannelPlayer* preview = screen->preview();
        QVERIFY(preview);
        QCOMPARE(preview->engine(), screen->engine());
        QVERIFY(!preview->ownsEngine());
        const QString address = preview->address();
        QVERIFY(address.contains(QStringLiteral("/live/")));
        QTRY_COMPARE(screen->engine()->openedAddresses(), QStringList{address});

        screen->selectChannel(0);
        QCOMPARE(screen->channelModel()->selected(), 0);
        QVERIFY(!screen->isFullScreen());
        QSignalSpy reopened(screen->engine(), &PlayerEngine::openedAddressesChanged);
        screen->selectChannel(0);
        QVERIFY(screen->isFullScreen());
        QVERIFY(!screen->backEnabled());
        QVERIFY(screen->fullScreenPlayer());
        QCOMPARE(screen->fullScreenPlayer()->engine(), screen->engine());
        QTRY_VERIFY(!screen->preview());
        // Escape in full screen returns to the list, not home.
        QTest::keyClick(screen->fullScreenPlayer()->controlBar(), Qt::Key_Escape);
        QVERIFY(!screen->isFullScreen());
        QVERIFY(screen->backEnabled());
        QCOMPARE(f->host->nav.top(), screen);
        QTRY_VERIFY(screen->preview());
        // The preview may reopen only when the engine had stopped; nothing
        // stopped it here.
        if (screen->engine()->playing()) QCOMPARE(reopened.size(), 0);
        QCOMPARE(screen->engine()->openedAddresses(), QStringList{address});

        // Escape now leaves, resetting the selection; a second Escape does nothing.
        QTest::keyClick(screen, Qt::Key_Escape);
        QVERIFY(!screen->backEnabled());
        QTRY_COMPARE(f->content->state().status, ContentProcessStatus::SEARCHED);
        QCOMPARE(f->content->state().selectedChannelIndex, -1);
        QCOMPARE(f->content->state().selectedChannelCategoryIndex, -1);
        QTRY_VERIFY(f->host->nav.top() != screen);
    }

    // A radio chosen after another channel played in the preview shows its
    // own logo in the picture area, not the first channel's.
    void radioLogoFollowsTheChannel() {
        useM3u(true);
        ContentState s;
        s.status = ContentProcessStatus::LOADED;
        s.channelCategories = {category("recent", "Recently Viewed"), category("favorites", "Favorites"),
                               category("1", "Other")};
        auto tv = std::make_shared<ChannelModel>(QStringLiteral("0"), QStringLiteral("Camera"),
                                                 QStringLiteral("http://127.0.0.1:9/logo/0.png"), QString(),
                                                 QStringLiteral("ts"), QStringLiteral("1"),
                                                 QStringLiteral("http://127.0.0.1:9/tv.ts"), false, false);
        auto radio = std::make_shared<ChannelModel>(QStringLiteral("1"), QStringLiteral("Ilo Radio"),
                                                    QStringLiteral("http://127.0.0.1:9/logo/1.png"), QString(),
                                                    QStringLiteral("ts"), QStringLiteral("1"),
                                                    QStringLiteral("http://127.0.0.1:9/radio.wav"), false, false);
        auto extras = std::make_shared<ChannelExtras>();
        extras->radio = true;
        radio->extras = extras;
        s.channels = {tv, radio};
        ChannelsScreen* screen = open(s);
        QVERIFY(QTest::qWaitForWindowExposed(&f->host->nav));
        QCOMPARE(screen->channel(), tv);
        auto* logo = screen->preview()->controlBar()->findChild<NetworkImage*>(QStringLiteral("radioLogo"));
        QVERIFY(logo);
        QVERIFY(logo->isHidden());
        screen->selectChannel(1);
        QCOMPARE(screen->channel(), radio);
        QVERIFY(!logo->isHidden());
        QCOMPARE(logo->url(), radio->icon.toString());
        screen->selectChannel(0);
        QVERIFY(logo->isHidden());
    }

    void skipAtBothEnds_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("expected");
        QTest::newRow("forward from none plays the first") << -1 << true << 0;
        QTest::newRow("backward from none") << -1 << false << -1;
        QTest::newRow("backward from the first") << 0 << false << 0;
        QTest::newRow("forward from the last") << 2 << true << 2;
        QTest::newRow("forward") << 1 << true << 2;
        QTest::newRow("backward") << 2 << false << 1;
    }
    void skipAtBothEnds() {
        QFETCH(int, selected);
        QFETCH(bool, forward);
        QFETCH(int, expected);
        ContentState s = catalogue();
        s.selectedChannelIndex = selected;
        ChannelsScreen* screen = open(s);
        const ChannelPtr before = screen->channel();
        screen->onSkip(forward);
        QCOMPARE(f->content->state().selectedChannelIndex, expected);
        if (expected == selected)
            QCOMPARE(screen->channel(), before);
        else
            QCOMPARE(screen->channel(), screen->channelModel()->record(expected));
    }

    // Watched marks: the first channel the preview shows, full screen, and
    // skipping; not choosing channels one after another in the list.
    void watchedMarks() {
        ChannelsScreen* screen = open(catalogue());
        QVERIFY(QTest::qWaitForWindowExposed(&f->host->nav));
        const auto watched = [this] {
            QStringList ids = storage().getWatchedContents(ContentsType::channel);
            ids.removeAll(QString());
            ids.sort();
            return ids;
        };
        QTRY_COMPARE(watched(), QStringList({"11"}));
        screen->selectChannel(1);
        screen->selectChannel(2);
        settle();
        QCOMPARE(watched(), QStringList({"11"}));
        screen->selectChannel(2); // full screen
        QTRY_COMPARE(watched(), QStringList({"11", "13"}));
        screen->onSkip(false);
        QTRY_COMPARE(watched(), QStringList({"11", "12", "13"}));
        QCOMPARE(screen->channel()->id, QStringLiteral("12"));
        QVERIFY(screen->isFullScreen());
        QCOMPARE(screen->fullScreenPlayer()->channel()->id, QStringLiteral("12"));
    }

    // A guide answer that arrives after the user chose another channel is
    // dropped; the current one fills the strip with up to four lines.
    void staleGuideDropped() {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        ProgramsAnswer old;
        old.programs = ::ProgramList{program("a", now - 60, now + 60)};
        old.currentProgram = old.programs->first();
        ProgramsAnswer fresh;
        fresh.programs = ::ProgramList{program("p0", now - 7200, now - 3600), program("p1", now - 60, now + 60),
                                       program("p2", now + 60, now + 120),    program("p3", now + 120, now + 180),
                                       program("p4", now + 180, now + 240),   program("p5", now + 240, now + 300)};
        fresh.currentProgram = fresh.programs->at(1);
        desk->answers.insert(QStringLiteral("11"), old);
        desk->answers.insert(QStringLiteral("12"), fresh);

        ChannelsScreen* screen = open(catalogue());
        QCOMPARE(desk->asked, QStringList({"11"}));
        QVERIFY(screen->guideStrip()->findChild<QWidget*>(QStringLiteral("guideLoading")));
        screen->selectChannel(1);
        QCOMPARE(desk->asked, QStringList({"11", "12"}));
        QSignalSpy settled(screen, &ChannelsScreen::programsSettled);
        desk->release(); // both answers arrive, the old one first
        QTRY_COMPARE(settled.size(), 2);
        QCOMPARE(screen->currentProgram(), fresh.currentProgram);
        QCOMPARE(screen->channel()->currentProgram, fresh.currentProgram);
        QVERIFY(!screen->channelModel()->record(0)->programs);
        const auto lines = screen->guideStrip()->findChildren<ProgramItem*>();
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0]->program()->id, QStringLiteral("p1"));
        QVERIFY(lines[0]->isCurrent() && lines[0]->isCompact());
        QVERIFY(!lines[1]->isCurrent());
        // Compact lines: no hover light, titles white.
        QCOMPARE(lines[1]->titleColor(), QColor(Qt::white));
    }

    void m3uHasNoGuide() {
        useM3u(true);
        ContentState s = catalogue();
        s.channels[0]->m3uUrl = QStringLiteral("http://127.0.0.1:9/live/zeta.ts");
        s.channels[1]->m3uUrl = QStringLiteral("http://127.0.0.1:9/live/alpha.ts");
        ChannelsScreen* screen = open(s);
        QVERIFY(desk->asked.isEmpty());
        QTRY_VERIFY(screen->programsLoaded());
        QVERIFY(screen->guideStrip()->findChild<QLabel*>(QStringLiteral("noGuide")));
        QCOMPARE(screen->preview()->address(), s.channels[0]->m3uUrl);
        screen->showCatchUp();
        QVERIFY(!screen->catchUpDialog()); // the no-programmes toast instead
    }

    // A channel whose stream fails shows the no-signal picture; the next one plays.
    void failingStreamThenNextPlays() {
        useM3u(true);
        ContentState s = catalogue();
        // Catalogue addresses are web addresses only: stream from the dev server.
        const auto server = startDevServer(f->env.dataDir() + QStringLiteral("/server"));
        QVERIFY(server);
        const QString live = server->panelUrl() + QStringLiteral("/live/") + server->demoUser() + QLatin1Char('/') +
                             server->demoPassword() + QLatin1Char('/');
        s.channels[0]->m3uUrl = server->baseUrl() + QStringLiteral("/no-such-stream.ts");
        s.channels[1]->m3uUrl = live + QStringLiteral("1.ts");
        s.selectedChannelIndex = 0;
        ChannelsScreen* screen = open(s);
        QVERIFY(QTest::qWaitForWindowExposed(&f->host->nav));
        PlayerControlBar* bar = screen->preview()->controlBar();
        QTRY_COMPARE_WITH_TIMEOUT(bar->status(), PlayerStatus::error, 10000);
        screen->onSkip(true);
        QCOMPARE(screen->channel()->id, QStringLiteral("12"));
        QTRY_VERIFY_WITH_TIMEOUT(screen->engine()->playing(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(bar->status(), PlayerStatus::playing, 10000);
    }

    // Catch-up: a programme without archive closes the dialog with a toast;
    // two quick clicks on an archived one open one page.
    void catchUpGuards() {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        ProgramsAnswer guide;
        guide.programs =
            ::ProgramList{program("p0", now - 7200, now - 3600, false), program("p1", now - 3600, now - 60, true),
                          program("p2", now - 60, now + 3600, true)};
        guide.currentProgram = guide.programs->at(2);
        desk->answers.insert(QStringLiteral("11"), guide);
        ChannelsScreen* screen = open(catalogue());
        QVERIFY(QTest::qWaitForWindowExposed(&f->host->nav));
        QApplication::setActiveWindow(&f->host->nav);
        desk->release();
        QTRY_VERIFY(screen->programsLoaded());

        screen->showCatchUp();
        QVERIFY(screen->catchUpDialog());
        auto* list = screen->catchUpDialog()->findChild<channels::ProgramList*>();
        QVERIFY(list);
        const auto clickProgram = [&list](int i) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->programRect(i).center());
        };
        QCOMPARE(list->programModel()->rowCount(), 2 + 3); // one day header (two rows), three lines
        clickProgram(0);
        QTRY_VERIFY(!screen->catchUpDialog());
        QVERIFY(screen->backEnabled());

        screen->showCatchUp();
        list = screen->catchUpDialog()->findChild<channels::ProgramList*>();
        clickProgram(1);
        clickProgram(1);
        QVERIFY(!screen->backEnabled());
        QTRY_VERIFY(f->host->top<CatchUpPage>());
        QCOMPARE(f->host->nav.depth(), 3);
        QCOMPARE(f->content->state().selectedProgramIndex, 1);
        CatchUpPage* page = f->host->top<CatchUpPage>();
        QVERIFY(page->player()->ownsEngine());
        QVERIFY(page->player()->address().contains(QStringLiteral("timeshift")));
        // The catch-up bar marked the channel watched; the covered screen
        // redrew on it and left its preview paused.
        QTest::qWait(200);
        QCOMPARE(pauseOf(screen->engine()), QStringLiteral("yes"));

        // The page's keys are its bar's, without a click on the picture.
        PlayerEngine* own = page->player()->engine();
        QCOMPARE(pauseOf(own), QStringLiteral("no"));
        QTest::keyClick(page, Qt::Key_Space);
        // The engine sends its commands without waiting for mpv's answer.
        QTRY_COMPARE(pauseOf(own), QStringLiteral("yes"));
        QTRY_VERIFY(page->player()->controlBar()->hasFocus());

        // Catch-up skipping: back onto the programme without archive is refused.
        page->player()->onProgramSkip(false);
        QCOMPARE(f->content->state().selectedProgramIndex, 1);
        page->player()->onProgramSkip(true);
        QTRY_COMPARE(f->content->state().selectedProgramIndex, 2);
        page->player()->onProgramSkip(true); // the last one
        QCOMPARE(f->content->state().selectedProgramIndex, 2);
        QTest::qWait(200);
        QCOMPARE(pauseOf(screen->engine()), QStringLiteral("yes"));

        // Closing the page plays the preview again.
        QTest::keyClick(page->player()->controlBar(), Qt::Key_Escape);
        QTRY_COMPARE(f->host->nav.top(), screen);
        QTRY_VERIFY(screen->backEnabled());
        QCOMPARE(pauseOf(screen->engine()), QStringLiteral("no"));
    }

    // The full-screen bar shows the programmes of the channel on screen as
    // soon as its guide is known: entered before the answer, and after a skip.
    void fullScreenBarFollowsItsGuide() {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const auto guideOf = [now](const QString& prefix) {
            ProgramsAnswer a;
            a.programs =
                ::ProgramList{program(prefix + "0", now - 60, now + 60), program(prefix + "1", now + 60, now + 120)};
            a.currentProgram = a.programs->first();
            return a;
        };
        desk->answers.insert(QStringLiteral("11"), guideOf(QStringLiteral("a")));
        desk->answers.insert(QStringLiteral("12"), guideOf(QStringLiteral("b")));
        ChannelsScreen* screen = open(catalogue());
        QVERIFY(QTest::qWaitForWindowExposed(&f->host->nav));
        const auto linesShown = [screen] {
            auto* info = screen->fullScreenPlayer()->controlBar()->findChild<ChannelInfoView*>();
            return info ? int(info->findChildren<ProgramInfo*>().size()) : -1;
        };
        screen->selectChannel(0);
        screen->selectChannel(0); // full screen before the guide came
        QVERIFY(screen->isFullScreen());
        QCOMPARE(linesShown(), 0);
        desk->release();
        QTRY_COMPARE(linesShown(), 2);

        // The next channel, full screen, its guide on its way: the same view
        // (its video window stays), its channel block showing the new channel.
        ChannelPlayer* view = screen->fullScreenPlayer();
        screen->onSkip(true);
        QCOMPARE(screen->fullScreenPlayer(), view);
        QCOMPARE(view->channel()->id, QStringLiteral("12"));
        auto* title = view->controlBar()->findChild<QLabel*>(QStringLiteral("channelTitle"));
        QVERIFY(title);
        QCOMPARE(title->text(), view->channel()->title.toString());
        QCOMPARE(linesShown(), 0);
        desk->release();
        QTRY_COMPARE(linesShown(), 2);
    }

    // The screen keeps the keyboard for Escape; the preview's keys reach its bar.
    void previewKeys() {
        ChannelsScreen* screen = open(catalogue());
        QVERIFY(QTest::qWaitForWindowExposed(&f->host->nav));
        QVERIFY(screen->preview());
        PlayerEngine* engine = screen->engine();
        const QString paused = pauseOf(engine);
        QTest::keyClick(screen, Qt::Key_Space);
        QTRY_VERIFY(pauseOf(engine) != paused); // mpv answers the command later
        // The media keys reach the preview's engine too.
        const auto press = [screen](int key) {
            QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(screen, &e);
        };
        press(Qt::Key_MediaTogglePlayPause);
        QTRY_COMPARE(pauseOf(engine), paused);
        press(Qt::Key_VolumeMute);
        QVERIFY(engine->muted());
        press(Qt::Key_MediaNext);
        QCOMPARE(f->content->state().selectedChannelIndex, 0);
        QTest::keyClick(screen, Qt::Key_Escape);
        QTRY_VERIFY(f->host->nav.top() != screen);
    }

    // Where the keys are: a row of a list, the preview, a button of the pane.
    static QString focusName(ChannelsScreen* screen) {
        QWidget* f = QApplication::focusWidget();
        if (!f) return QStringLiteral("none");
        if (f == screen->channelView())
            return QStringLiteral("channel:%1").arg(screen->channelView()->currentIndex().row());
        if (f == screen->categoryView())
            return QStringLiteral("category:%1").arg(screen->categoryView()->currentIndex().row());
        if (screen->preview() && f == screen->preview()->controlBar()) return QStringLiteral("preview");
        if (screen->fullScreenPlayer() && f == screen->fullScreenPlayer()->controlBar())
            return QStringLiteral("fullScreen");
        if (f == screen->catchUpButton()) return QStringLiteral("catchUp");
        if (f == screen->favoriteButton()) return QStringLiteral("favorite");
        if (f == screen->guideStrip()) return QStringLiteral("guide");
        return f->objectName();
    }

    // The screen by keys alone: the focus starts on the channel shown, the
    // arrows walk the lists and move between the columns and the pane's
    // stops (never onto anything hidden or disabled), OK on a channel plays
    // it in the preview, OK again or OK on the preview goes full screen and
    // Back comes back to where the keys were.
    void keysWalkTheScreen_data() {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("fullScreen");
        const int up = Qt::Key_Up, down = Qt::Key_Down, left = Qt::Key_Left, right = Qt::Key_Right;
        const int ok = Qt::Key_Return, back = Qt::Key_Escape;
        QTest::newRow("starts on the channel shown") << -1 << QList<int>{} << "channel:0" << -1 << false;
        QTest::newRow("starts on the chosen channel") << 2 << QList<int>{} << "channel:2" << 2 << false;
        QTest::newRow("down the channels") << -1 << QList<int>{down, down, down} << "channel:2" << -1 << false;
        // The category shown is the third when none was chosen.
        QTest::newRow("left to the category shown") << -1 << QList<int>{left} << "category:2" << -1 << false;
        QTest::newRow("categories and back") << -1 << QList<int>{left, down, right} << "channel:0" << -1 << false;
        QTest::newRow("right to the preview") << -1 << QList<int>{right} << "preview" << -1 << false;
        QTest::newRow("preview to catch-up") << -1 << QList<int>{right, down} << "catchUp" << -1 << false;
        QTest::newRow("catch-up to the guide") << -1 << QList<int>{right, down, down} << "guide" << -1 << false;
        QTest::newRow("guide to favourite") << -1 << QList<int>{right, down, down, down} << "favorite" << -1 << false;
        QTest::newRow("back left to the channels") << -1 << QList<int>{right, left} << "channel:0" << -1 << false;
        QTest::newRow("OK plays in the preview") << -1 << QList<int>{down, ok} << "channel:1" << 1 << false;
        QTest::newRow("OK again: full screen") << -1 << QList<int>{down, ok, ok} << "fullScreen" << 1 << true;
        QTest::newRow("back to the channel") << -1 << QList<int>{down, ok, ok, back} << "channel:1" << 1 << false;
        QTest::newRow("OK on the preview: full screen") << 0 << QList<int>{right, ok} << "fullScreen" << 0 << true;
        QTest::newRow("back to the preview") << 0 << QList<int>{right, ok, back} << "preview" << 0 << false;
        QTest::newRow("OK on a category") << -1 << QList<int>{left, ok} << "category:2" << -1 << false;
        QTest::newRow("up to the header") << -1 << QList<int>{up} << "guideButton" << -1 << false;
        QTest::newRow("down from the search: the channels") << -1 << QList<int>{up, right, down} << "channel:0" << -1
                                                            << false;
    }
    void keysWalkTheScreen() {
        QFETCH(int, chosen);
        QFETCH(QList<int>, keys);
        QFETCH(QString, focused);
        QFETCH(int, selected);
        QFETCH(bool, fullScreen);
        ContentState s = catalogue();
        s.selectedChannelIndex = chosen;
        ChannelsScreen* screen = open(s);
        QVERIFY(QTest::qWaitForWindowExposed(&f->host->nav));
        QApplication::setActiveWindow(&f->host->nav);
        QTRY_VERIFY(QApplication::focusWidget());
        settle();
        for (int key : keys) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            settle();
            QWidget* now = QApplication::focusWidget();
            QVERIFY(now);
            QVERIFY2(now->isVisible() && now->isEnabled(), qPrintable(focusName(screen)));
        }
        QCOMPARE(focusName(screen), focused);
        QCOMPARE(f->content->state().selectedChannelIndex, selected);
        if (selected >= 0) QCOMPARE(screen->channel(), screen->channelModel()->record(selected));
        QCOMPARE(screen->isFullScreen(), fullScreen);
        QCOMPARE(f->host->nav.top(), screen);
    }

    // A long list is indexed behind the loading page first: the focus still
    // starts on the channel shown once the list is there, not on whatever
    // Qt handed it to while the page was swapped.
    void startFocusAfterIndexing() {
        ContentState s = catalogue();
        for (int i = 0; i < int(ChannelFilter::indexOnWorkerFrom); ++i)
            s.channels.append(channel(QString::number(1000 + i), "3", QStringLiteral("Filler %1").arg(i)));
        ChannelsScreen* screen = open(s);
        QVERIFY(QTest::qWaitForWindowExposed(&f->host->nav));
        QApplication::setActiveWindow(&f->host->nav);
        QTRY_VERIFY(screen->channelModel()->rowCount() > 0);
        settle();
        QCOMPARE(focusName(screen), QStringLiteral("channel:0"));
        QVERIFY(FocusNav::isHolder(screen->channelView()));
    }

    // Full screen by remote: Page Up/Down and Channel Up/Down step through
    // the list; digits jump to the channel of that number once typing
    // pauses (OK at once), an unknown number does nothing, Back forgets the
    // number and stays in full screen, and a number asks for the PIN where
    // a click would. "*" stands for the pause.
    void fullScreenChannelKeys_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("pinAsked");
        const int pause = '*';
        QTest::newRow("page up: next") << QList<int>{Qt::Key_PageUp} << 1 << false;
        QTest::newRow("channel up: next") << QList<int>{Qt::Key_ChannelUp, Qt::Key_ChannelUp} << 2 << false;
        QTest::newRow("channel down") << QList<int>{Qt::Key_PageUp, Qt::Key_ChannelDown} << 0 << false;
        QTest::newRow("page down from the first") << QList<int>{Qt::Key_PageDown} << 0 << false;
        QTest::newRow("digit after the pause") << QList<int>{Qt::Key_2, pause} << 1 << false;
        QTest::newRow("OK jumps at once") << QList<int>{Qt::Key_2, Qt::Key_Return} << 1 << false;
        QTest::newRow("leading zero") << QList<int>{Qt::Key_0, Qt::Key_2, Qt::Key_Return} << 1 << false;
        QTest::newRow("unknown number") << QList<int>{Qt::Key_9, pause} << 0 << false;
        QTest::newRow("zero") << QList<int>{Qt::Key_0, Qt::Key_Enter} << 0 << false;
        QTest::newRow("two digits, unknown") << QList<int>{Qt::Key_1, Qt::Key_2, pause} << 0 << false;
        QTest::newRow("back forgets the number") << QList<int>{Qt::Key_2, Qt::Key_Escape, pause} << 0 << false;
        QTest::newRow("adult channel asks") << QList<int>{Qt::Key_3, Qt::Key_Return} << 0 << true;
    }
    void fullScreenChannelKeys() {
        QFETCH(QList<int>, keys);
        QFETCH(int, selected);
        QFETCH(bool, pinAsked);
        ContentState s = catalogue();
        s.selectedChannelIndex = 0;
        ChannelsScreen* screen = open(s);
        QVERIFY(QTest::qWaitForWindowExposed(&f->host->nav));
        screen->selectChannel(0);
        QVERIFY(screen->isFullScreen());
        PlayerControlBar* bar = screen->fullScreenPlayer()->controlBar();
        QString typed;
        for (int key : keys) {
            if (key == '*') {
                QTRY_VERIFY_WITH_TIMEOUT(screen->typedNumber().isEmpty(), ChannelsScreen::numberPauseMs * 3);
                continue;
            }
            bar = screen->fullScreenPlayer()->controlBar();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(bar, &press);
            if (key >= Qt::Key_0 && key <= Qt::Key_9) {
                // The digits typed so far show over the picture.
                typed += QChar(key);
                QCOMPARE(screen->typedNumber(), typed);
                QVERIFY(bar->typedNumber()->isVisible());
                QCOMPARE(bar->typedNumber()->text(), typed);
            } else {
                typed.clear();
            }
        }
        QVERIFY(screen->isFullScreen());
        QCOMPARE(bool(f->host->veil()), pinAsked);
        QCOMPARE(f->content->state().selectedChannelIndex, selected);
        QCOMPARE(screen->channel(), screen->channelModel()->record(selected));
        QVERIFY(screen->typedNumber().isEmpty());
        QVERIFY(!screen->fullScreenPlayer()->controlBar()->typedNumber()->isVisible());
    }

    // Enter in the search box leaves it for the lists: Escape leaves at once.
    void escapeAfterSearch() {
        ChannelsScreen* screen = open(catalogue());
        QVERIFY(QTest::qWaitForWindowExposed(&f->host->nav));
        QApplication::setActiveWindow(&f->host->nav);
        QLineEdit* edit = screen->searchView()->lineEdit();
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClicks(edit, QStringLiteral("al"));
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(!edit->hasFocus());
        QVERIFY(!screen->isFullScreen());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(f->host->nav.top() != screen);
    }

    // A stream that is still starting, or failed, is not opened again by
    // redraws of the page: each search letter or category click used to
    // send the same address again.
    void sameAddressNotReopened_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("category click") << "category";
        QTest::newRow("search letters") << "search";
        QTest::newRow("favourite button") << "favorite";
        QTest::newRow("the chosen channel chosen") << "choose";
    }
    void sameAddressNotReopened() {
        QFETCH(QString, action);
        useM3u(true);
        ContentState s = catalogue();
        // Nothing listens there: the stream never starts.
        s.channels[0]->m3uUrl = QStringLiteral("http://127.0.0.1:9/live/zeta.ts");
        s.channels[1]->m3uUrl = QStringLiteral("http://127.0.0.1:9/live/alpha.ts");
        ChannelsScreen* screen = open(s);
        QVERIFY(QTest::qWaitForWindowExposed(&f->host->nav));
        QCOMPARE(screen->engine()->openedAddresses(), QStringList{s.channels[0]->m3uUrl});
        QVERIFY(!screen->engine()->playing());
        QSignalSpy reopened(screen->engine(), &PlayerEngine::openedAddressesChanged);
        if (action == QLatin1String("category")) {
            screen->selectCategory(4);
            screen->selectCategory(2);
        } else if (action == QLatin1String("search")) {
            f->content->searchTitle(QStringLiteral("z"));
            f->content->searchTitle(QStringLiteral("ze"));
            QTRY_COMPARE(f->content->state().status, ContentProcessStatus::SEARCHED);
        } else if (action == QLatin1String("favorite")) {
            screen->toggleFavorite();
        } else {
            screen->selectChannel(0);
        }
        settle();
        QCOMPARE(reopened.size(), 0);
        // Another channel opens its own address.
        f->content->searchTitle(QString());
        QTRY_COMPARE(titlesOf(screen->channelModel()).size(), 3);
        screen->selectChannel(1);
        QTRY_COMPARE(reopened.size(), 1);
    }

    // The PIN: an adult channel in a category that is not adult asks; inside
    // an adult category no second PIN.
    void adultChannelAsksForThePin() {
        ChannelsScreen* screen = open(catalogue());
        QVERIFY(QTest::qWaitForWindowExposed(&f->host->nav));
        QListView* view = screen->channelView();
        const auto clickRow = [&](int row) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(screen->channelModel()->index(row)).center());
        };
        clickRow(2); // XXX Movies in Sports
        QVERIFY(f->host->veil());
        QCOMPARE(f->content->state().selectedChannelIndex, -1);
        auto* pin = f->host->veil()->findChild<PinCodeWidget*>();
        QTest::keyClicks(pin->input()->lineEdit(), QStringLiteral("8537"));
        QTest::keyClick(pin->input()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(f->content->state().selectedChannelIndex, 2);

        // The adult category itself asks; its channels then do not.
        QListView* categories = screen->categoryView();
        QTest::mouseClick(categories->viewport(), Qt::LeftButton, {},
                          categories->visualRect(screen->categoryModel()->index(3)).center());
        QVERIFY(f->host->veil());
        pin = f->host->veil()->findChild<PinCodeWidget*>();
        QTest::keyClicks(pin->input()->lineEdit(), QStringLiteral("8537"));
        QTest::keyClick(pin->input()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(screen->category()->id, QStringLiteral("2"));
        QTRY_VERIFY(!f->host->veil());
        const ChannelList night = {catalogue().channels[3]};
        f->content->publish([&] {
            ContentState s = f->content->state();
            s.channels[3]->title = QStringLiteral("XXX Night");
            return s;
        }());
        clickRow(0);
        QVERIFY(!f->host->veil());
        QCOMPARE(f->content->state().selectedChannelIndex, 0);
    }

    // The catch-up list: a header before the first programme of each day,
    // opened with the programme on air fourth from the top.
    void programListDaysAndScroll() {
        const QDateTime day1(QDate(2026, 3, 1), QTime(20, 0));
        ::ProgramList guide;
        for (int i = 0; i < 30; ++i) {
            const qint64 start = day1.toSecsSinceEpoch() + i * 3 * 3600;
            guide << program(QString::number(i), start, start + 3 * 3600);
        }
        auto c = channel("11", "1", "zeta Sport");
        c->programs = guide;
        c->currentProgram = guide[12];
        QWidget window;
        window.resize(600, 600);
        auto* list = new channels::ProgramList(c, {}, &window);
        list->setGeometry(0, 0, 560, 500);
        window.show();
        // 20:00 on day one, every 3 hours: days 1..5 hold 2, 8, 8, 8, 4.
        QCOMPARE(list->dayHeaders(),
                 QStringList({"2026-03-01", "2026-03-02", "2026-03-03", "2026-03-04", "2026-03-05"}));
        // Each header comes right before the first programme of its day.
        auto* model = list->programModel();
        for (int i : {0, 2, 10, 18, 26})
            QCOMPARE(model->headerPart(model->rowOfProgram(i) - 1), 2);
        QCOMPARE(model->headerPart(model->rowOfProgram(1) - 1), 0);
        for (int i = 0; i < 30; ++i)
            QCOMPARE(model->index(model->rowOfProgram(i)).data(channels::ProgramListModel::CurrentRole).toBool(), i == 12);
        QTRY_COMPARE(list->verticalScrollBar()->value(),
                     qMin(list->programTop(9), list->verticalScrollBar()->maximum()));
        QCOMPARE(ChannelsScreen::getDayStr(*guide[0]), QStringLiteral("01 Mar, 2026"));
    }
};

QTEST_MAIN(TestChannelsScreen)
#include "test_channels_screen.moc"
