// The detail screen: what it reads from a details answer, the trailer
// address, the stars, the episode strip's pages and captions, and the screen
// itself against the dev server's panel for a movie and a series (details,
// favourite, seasons, Escape clearing the episodes, a broken answer).

#include "catalogue_fixture.h"
#include "core/app_values.h"
#include "core/service_registry.h"
#include "devserver_fixture.h"
#include "focus_walk.h"
#include "records/json_text.h"
#include "repositories/storage_repository.h"
#include "test_blocs.h"
#include "ui/ui_resources.h"
#include "ui/virtual_list_view.h"
#include "views/contents/content_detail_screen.h"
#include "views/contents/content_details.h"
#include "views/contents/episod_strip.h"
#include "views/contents/episod_strip_model.h"
#include "views/contents/rating_stars.h"
#include "views/contents/season_list_dialog.h"
#include "views/player/player_screen.h"
#include "widgets/normal_btn.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QUrlQuery>
#include <boost/json/parse.hpp>

namespace {
// Parsing throws on malformed text and as_object() throws when the top value is not an object, so
// a mistyped literal in a test row fails loudly instead of passing for an empty answer.
boost::json::object parsed(const char* text) { return boost::json::parse(text).as_object(); }
} // namespace

// Works in three layers: static readers and formatters checked with plain values, the episode
// strip driven on its own without a host, and the whole screen pushed onto the fixture's
// navigation. The screen tests share one path: startPanel() points the app at a local server,
// open() pushes the screen and waits for its details, then clicks or keys are sent and the
// widgets, blocs and storage are compared. The fixture and the server are the state they share,
// rebuilt around each test row so that a favourite or a selected season does not carry over.
class TestContentDetail : public QObject {
    Q_OBJECT
    std::unique_ptr<CatalogueFixture> f;
    // Stays null in the tests that never call startPanel(); cleanup() resets it either way.
    std::unique_ptr<DevServer> server;
    // The demo panel, for the tests that ask it for details.
    void startPanel() {
        // The server keeps its data below the fixture's directory, so init() must have built the
        // fixture first. Call this before open(), because a screen asks for its details through
        // the address set here.
        server = startDevServer(f->env.dataDir() + QStringLiteral("/server"));
        QVERIFY(server);
        useApiUrl(server->panelUrl() + QStringLiteral("/player_api.php?username=") + server->demoUser() +
                  QStringLiteral("&password=") + server->demoPassword());
    }
    // Returns once the screen has stopped loading or after five seconds. The outcome of the wait
    // is dropped, so a test that depends on the details has to check what was loaded. For a series
    // this covers the details alone: the episodes are waited for separately through their own
    // state or the focus.
    ContentDetailScreen* open(ContentsType kind, ContentPtr item) {
        auto* screen = f->push(new ContentDetailScreen(f->deps(), kind, std::move(item)));
        (void)QTest::qWaitFor([screen] { return !screen->isLoading(); }, 5000);
        return screen;
    }

private Q_SLOTS:
    void initTestCase() { initUiResources(); }
    // Runs before each data row too, not just once per test function, so every row gets a new
    // fixture.
    void init() {
        f = std::make_unique<CatalogueFixture>();
        useM3u(false);
    }
    // Qt Test calls this after a failed test as well, so the order below holds however the test
    // ended.
    void cleanup() {
        // The screens stop asking the server before it stops; its data
        // lives in the fixture's directory, which goes last.
        f->host.reset();
        server.reset();
        f.reset();
    }

