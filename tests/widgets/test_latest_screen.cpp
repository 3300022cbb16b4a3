// The latest pane: the kind buttons, the 40 earliest-added items ordered in
// the catalogue state itself, hover, and opening a tile behind the PIN when
// its category or title is adult.

#include "catalogue_fixture.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "test_env.h"
#include "ui/ui_resources.h"
#include "ui/virtual_grid_view.h"
#include "views/channels/channel_list_model.h"
#include "views/channels/channels_screen.h"
#include "views/contents/content_detail_screen.h"
#include "views/latest/latest_screen.h"
#include "views/latest/latest_tile.h"
#include "ui/app_colors.h"
#include "widgets/lock_input_widget.h"
#include "widgets/normal_btn.h"
#include "widgets/pin_code_widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <algorithm>
#include <random>

namespace {
// The id in categoryId ties the channel to a category. A channel whose categoryId matches no
// published category gets a tile but cannot be opened. addedAt is text and may be empty.
ChannelPtr channel(const QString& id, const QString& categoryId, const QString& title, const QString& addedAt) {
    return std::make_shared<ChannelModel>(id, title, QString(), addedAt, QStringLiteral("ts"), categoryId, QString(),
                                          false, false);
}

// Movies with the added times 1..n, in a shuffled order.
ContentList shuffledMovies(int n, const QString& categoryId) {
    // Id, title and added time all come from the same number, so a test can work out a tile's
    // place from its title: once ordered, M1 stands at position 0 and M40 at 39. With n of 0 the
    // list is simply empty.
    ContentList out;
    for (int i = 1; i <= n; ++i)
        out << movie({.id = QString::number(i),
                      .categoryId = categoryId,
                      .title = QStringLiteral("M%1").arg(i),
                      .addedAt = QString::number(i)});
    // The fixed seed repeats the same order on every run. Another standard library may shuffle
    // differently from the same seed, so tests should rely on the added times and not on this
    // particular order.
    std::shuffle(out.begin(), out.end(), std::mt19937(7));
    return out;
}

// Opened channels screens are stood in for by a plain widget.
class ChannelsStandIn : public QWidget {
    Q_OBJECT
};
} // namespace

// Qt Test runs init() and cleanup() around each test function and again for each data row, so no
// row sees the catalogue, the stored settings or the screens of the one before. Most tests publish
// a state, open the screen, choose a kind and then compare tiles or the page on top.
class TestLatestScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initUiResources(); }
    void init() {
        env_ = std::make_unique<TestEnv>();
        content_ = std::make_unique<FixtureContentBloc>();
        episods_ = std::make_unique<FixtureEpisodsBloc>();
        host_ = std::make_unique<ScreenHost>();
        // The test object itself lives through the whole run, so the count has to be set back by
        // hand.
        channelsOpened_ = 0;
    }
    // Taken down in the reverse order of init(). The screens in the host work with raw pointers to
    // the two blocs, so the host must go first and the environment last.
    void cleanup() {
        host_.reset();
        episods_.reset();
        content_.reset();
        env_.reset();
    }

    void firstDisplayShowsTheSeriesWithNoKindChosen();
    void earliestFortyInPlace_data();
    void earliestFortyInPlace();
    void choosingAKindClearsTheHover();
    void loadingShowsTheSpinner();
    void channelTileChoosesCategoryAndChannel_data();
    void channelTileChoosesCategoryAndChannel();
    void contentTileOpensTheDetailOnce();
    void channelTileOpensTheChannelShown_data();
    void channelTileOpensTheChannelShown();
    void hoveredTileGainsTheRoomBelow_data();
    void hoveredTileGainsTheRoomBelow();

