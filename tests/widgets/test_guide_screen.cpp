// The TV guide grid over a small kept guide: where the keys move the focus
// (by time and by channel, keeping the time; gaps, channels without a guide,
// Home and End), what is listed (hidden categories left out), adult channels'
// titles kept back until the PIN, what OK does by the programme's time (live
// preview, full screen, catch-up page, nothing), and the live TV screen's
// G key there and back.

#include "catalogue_fixture.h"
#include "core/service_registry.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "test_blocs.h"
#include "ui/ui_resources.h"
#include "views/channels/catch_up_page.h"
#include "views/channels/channel_list_model.h"
#include "views/channels/channel_player.h"
#include "views/channels/channels_screen.h"
#include "views/guide/guide_grid.h"
#include "views/guide/guide_info_bar.h"
#include "views/guide/guide_screen.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

namespace {
int64_t at(int hour, int minute, int dayOffset = 0) {
    return QDateTime(QDate(2026, 3, 10).addDays(dayOffset), QTime(hour, minute)).toSecsSinceEpoch();
}
const int64_t kNow = at(10, 10);

ChannelPtr channel(const QString& id, const QString& categoryId, const QString& title) {
    return std::make_shared<ChannelModel>(id, title, QString(), QString(), QStringLiteral("ts"), categoryId,
                                          QStringLiteral("http://127.0.0.1:9/live/") + id + QStringLiteral(".ts"),
                                          false, false);
}

struct Show {
    int64_t start, stop;
    const char* title;
};

// A kept guide of the given channels' programmes, linked to the playlist
// channels of the same ids.
MatchedGuidePtr keptGuide(const QList<QPair<QString, QList<Show>>>& channels) {
    auto guide = std::make_shared<KeptGuide>();
    auto matched = std::make_shared<MatchedGuide>();
    for (const auto& [id, shows] : channels) {
        KeptChannel c;
        c.id = id;
        c.first = uint32_t(guide->programmes.size());
        for (const Show& s : shows) {
            KeptProgramme p;
            p.start = s.start;
            p.stop = s.stop;
            p.text = uint32_t(guide->pool.size());
            const std::string text = std::string(s.title) + '\0' + "About " + s.title + '\0' + "Sport" + '\0' + '\0';
            guide->pool.append(text);
            p.textSize = uint32_t(text.size());
            guide->programmes.push_back(p);
        }
        c.count = uint32_t(shows.size());
        GuideLink link;
        link.kept = uint32_t(guide->channels.size());
        matched->links.insert(id, link);
        guide->channels.push_back(c);
    }
    matched->guide = guide;
    return matched;
}

// One, Two (a gap at 11:00), no guide for Three, an adult channel.
MatchedGuidePtr sampleGuide() {
    return keptGuide({{"11",
                       {{at(8, 0), at(9, 0), "A1"},
                        {at(9, 0), at(10, 0), "A2"},
                        {at(10, 0), at(10, 30), "A3"},
                        {at(10, 30), at(12, 0), "A4"},
                        {at(12, 0), at(23, 30), "A5"},
                        {at(23, 30), at(1, 0, 1), "A6"}}},
                      {"12", {{at(9, 30), at(11, 0), "B1"}, {at(11, 30), at(12, 0), "B2"}}},
                      {"14", {{at(10, 0), at(11, 0), "X1"}}}});
}

ProgramPtr program(const QString& id, int64_t start, int64_t stop, bool archive) {
    return std::make_shared<ProgramModel>(id, QString::fromLatin1(id.toUtf8().toBase64()), QString::number(start),
                                          QString::number(stop), archive);
}

// Coroutines of their own, arguments by value: GCC 12 loses a capturing
// coroutine lambda's captures.
QCoro::Task<MatchedGuidePtr> readyGuide(MatchedGuidePtr guide) { co_return guide; }

// The channel's own guide: A2 is archived, A1 is not.
QCoro::Task<ProgramsAnswer> ownGuide() {
    ProgramsAnswer a;
    a.programs = ::ProgramList{program("a1", at(8, 0), at(9, 0), false), program("a2", at(9, 0), at(10, 0), true),
                               program("a3", at(10, 0), at(10, 30), false)};
    a.currentProgram = a.programs->at(2);
    co_return a;
}
} // namespace

class TestGuideScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<CatalogueFixture> f;
    QStringList asked;

    static ContentState catalogue() {
        ContentState s;
        s.status = ContentProcessStatus::LOADED;
        s.channelCategories = {category("recent", "Recently Viewed"), category("favorites", "Favorites"),
                               category("1", "Sports"), category("5", "Hidden")};
        s.channels = {channel("11", "1", "One"), channel("12", "1", "Two"), channel("13", "1", "Three"),
                      channel("14", "1", "XXX Night"), channel("16", "5", "Secret")};
        return s;
    }

    GuideScreen* open(const QString& categoryTitle = QStringLiteral("Sports"), std::vector<int> rows = {0, 1, 2, 3},
                      const QString& focused = QStringLiteral("11"), MatchedGuidePtr guide = sampleGuide()) {
        const ContentState s = catalogue();
        f->publish(s);
        GuideScreen::Options o;
        o.deps = f->deps();
        o.player = &locator<PlayerRepository>();
        o.category = category(QStringLiteral("1"), categoryTitle);
        o.channels = s.channels;
        o.rows = std::move(rows);
        o.focusedId = focused;
        o.guide = [guide] { return readyGuide(guide); };
        QStringList* log = &asked;
        o.programmes = [log](QString id) {
            log->append(id);
            return ownGuide();
        };
        o.now = [] { return kNow; };
        return f->push(new GuideScreen(std::move(o)));
    }

    static QString focusedTitle(const GuideScreen* screen) {
        const GuideGrid* g = screen->grid();
        if (g->focusProgramme() == GuideLines::none) return QStringLiteral("-");
        return GuideLines::text(g->lines().texts(g->focusProgramme()).title);
    }