    void readsDetails_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("read");
        // Rows that expect a refused answer leave this list empty, as readsDetails() returns
        // before comparing it.
        QTest::addColumn<QStringList>("fields"); // description, trailer, release date, cast, duration, director
        QTest::newRow("description first")
            << R"({"info":{"description":"D","plot":"P","youtube_trailer":"t1","releasedate":"2001","cast":"C","duration":"01:40:00","director":"R"}})"
            << true << QStringList({"D", "t1", "2001", "C", "01:40:00", "R"});
        QTest::newRow("plot without description, releaseDate spelling")
            << R"({"info":{"plot":"P","releaseDate":"1999"}})" << true << QStringList({"P", "", "1999", "", "", ""});
        // An empty description counts as missing, so the plot "P" is used. In the first row both
        // are filled and the description "D" wins.
        QTest::newRow("empty description beside a plot")
            << R"({"info":{"description":"","plot":"P"}})" << true << QStringList({"P", "", "", "", "", ""});
        QTest::newRow("nulls count as absent")
            << R"({"info":{"description":null,"director":null}})" << true << QStringList({"", "", "", "", "", ""});
        QTest::newRow("empty answer") << "{}" << false << QStringList();
        QTest::newRow("info is a list, as panels send for unknown ids")
            << R"({"info":[],"movie_data":[]})" << false << QStringList();
    }
    void readsDetails() {
        QFETCH(QString, json);
        QFETCH(bool, read);
        QFETCH(QStringList, fields);
        ContentDetails d;
        // A marker that shows whether read() wrote to its target. A refused answer must leave it
        // in place, while an accepted one replaces it even when the description is absent: the row
        // of nulls expects an empty text here, not "kept".
        d.description = QStringLiteral("kept");
        QCOMPARE(ContentDetails::read(parsed(json.toUtf8().constData()), &d), read);
        if (!read) {
            QCOMPARE(d.description, QStringLiteral("kept"));
            return;
        }
        QCOMPARE(QStringList({d.description, d.trailer, d.releaseDate, d.cast, d.duration, d.director}), fields);
    }
    // A null description is read as absent, but a value of the wrong type, here the number 5, must
    // throw and not be turned into text or skipped.
    void aDescriptionThatIsNotTextIsAnError() {
        ContentDetails d;
        QVERIFY_THROWS_EXCEPTION(RecordError, ContentDetails::read(parsed(R"({"info":{"description":5}})"), &d));
    }

    // The id is outside text that ends up in an address. Left raw, the "&" in the second sample
    // would start a second key and the "#" would cut the rest off as a fragment. So the test wants
    // exactly one query item, "v", that decodes back to the whole sample.
    void trailerIdIsPercentEncoded() {
        QCOMPARE(ContentDetailScreen::trailerUrl(QStringLiteral("dQw4w9WgXcQ")).toString(QUrl::FullyEncoded),
                 QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"));
        // Outside text cannot add query keys, a fragment or another host.
        const QUrl u = ContentDetailScreen::trailerUrl(QStringLiteral("a b&list=x#frag/../@evil.com"));
        QCOMPARE(u.host(), QStringLiteral("www.youtube.com"));
        QCOMPARE(u.fragment(), QString());
        QCOMPARE(QUrlQuery(u).queryItems(QUrl::FullyDecoded).size(), 1);
        QCOMPARE(QUrlQuery(u).queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded),
                 QStringLiteral("a b&list=x#frag/../@evil.com"));
    }

    void stars_data() {
        QTest::addColumn<QString>("rating");
        // Ten letters, one per star, with one star for each point of the rating. The fraction
        // decides the star after the full ones: 7.2 and 7.5 give seven full and a half, while 7.6
        // already fills the eighth.
        QTest::addColumn<QString>("stars"); // F full, H half, E empty
        QTest::addColumn<QString>("text");
        QTest::newRow("7.2") << "7.2"
                             << "FFFFFFFHEE"
                             << "7.2";
        QTest::newRow("7.6") << "7.6"
                             << "FFFFFFFFEE"
                             << "7.6";
        QTest::newRow("7.5") << "7.5"
                             << "FFFFFFFHEE"
                             << "7.5";
        QTest::newRow("empty") << ""
                               << "EEEEEEEEEE"
                               << "0.0";
        // Text that cannot be read as a number behaves like an empty rating: it becomes 0, with
        // ten empty stars and "0.0" as the caption.
        QTest::newRow("not a number") << "n/a"
                                      << "EEEEEEEEEE"
                                      << "0.0";
        QTest::newRow("ten") << "10"
                             << "FFFFFFFFFF"
                             << "10.0";
    }
    void stars() {
        QFETCH(QString, rating);
        QFETCH(QString, stars);
        QFETCH(QString, text);
        const double r = RatingStars::readRating(rating);
        QString shown;
        // Collecting the stars into one string lets a failure show the whole row at once, not just
        // the first star that differs.
        for (int i = 0; i < 10; ++i) {
            const auto s = RatingStars::starAt(r, i);
            shown += s == RatingStars::Star::Full ? 'F' : s == RatingStars::Star::Half ? 'H' : 'E';
        }
        QCOMPARE(shown, stars);
        QCOMPARE(RatingStars::ratingText(r), text);
    }

    void episodStripPages_data() {
        QTest::addColumn<int>("episodes");
        QTest::addColumn<QList<int>>("forwardPages"); // the page after each forward press
        // Pages hold four episodes, so ten make pages 0, 1 and 2, the last with two episodes. The
        // third press has nowhere to go and stays on 2. Three episodes fit on page 0, where every
        // press holds.
        QTest::newRow("10 episodes") << 10 << QList<int>({1, 2, 2});
        QTest::newRow("3 episodes") << 3 << QList<int>({0, 0});
    }
    void episodStripPages() {
        QFETCH(int, episodes);
        QFETCH(QList<int>, forwardPages);
        EpisodStrip strip;
        strip.resize(820, 40); // three buttons in view
        EpisodList list;
        for (int i = 0; i < episodes; ++i)
            list << episod(QString::number(i + 1), "1");
        strip.model()->setRows(list, QStringLiteral("Harbour"), 0);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        for (int expected : forwardPages) {
            // The page number must change at once, before the scrolling has finished. It is
            // compared again after the move, because scrolling also updates the page and must not
            // pull it back. The qMin covers the last page: with three buttons in view the bar ends
            // before index 8 can lead, so the strip stops at its maximum.
            strip.skipEpisods(true);
            QCOMPARE(strip.page(), expected);
            // The strip ends its move with the page's first episode leading.
            QTRY_COMPARE(strip.view()->horizontalScrollBar()->value(),
                         qMin(strip.offsetOf(expected * 4), strip.view()->horizontalScrollBar()->maximum()));
            QCOMPARE(strip.page(), expected);
        }
        // Four presses are more than the way back from page 2 needs, so the extra ones also check
        // that the page holds at 0.
        for (int i = 0; i < 4; ++i)
            strip.skipEpisods(false);
        QCOMPARE(strip.page(), 0);
        QTRY_COMPARE(strip.view()->horizontalScrollBar()->value(), 0);
        // The animated move has to be over before the bar is set by hand below, or the two would
        // be mixed.
        QTRY_VERIFY(!strip.view()->isScrollAnimating());
        // The shorter strip has no second page to scroll to.
        if (episodes < 10) return;
        // Scrolling by hand: the page follows when the last visible button
        // ends a page of four (index 7 → page 1).
        strip.view()->horizontalScrollBar()->setValue(strip.offsetOf(8) - strip.view()->viewport()->width() + 5);
        // The value set above puts the right edge of the view five pixels past the offset of index
        // 8, so index 7 is fully in view and completes the second page.
        QCOMPARE(strip.page(), 1);
    }

    void captionsComeFromPositions() {
        // Both positions count from zero and are shown from one, padded to two digits: season 0
        // and episode 2 read S01E03.
        QCOMPARE(EpisodStripModel::caption(QStringLiteral("Harbour"), 0, 2), QStringLiteral("Harbour S01E03"));
        QCOMPARE(EpisodStripModel::caption(QStringLiteral("Harbour"), 1, 11), QStringLiteral("Harbour S02E12"));
        EpisodStripModel m;
        // A first season numbered 0 still reads S01.
        m.setRows({episod("7", "0"), episod("9", "0")}, QStringLiteral("Harbour"), 0);
        // The row at position 1 reads E02 although its episode was made with "9", so neither that
        // value nor the season "0" reaches the caption.
        QCOMPARE(m.index(1).data().toString(), QStringLiteral("Harbour S01E02"));
    }

    void movieDetailsAndFavourite() {
        startPanel();
        // The panel's first movie has a trailer, the second none.
        ContentDetailScreen* screen =
            open(ContentsType::movie, movie({.id = "41", .categoryId = "x", .title = "First", .rating = "7.2"}));
        QVERIFY(!screen->isLoading());
        QVERIFY(screen->description().contains(QStringLiteral("demo film")));
        // At most five lines of description, no fixed box.
        auto* description = screen->findChild<QLabel*>(QStringLiteral("description"));
        QVERIFY(description->height() <= 5 * QFontMetrics(description->font()).lineSpacing());
        // The item passed to open() carries no director, duration or trailer, so these values can
        // come only from the panel's answer.
        QCOMPARE(screen->detailValue(QStringLiteral("director")), QStringLiteral("Dee Rector"));
        QCOMPARE(screen->detailValue(QStringLiteral("duration")), QStringLiteral("00:01:40"));
        QCOMPARE(screen->trailerId(), QStringLiteral("IloDemo1000"));
        QVERIFY(screen->trailerButton()->isVisibleTo(screen));
        QCOMPARE(screen->favoriteButton()->titleLabel()->text(), QStringLiteral("Add Favorite"));

        ContentState s;
        // The published list holds the very item shown on the screen, so the click below acts on a
        // movie that the content state knows as well.
        s.movies = {screen->content()};
        f->content->publish(s);
        // Without an active window Qt reports no focus widget, and the key presses and hasFocus()
        // checks below would have nothing to work on.
        QApplication::setActiveWindow(&f->host->nav);
        QTest::mouseClick(screen->favoriteButton(), Qt::LeftButton);
        // The label is compared straight after the click, while the liked flag is waited for: the
        // button answers first and the content follows. The storage check then shows that the
        // favourite was saved under the movie's id.
        QCOMPARE(screen->favoriteButton()->titleLabel()->text(), QStringLiteral("Remove Favorite"));
        QTRY_VERIFY(screen->content()->liked);
        QCOMPARE(locator<StorageRepository>().getFavoriteContents(ContentsType::movie).contains("41"), true);
        // The click left the highlight on the button, and the keys go on from
        // there: Enter acts on what is highlighted, never on a button clicked
        // earlier once the highlight moved on.
        QVERIFY(screen->favoriteButton()->hovered());
        // Two steps up, because this movie's trailer button is visible and lies between the
        // favourite and "Watch Movie".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QVERIFY(screen->watchMovieButton()->hasFocus());
        QVERIFY(!screen->favoriteButton()->hovered());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(f->host->top<PlayerScreen>());
        // Still liked after Enter, so the key opened the player and did not toggle the favourite a
        // second time.
        QVERIFY(screen->content()->liked);
        f->host->nav.pop();
        // Waits for the player to be gone before the next pop, which is meant for the detail
        // screen.
        QTRY_COMPARE(f->host->nav.top(), screen);
        f->host->nav.pop();

        // A trailer named by the list but absent from the details is hidden.
        ContentDetailScreen* second =
            open(ContentsType::movie, movie({.id = "42", .categoryId = "x", .title = "Second", .trailer = "old"}));
        // The details were read and name no trailer, so they overrule the "old" that came with the
        // list item.
        QCOMPARE(second->trailerId(), QString());
        QVERIFY(!second->trailerButton()->isVisibleTo(second));
    }

    void brokenAnswersEndTheLoadingQuietly_data() {
        QTest::addColumn<int>("fault");
        QTest::newRow("html") << int(DevFault::html);
        QTest::newRow("truncated json") << int(DevFault::truncatedJson);
        QTest::newRow("connection closed") << int(DevFault::closeMidBody);
        QTest::newRow("server error") << int(DevFault::http500);
    }
    void brokenAnswersEndTheLoadingQuietly() {
        QFETCH(int, fault);
        startPanel();
        // Set before open(), since the screen sends its request as it opens. The fault applies to
        // the path that the details are asked from.
        server->setFault(QStringLiteral("/player_api.php"), DevFault(fault));
        ContentDetailScreen* screen =
            open(ContentsType::movie, movie({.id = "41", .categoryId = "x", .title = "First", .trailer = "t"}));
        QCOMPARE(screen->description(), QString());
        // With no readable details the trailer from the list item stays, unlike an answer that was
        // read and has none. The movie can still be started as well.
        QCOMPARE(screen->trailerId(), QStringLiteral("t"));
        QVERIFY(screen->watchMovieButton()->isVisibleTo(screen));
    }

    // A movie's detail by keys: the start on "Watch Movie", the trailer
    // button (hidden: no trailer in the details) passed over, the back
    // button reached, no step on anything hidden or disabled.
    void movieByKeys_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("focused");
        using K = QList<int>;
        QTest::newRow("start") << K{} << "watchMovie";
        QTest::newRow("down past the hidden trailer") << K{Qt::Key_Down} << "favorite";
        // Down reaches the favourite, and the second Down and the Right find nothing further, so
        // the focus must stay and not wrap round or get lost.
        QTest::newRow("the column's end holds") << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right} << "favorite";
        QTest::newRow("back up") << K{Qt::Key_Down, Qt::Key_Up} << "watchMovie";
        QTest::newRow("up to the back button") << K{Qt::Key_Up} << "backBtn";
    }
    void movieByKeys() {
        QFETCH(QList<int>, keys);
        QFETCH(QString, focused);
        startPanel();
        ContentDetailScreen* screen =
            open(ContentsType::movie, movie({.id = "42", .categoryId = "x", .title = "Second", .trailer = "old"}));
        QApplication::setActiveWindow(screen->window());
        QVERIFY(!screen->trailerButton()->isVisibleTo(screen));
        // The keys in each row count from "Watch Movie", so the focus has to settle there before
        // the first press.
        QTRY_COMPARE(focusName(screen), QStringLiteral("watchMovie"));
        // An empty result means that every step was sound; otherwise the text describes the step
        // that broke and becomes the failure message.
        const QString broken = pressAll(screen, keys);
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
        QCOMPARE(focusName(screen), focused);
    }

    // A series starts on its first episode once the episodes are there; the
    // strip, the season button and the side buttons are all reached by keys,
    // and OK on an episode plays it.
    void seriesByKeys() {
        startPanel();
        ContentDetailScreen* screen =
            open(ContentsType::series, movie({.id = "1", .categoryId = "x", .title = "Harbour"}));
        QApplication::setActiveWindow(screen->window());
        // open() does not wait for the episodes, so the first one gets the focus some time later
        // and has to be polled for.
        QTRY_COMPARE(focusName(screen), QStringLiteral("episodStrip:0"));
        QVERIFY(pressAll(screen, {Qt::Key_Right}).isEmpty());
        QCOMPARE(focusName(screen), QStringLiteral("episodStrip:1"));
        QVERIFY(pressAll(screen, {Qt::Key_Down}).isEmpty());
        QCOMPARE(focusName(screen), QStringLiteral("seasonButton"));
        QVERIFY(pressAll(screen, {Qt::Key_Right}).isEmpty());
        // Either side button is accepted, as the test is about leaving the season button to the
        // side and not about which one comes first.
        QVERIFY2(screen->favoriteButton()->hasFocus() || screen->trailerButton()->hasFocus(),
                 qPrintable(focusName(screen)));
        QWidget* strip = screen->episodStrip()->view();
        // The number of steps back up depends on the side button reached above, so it presses
        // until the strip has the focus, five times at most.
        for (int i = 0; i < 5 && !strip->hasFocus(); ++i)
            QVERIFY(pressAll(screen, {Qt::Key_Up}).isEmpty());
        QCOMPARE(focusName(screen), QStringLiteral("episodStrip:1")); // where it was left
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(f->host->top<PlayerScreen>());
    }

    void seriesSeasonsAndEscape() {
        startPanel();
        // Series 1 of the demo panel.
        ContentDetailScreen* screen =
            open(ContentsType::series, movie({.id = "1", .categoryId = "x", .title = "Harbour"}));
        QTRY_COMPARE(f->episods->state().status, EpisodsProcessStatus::LOADED);
        const EpisodsState& st = f->episods->state();
        QVERIFY(!st.seasons.isEmpty());
        EpisodStripModel* strip = screen->episodStrip()->model();
        QVERIFY(strip->rowCount() > 0);
        QCOMPARE(strip->index(0).data().toString(), QStringLiteral("Harbour S01E01"));
        QCOMPARE(screen->seasonButton()->titleLabel()->text(), st.seasons[0]->title);
        // A series screen has no such button at all: the pointer is null, where a movie's hidden
        // trailer button still exists.
        QVERIFY(!screen->watchMovieButton());

        if (st.seasons.size() > 1) {
            screen->selectSeason();
            DialogVeil* veil = f->host->veil();
            QVERIFY(veil);
            auto* seasons = veil->findChild<SeasonListDialog*>()->list();
            // Item views receive their mouse events on the viewport, so the click goes there, at
            // the centre of the second row.
            QTest::mouseClick(seasons->viewport(), Qt::LeftButton, {},
                              seasons->visualRect(seasons->model()->index(1, 0)).center());
            QTRY_COMPARE(f->episods->state().selectedSeasonIndex, 1);
            // Changing the season drops the episode selection, in the state and in the strip
            // alike; -1 stands for none. An index kept from the old season would mark an unrelated
            // episode of the new one.
            QCOMPARE(f->episods->state().selectedEpisodIndex, -1);
            QCOMPARE(strip->index(0).data().toString(), QStringLiteral("Harbour S02E01"));
            QCOMPARE(strip->selected(), -1);
            QCOMPARE(screen->seasonButton()->titleLabel()->text(), st.seasons[1]->title);
        }
        QTest::keyClick(screen, Qt::Key_Escape);
        // Escape has to return the shared episodes state to its start, with an empty list, or the
        // next series opened could begin with this one's episodes.
        QTRY_COMPARE(f->episods->state().status, EpisodsProcessStatus::INIT);
        QVERIFY(f->episods->state().episods.isEmpty());
        QCOMPARE(f->host->nav.depth(), 1);
    }
};

// Supplies main() with the application object that the widgets need. The test class is declared in
// a source file, so its generated meta-object code is included right after.
QTEST_MAIN(TestContentDetail)
#include "test_content_detail.moc"