private:
    LatestScreen* open() {
        ContentDeps deps = ContentDeps::fromRegistry(AppBlocs{.content = content_.get(), .episods = episods_.get()});
        auto* screen = new LatestScreen(deps, [this] {
            ++channelsOpened_;
            return new ChannelsStandIn;
        });
        host_->nav.push(screen);
        return screen;
    }
    // The latest screen with the real live TV screen behind its channel tiles.
    LatestScreen* openWithChannels() {
        ContentDeps deps = ContentDeps::fromRegistry(AppBlocs{.content = content_.get(), .episods = episods_.get()});
        // deps is captured by copy because this function runs when a tile is opened, long after
        // openWithChannels() has returned. A reference to the local would dangle by then.
        auto* screen = new LatestScreen(deps, [this, deps] {
            ++channelsOpened_;
            ChannelsScreen::Options o;
            o.deps = deps;
            o.player = &locator<PlayerRepository>();
            // The programme guide answers at once with an empty result, so the channels screen
            // needs no guide data here.
            o.guide = [](QString) -> QCoro::Task<ProgramsAnswer> { co_return ProgramsAnswer{}; };
            return new ChannelsScreen(std::move(o));
        });
        host_->nav.push(screen);
        return screen;
    }
    // Sets the status to LOADED whatever the caller put there. A test that needs another status
    // has to call content_->publish() itself, as the spinner test does. The state is taken by
    // value, so the caller's copy stays as it was.
    void publish(ContentState s) {
        s.status = ContentProcessStatus::LOADED;
        content_->publish(std::move(s));
    }
    // Fills in the PIN and runs the check directly, without key presses. QVERIFY returns from this
    // helper alone: if the dialog is missing the failure is recorded, but the calling test carries
    // on to its next line.
    void enterPin(const QString& pin) {
        auto* pinWidget = host_->nav.findChild<PinCodeWidget*>();
        QVERIFY(pinWidget);
        pinWidget->input()->lineEdit()->setText(pin);
        pinWidget->checkPin();
    }

    // The order of these members matters too: they are destroyed from the last to the first, which
    // gives the same host, blocs, environment order as cleanup().
    std::unique_ptr<TestEnv> env_;
    std::unique_ptr<FixtureContentBloc> content_;
    std::unique_ptr<FixtureEpisodsBloc> episods_;
    std::unique_ptr<ScreenHost> host_;
    int channelsOpened_ = 0;
};

// With no kind chosen the screen falls back to the series. Three movies are published beside the
// one series, so a count of 1 shows which list was used.
void TestLatestScreen::firstDisplayShowsTheSeriesWithNoKindChosen() {
    ContentState s;
    s.seriesCategories = {category("s", "Drama")};
    s.series = {movie({.id = "a", .categoryId = "s", .title = "Series A", .addedAt = "5"})};
    s.movies = shuffledMovies(3, "m");
    publish(s);
    LatestScreen* screen = open();
    QCOMPARE(screen->chosenKind(), ContentsType::none);
    for (NormalBtn* b : screen->kindButtons())
        QCOMPARE(b->color(), QColor(Qt::transparent));
    QCOMPARE(screen->tileCount(), 1);
    QCOMPARE(screen->tileTitle(0), QStringLiteral("Series A"));
    QCOMPARE(screen->kindButtons()[0]->titleLabel()->text(), QStringLiteral("LATEST CHANNELS"));
}

// One row above the limit of 40, one below it and one with nothing to show.
void TestLatestScreen::earliestFortyInPlace_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("shown");
    QTest::newRow("100 movies") << 100 << 40;
    QTest::newRow("12 movies") << 12 << 12;
    QTest::newRow("none") << 0 << 0;
}

// The times must be ordered as numbers. As text "10" comes straight after "1", which would put M10
// on the second tile where M2 is expected.
void TestLatestScreen::earliestFortyInPlace() {
    QFETCH(int, count);
    QFETCH(int, shown);
    ContentState s;
    s.movieCategories = {category("m", "Films")};
    s.movies = shuffledMovies(count, "m");
    publish(s);
    LatestScreen* screen = open();
    screen->chooseKind(ContentsType::movie);
    QCOMPARE(screen->columns(), 5);
    QCOMPARE(screen->tileCount(), shown);
    for (int i = 0; i < shown; ++i)
        QCOMPARE(screen->tileTitle(i), QStringLiteral("M%1").arg(i + 1));
    QVERIFY(screen->kindButtons()[1]->color() != QColor(Qt::transparent));
    // The catalogue state's own list is in the new order.
    const ContentList& movies = content_->state().movies;
    // Runs to count and not to shown: with 100 movies the 60 that get no tile must be in order as
    // well, since the whole list is sorted and the tiles are its first 40.
    for (int i = 0; i < count; ++i)
        QCOMPARE(movies[i]->addedAt, QString::number(i + 1));
}