private Q_SLOTS:
    void initTestCase() { initUiResources(); }
    void init() {
        f = std::make_unique<CatalogueFixture>();
        f->storage().saveStringData(QStringLiteral("locked-channels"), QStringLiteral("5"));
        useM3u(false);
        asked.clear();
    }
    void cleanup() { f.reset(); }

    void keys_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("title");
        QTest::newRow("opens on the programme on air") << "" << 0 << "A3";
        QTest::newRow("right: the next programme") << "Right" << 0 << "A4";
        QTest::newRow("left twice: back in time") << "Left Left" << 0 << "A1";
        QTest::newRow("left stops at the first") << "Left Left Left Left" << 0 << "A1";
        QTest::newRow("down keeps the time") << "Down" << 1 << "B1";
        QTest::newRow("down from a later programme keeps its start") << "Right Down" << 1 << "B1";
        QTest::newRow("down past the row's last: its last") << "Right Right Down" << 1 << "B2";
        QTest::newRow("a channel without guide: the empty row") << "Down Down" << 2 << "-";
        QTest::newRow("and on, the time still kept") << "Down Down Down" << 3 << "X1";
        QTest::newRow("back up to where it was") << "Down Down Down Up Up Up" << 0 << "A3";
        QTest::newRow("up at the top stays") << "Up" << 0 << "A3";
        QTest::newRow("page down: the last row") << "PageDown" << 3 << "X1";
        QTest::newRow("page up: the first row") << "Down Down PageUp" << 0 << "A3";
        QTest::newRow("end: the end of the day") << "End" << 0 << "A6";
        QTest::newRow("home: back to now") << "Right Right Right Home" << 0 << "A3";
    }
    void keys() {
        QFETCH(QString, keys);
        QFETCH(int, row);
        QFETCH(QString, title);
        GuideScreen* screen = open();
        QVERIFY(QTest::qWaitForWindowExposed(&f->host->nav));
        static const QHash<QString, Qt::Key> names{
            {"Left", Qt::Key_Left},         {"Right", Qt::Key_Right},   {"Up", Qt::Key_Up},     {"Down", Qt::Key_Down},
            {"PageDown", Qt::Key_PageDown}, {"PageUp", Qt::Key_PageUp}, {"Home", Qt::Key_Home}, {"End", Qt::Key_End}};
        for (const QString& k : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QTest::keyClick(screen, names.value(k));
        QCOMPARE(screen->grid()->focusRow(), row);
        QCOMPARE(focusedTitle(screen), title);
        // The focused programme is on screen, at least its start or its end.
        const GuideGrid* g = screen->grid();
        if (g->focusProgramme() != GuideLines::none) {
            const QRect r = g->programmeRect(row, g->focusProgramme());
            QVERIFY2(r.right() > g->columnWidth() && r.left() < g->width(), qPrintable(keys));
        }
        QVERIFY(g->rowRect(row).top() >= g->rulerHeight());
        QVERIFY(g->rowRect(row).bottom() <= g->height());
    }

    // Opening: now a little right of the left edge; a gap lands on the next programme.
    void opensAtNow() {
        GuideScreen* screen = open();
        QVERIFY(QTest::qWaitForWindowExposed(&f->host->nav));
        GuideGrid* g = screen->grid();
        QVERIFY(kNow - g->viewStart() >= 300);
        QVERIFY(kNow - g->viewStart() <= 2100);
        QVERIFY(g->xOf(kNow) > g->columnWidth() && g->xOf(kNow) < g->width());
        g->focusAt(1, at(11, 10));
        QCOMPARE(focusedTitle(screen), QStringLiteral("B2"));
        // The bar shows the focused programme.
        g->focusAt(0, kNow);
        QCOMPARE(screen->infoBar()->shown().title, QStringLiteral("A3"));
        QCOMPARE(screen->infoBar()->shown().description, QStringLiteral("About A3"));
        QCOMPARE(screen->infoBar()->shown().category, QStringLiteral("Sport"));
    }

    // Channels of hidden categories are not listed (favourites list any category).
    void hiddenCategoriesLeftOut() {
        GuideScreen* screen = open(QStringLiteral("Favorites"), {0, 4, 1});
        QStringList titles;
        for (int r = 0; r < screen->grid()->lines().rowCount(); ++r)
            titles << screen->grid()->lines().channel(r)->title;
        QCOMPARE(titles, (QStringList{"One", "Two"}));
    }

    // An adult channel shows its name, not its programmes, until the PIN is given.
    void adultTitles_data() {
        QTest::addColumn<QString>("categoryTitle");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("in a plain category") << "Sports" << true;
        QTest::newRow("inside an adult category (asked there)") << "Adult Zone" << false;
    }
    void adultTitles() {
        QFETCH(QString, categoryTitle);
        QFETCH(bool, hidden);
        GuideScreen* screen = open(categoryTitle, {0, 1, 2, 3}, QStringLiteral("14"));
        QVERIFY(QTest::qWaitForWindowExposed(&f->host->nav));
        QCOMPARE(screen->grid()->focusRow(), 3);
        QCOMPARE(screen->titlesHidden(3), hidden);
        QCOMPARE(screen->titlesHidden(0), false);
        QCOMPARE(screen->infoBar()->shown().title == QStringLiteral("X1"), !hidden);
        QVERIFY(!screen->infoBar()->shown().description.contains(QStringLiteral("X1")) || !hidden);
        if (!hidden) return;
        // OK asks for the PIN instead of playing.
        QTest::keyClick(screen, Qt::Key_Return);
        QTRY_VERIFY(f->host->veil());
        QVERIFY(!screen->preview());
        QVERIFY(!screen->isUnlocked());
    }

    // OK by the programme's time: on air plays in the preview, again full
    // screen; past with an archive plays catch-up; future does nothing.
    void okByTime() {
        GuideScreen* screen = open();
        QVERIFY(QTest::qWaitForWindowExposed(&f->host->nav));
        QApplication::setActiveWindow(&f->host->nav);
        QTest::keyClick(screen, Qt::Key_Right); // A4, later today
        QTest::keyClick(screen, Qt::Key_Return);
        QVERIFY(!screen->preview());
        QCOMPARE(f->host->nav.depth(), 2);

        QTest::keyClick(screen, Qt::Key_Left); // A3, on air
        QTest::keyClick(screen, Qt::Key_Return);
        QVERIFY(screen->preview());
        QCOMPARE(screen->preview()->channel()->id, QStringLiteral("11"));
        QVERIFY(!screen->isFullScreen());
        QTest::keyClick(screen, Qt::Key_Return);
        QVERIFY(screen->isFullScreen());
        QVERIFY(screen->fullScreenPlayer());
        QTest::keyClick(screen, Qt::Key_Escape);
        QVERIFY(!screen->isFullScreen());
        QTRY_VERIFY(screen->preview());
        QCOMPARE(f->host->nav.depth(), 2); // Escape left full screen only

        QTest::keyClick(screen, Qt::Key_Left); // A2: past, archived in the channel's own guide
        QTRY_COMPARE(screen->infoBar()->shown().note, QStringLiteral("Catch-up: OK to play"));
        QTest::keyClick(screen, Qt::Key_Return);
        QTRY_VERIFY(f->host->top<CatchUpPage>());
        CatchUpPage* page = f->host->top<CatchUpPage>();
        QCOMPARE(f->content->state().selectedProgramIndex, 1);
        QVERIFY(page->player()->address().contains(QStringLiteral("timeshift")));
        QCOMPARE(asked, QStringList{"11"}); // asked once, for the bar and the play
        QTest::keyClick(page, Qt::Key_Escape);
        QTRY_COMPARE(f->host->top<GuideScreen>(), screen);

        QTest::keyClick(screen, Qt::Key_Left); // A1: past, no archive
        QTest::keyClick(screen, Qt::Key_Return);
        QTest::qWait(100);
        QCOMPARE(f->host->top<GuideScreen>(), screen);
    }

    // G on live TV opens the guide on the shown channel; Back shows the one focused there.
    void fromLiveTvAndBack() {
        ContentState s = catalogue();
        s.selectedChannelCategoryIndex = 2;
        f->publish(s);
        ChannelsScreen::Options o;
        o.deps = f->deps();
        o.player = &locator<PlayerRepository>();
        o.guide = [](QString) -> QCoro::Task<ProgramsAnswer> { co_return ProgramsAnswer{}; };
        ChannelsScreen* live = f->push(new ChannelsScreen(std::move(o)));
        QVERIFY(QTest::qWaitForWindowExposed(&f->host->nav));
        QTRY_COMPARE(live->channelModel()->rowCount(), 4);
        QVERIFY(live->guideButton());
        QTest::keyClick(live, Qt::Key_G);
        GuideScreen* guide = f->host->top<GuideScreen>();
        QVERIFY(guide);
        QCOMPARE(guide->focusedChannel()->id, QStringLiteral("11"));
        QCOMPARE(guide->grid()->lines().rowCount(), 4);
        QTest::keyClick(guide, Qt::Key_Down);
        QTest::keyClick(guide, Qt::Key_Down);
        QTest::keyClick(guide, Qt::Key_Escape);
        QTRY_COMPARE(f->host->top<ChannelsScreen>(), live);
        QCOMPARE(live->channel()->id, QStringLiteral("13"));
        QCOMPARE(f->content->state().selectedChannelIndex, 2);
        QVERIFY(live->backEnabled());
    }
};

QTEST_MAIN(TestGuideScreen)
#include "test_guide_screen.moc"