void TestLatestScreen::choosingAKindClearsTheHover() {
    ContentState s;
    s.movieCategories = {category("m", "Films")};
    // Sixty movies give 40 tiles, eight rows of five. At 160 a row that is 1280 high, which leaves
    // room to scroll down before the kind changes.
    s.movies = shuffledMovies(60, "m");
    s.channelCategories = {category("c", "News")};
    // An M3U playlist's channels carry no added time: they keep their order.
    s.channels = {channel("x", "c", "Second", ""), channel("y", "c", "First", "")};
    publish(s);
    LatestScreen* screen = open();
    screen->chooseKind(ContentsType::movie);
    screen->gridView()->verticalScrollBar()->setValue(screen->gridView()->verticalScrollBar()->maximum());
    // Tile 7 exists among the movies but not among the two channels, so a hover kept across the
    // change would point past the end of the new list.
    screen->setHoveredTile(7);
    screen->chooseKind(ContentsType::channel);
    QCOMPARE(screen->hoveredTile(), -1);
    QCOMPARE(screen->tileCount(), 2);
    // The titles run against the alphabet on purpose: sorting by title would put "First" here,
    // while equal empty times must leave the published order alone.
    QCOMPARE(screen->tileTitle(0), QStringLiteral("Second"));
    // Polled, so a scroll reset that lands in a later turn of the event loop still counts.
    QTRY_COMPARE(screen->gridView()->verticalScrollBar()->value(), 0);
}

// The screen is opened before anything is published, so it has to follow the status changes as
// they arrive. LOADING goes straight to the bloc because publish() would turn it into LOADED.
void TestLatestScreen::loadingShowsTheSpinner() {
    LatestScreen* screen = open();
    ContentState s;
    s.status = ContentProcessStatus::LOADING;
    content_->publish(s);
    QVERIFY(screen->isLoading());
    // An empty catalogue still ends the loading: the spinner goes and there are no tiles.
    publish(ContentState{});
    QVERIFY(!screen->isLoading());
    QCOMPARE(screen->tileCount(), 0);
}

void TestLatestScreen::channelTileChoosesCategoryAndChannel_data() {
    QTest::addColumn<QString>("categoryTitle");
    QTest::addColumn<QString>("channelTitle");
    QTest::addColumn<QString>("pin"); // "" = no PIN asked; "cancel" = dismissed
    QTest::addColumn<bool>("opens");
    QTest::newRow("plain") << "Sports"
                           << "Sport 2"
                           << "" << true;
    // The channel's own title is plain here, so the PIN is asked for because of the category
    // alone. The next two rows turn this round, with a plain category and an adult title.
    QTest::newRow("adult category, right PIN") << "Adult Zone"
                                               << "Sport 2"
                                               << "8537" << true;
    QTest::newRow("adult title, wrong PIN then dismissed") << "Sports"
                                                           << "XXX Night"
                                                           << "0000" << false;
    QTest::newRow("adult title, cancelled") << "Sports"
                                            << "XXX Night"
                                            << "cancel" << false;
}

void TestLatestScreen::channelTileChoosesCategoryAndChannel() {
    QFETCH(QString, categoryTitle);
    QFETCH(QString, channelTitle);
    QFETCH(QString, pin);
    QFETCH(bool, opens);
    ContentState s;
    // The positions checked below come from these lists. The category "s" is at index 2, and among
    // its own channels "Sport 1" is 0 and the tapped one is 1. The added times 1 to 4 are already
    // in order, so tile numbers equal positions in s.channels.
    s.channelCategories = {category("all", "All"), category("n", "News"), category("s", categoryTitle)};
    s.channels = {channel("1", "n", "News 1", "1"), channel("2", "s", "Sport 1", "2"),
                  channel("3", "s", channelTitle, "3"), channel("4", "x", "Orphan", "4")};
    publish(s);
    LatestScreen* screen = open();
    screen->chooseKind(ContentsType::channel);

    screen->openTile(3); // no category has its id: nothing opens
    // That nothing happens cannot be polled for, so the test waits a while to give a late opening
    // the chance to show itself.
    QTest::qWait(150);
    QCOMPARE(channelsOpened_, 0);
    QVERIFY(!host_->veil());

    // Tile 2 is the channel with id "3", the one whose title and category come from the data row.
    screen->openTile(2);
    if (!pin.isEmpty()) {
        // Checked without waiting: the PIN dialog has to be up by the time openTile() returns.
        QVERIFY(host_->veil());
        if (pin == QStringLiteral("cancel")) {
            host_->veil()->dismiss();
        } else {
            enterPin(pin);
            if (!opens) {
                QVERIFY(host_->veil()); // a wrong PIN keeps the dialog
                host_->veil()->dismiss();
            }
        }
    }
    if (opens) {
        // The page may open after openTile() or the PIN check has returned, hence the polling. The
        // two indices name the category and the row within that category, not the row in the full
        // channel list.
        QTRY_COMPARE(channelsOpened_, 1);
        QCOMPARE(content_->state().selectedChannelCategoryIndex, 2);
        QCOMPARE(content_->state().selectedChannelIndex, 1);
        QVERIFY(qobject_cast<ChannelsStandIn*>(host_->nav.top()));
    } else {
        QTest::qWait(200);
        QCOMPARE(channelsOpened_, 0);
        // A refused or cancelled PIN leaves the latest screen on top and the category choice at
        // -1, so nothing may be written to the state before the PIN is accepted.
        QCOMPARE(host_->nav.top(), screen);
        QCOMPARE(content_->state().selectedChannelCategoryIndex, -1);
    }
}

void TestLatestScreen::contentTileOpensTheDetailOnce() {
    ContentState s;
    s.movieCategories = {category("m", "Films")};
    s.movies = shuffledMovies(3, "m");
    publish(s);
    LatestScreen* screen = open();
    screen->chooseKind(ContentsType::movie);
    screen->openTile(0);
    // A second tile opened while the first detail page is up must be ignored. The host starts with
    // one page, the latest screen makes two and one detail page three; a second detail page would
    // make the depth 4.
    screen->openTile(1);
    auto* detail = host_->top<ContentDetailScreen>();
    QVERIFY(detail);
    QCOMPARE(detail->content()->title, QStringLiteral("M1"));
    QCOMPARE(host_->nav.depth(), 3);
    host_->nav.pop();
    // After going back, tiles open again, so the block on a second opening must end when the
    // detail page is left.
    screen->openTile(1);
    QVERIFY(host_->top<ContentDetailScreen>());
    QCOMPARE(host_->top<ContentDetailScreen>()->content()->title, QStringLiteral("M2"));
}

// The channels screen opened from a tile shows that channel, in the lists
// as it shows them: hidden categories left out, channels in their sort.
void TestLatestScreen::channelTileOpensTheChannelShown_data() {
    QTest::addColumn<QString>("hidden");
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QString>("tapped");
    QTest::addColumn<QString>("wantCategory"); // "" = nothing opens
    QTest::addColumn<QString>("wantChannel");
    QTest::newRow("nothing hidden") << ""
                                    << ""
                                    << "5"
                                    << "s"
                                    << "5";
    // Leaving out News moves Sports from position 3 to 2, so an index taken from the full list
    // would land on Kids.
    QTest::newRow("a category before it hidden") << "n"
                                                 << ""
                                                 << "5"
                                                 << "s"
                                                 << "5";
    QTest::newRow("two hidden, last category") << "n,s"
                                               << ""
                                               << "6"
                                               << "k"
                                               << "6";
    // A channel whose own category is hidden has no place in the channels screen, so its tile
    // opens nothing.
    QTest::newRow("its own category hidden") << "s"
                                             << ""
                                             << "5"
                                             << ""
                                             << "";
    // From z to a, Sports reads Gamma, Beta, Alpha, so Alpha with id 3 moves from row 0 to row 2.
    // The selected row must be counted in that order.
    QTest::newRow("channels sorted z-a") << ""
                                         << "z-a"
                                         << "3"
                                         << "s"
                                         << "3";
}

void TestLatestScreen::channelTileOpensTheChannelShown() {
    QFETCH(QString, hidden);
    QFETCH(QString, sort);
    QFETCH(QString, tapped);
    QFETCH(QString, wantCategory);
    QFETCH(QString, wantChannel);
    // The hidden categories live in the playlist's data box.
    QVERIFY(QCoro::waitFor(locator<StorageRepository>().initDataStroage(QStringLiteral("p1"))));
    // The hidden ids are stored as one comma-separated text. Both settings are saved before the
    // screen opens, and the data box has to be initialised before anything is saved to it.
    locator<StorageRepository>().saveStringData(QStringLiteral("locked-channels"), hidden);
    locator<StorageRepository>().saveCoreData(QStringLiteral("sort-channel-type"), sort);
    ContentState s;
    s.channelCategories = {category("recent", "Recently Viewed"), category("favorites", "Favorites"),
                           category("n", "News"), category("s", "Sports"), category("k", "Kids")};
    s.channels = {channel("1", "n", "News 1", "1"),  channel("2", "n", "News 2", "2"),
                  channel("3", "s", "Alpha", "3"),   channel("4", "s", "Beta", "4"),
                  channel("5", "s", "Gamma", "5"),   channel("6", "k", "Kids 1", "6")};
    publish(s);
    LatestScreen* screen = openWithChannels();
    screen->chooseKind(ContentsType::channel);
    // The tile is found by the channel's id. Tile i and channels[i] are the same item because the
    // latest screen orders the state's own list and shows it from the start.
    int position = -1;
    for (int i = 0; i < screen->tileCount(); ++i)
        if (content_->state().channels[i]->id == tapped) position = i;
    QVERIFY(position >= 0);
    screen->openTile(position);
    if (wantCategory.isEmpty()) {
        QTest::qWait(200);
        QCOMPARE(channelsOpened_, 0);
        QCOMPARE(host_->nav.top(), screen);
        return;
    }
    QTRY_COMPARE(channelsOpened_, 1);
    auto* channels = qobject_cast<ChannelsScreen*>(host_->nav.top());
    QVERIFY(channels);
    QCOMPARE(channels->category()->id, wantCategory);
    QCOMPARE(channels->channel()->id, wantChannel);
    // Three things must agree: the index in the state, the row selected in the model, and the
    // record the model holds at that row. A row counted in another order would still match the
    // selection but give the wrong id.
    const int row = content_->state().selectedChannelIndex;
    QCOMPARE(channels->channelModel()->selected(), row);
    QCOMPARE(channels->channelModel()->record(row)->id, wantChannel);
}

// Rows keep no room for the hover; the hovered tile gains 15 below its cell
// and is painted over the row beneath.
void TestLatestScreen::hoveredTileGainsTheRoomBelow_data() {
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("rowHeight");
    QTest::newRow("1280 x 720") << false << 120 + 40;
    QTest::newRow("large") << true << 180 + 50 + 10;
}

void TestLatestScreen::hoveredTileGainsTheRoomBelow() {
    QFETCH(bool, large);
    QFETCH(int, rowHeight);
    // The larger host must replace the one from init() before open() runs, since open() pushes
    // onto whichever host is current.
    if (large) host_ = std::make_unique<ScreenHost>(1080);
    ContentState s;
    s.movieCategories = {category("m", "Films")};
    s.movies = shuffledMovies(12, "m");
    publish(s);
    LatestScreen* screen = open();
    screen->chooseKind(ContentsType::movie);
    // The grid's geometry and the picture grabbed from it are used below, so the window has to be
    // on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&host_->nav));
    VirtualGridView* grid = screen->gridView();
    const QRect first = grid->visualRect(grid->model()->index(0, 0));
    QCOMPARE(first.height(), rowHeight);
    // The cell starts at 0, so the bottom of a card worked out from it can be added to the top of
    // the row in the grid.
    const QRectF cell(0, 0, 200, LatestTile::imageHeight(large) + LatestTile::captionHeight(large));
    QCOMPARE(LatestTile::cardRect(cell, large, true).height() - LatestTile::cardRect(cell, large, false).height(),
             15.0);
    // Hovered: its caption reaches into the next row, orange, over that row's picture.
    screen->setHoveredTile(0);
    QCOMPARE(grid->raisedRow(), 0);
    const QImage shot = grid->viewport()->grab().toImage();
    const QPoint below(first.center().x(), first.top() + int(LatestTile::cardRect(cell, large, true).bottom()) - 3);
    // Makes sure the sampled point really lies below the tile's own cell. QRect::bottom() is top +
    // height - 1, so a row of 160 at top 0 ends at 159. At the large size the row is 10 taller
    // than the cell, and those 10 are taken off.
    QVERIFY(below.y() > first.bottom() - (large ? 10 : 0));
    // The point is in logical units but the image holds device pixels: at a ratio of 2 the point
    // (100, 170) is pixel (200, 340). name() gives the colour without its alpha.
    QCOMPARE(shot.pixelColor(below * shot.devicePixelRatio()).name(), AppColors::orange.name());
}

// Supplies main() with a QApplication. The moc include after it is needed because classes with
// Q_OBJECT are declared in this source file.
QTEST_MAIN(TestLatestScreen)
#include "test_latest_screen.moc"
