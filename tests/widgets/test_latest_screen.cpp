// The latest pane: the kind buttons, the 40 earliest-added items ordered in
// the catalogue state itself, hover, and opening a tile behind the PIN when
// its category or title is adult.

#include "catalogue_fixture.h"
#include "test_env.h"
#include "ui/ui_resources.h"
#include "ui/virtual_grid_view.h"
#include "views/contents/content_detail_screen.h"
#include "views/latest/latest_screen.h"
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
ChannelPtr channel(const QString& id, const QString& categoryId, const QString& title, const QString& addedAt) {
    return std::make_shared<ChannelModel>(id, title, QString(), addedAt, QStringLiteral("ts"), categoryId, QString(),
                                          false, false);
}

// Movies with the added times 1..n, in a shuffled order.
ContentList shuffledMovies(int n, const QString& categoryId) {
    ContentList out;
    for (int i = 1; i <= n; ++i)
        out << movie({.id = QString::number(i),
                      .categoryId = categoryId,
                      .title = QStringLiteral("M%1").arg(i),
                      .addedAt = QString::number(i)});
    std::shuffle(out.begin(), out.end(), std::mt19937(7));
    return out;
}

// Opened channels screens are stood in for by a plain widget.
class ChannelsStandIn : public QWidget {
    Q_OBJECT
};
} // namespace

class TestLatestScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initUiResources(); }
    void init() {
        env_ = std::make_unique<TestEnv>();
        content_ = std::make_unique<FixtureContentBloc>();
        episods_ = std::make_unique<FixtureEpisodsBloc>();
        host_ = std::make_unique<ScreenHost>();
        channelsOpened_ = 0;
    }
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
    void publish(ContentState s) {
        s.status = ContentProcessStatus::LOADED;
        content_->publish(std::move(s));
    }
    void enterPin(const QString& pin) {
        auto* pinWidget = host_->nav.findChild<PinCodeWidget*>();
        QVERIFY(pinWidget);
        pinWidget->input()->lineEdit()->setText(pin);
        pinWidget->checkPin();
    }

    std::unique_ptr<TestEnv> env_;
    std::unique_ptr<FixtureContentBloc> content_;
    std::unique_ptr<FixtureEpisodsBloc> episods_;
    std::unique_ptr<ScreenHost> host_;
    int channelsOpened_ = 0;
};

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

void TestLatestScreen::earliestFortyInPlace_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("shown");
    QTest::newRow("100 movies") << 100 << 40;
    QTest::newRow("12 movies") << 12 << 12;
    QTest::newRow("none") << 0 << 0;
}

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
    for (int i = 0; i < count; ++i)
        QCOMPARE(movies[i]->addedAt, QString::number(i + 1));
}

void TestLatestScreen::choosingAKindClearsTheHover() {
    ContentState s;
    s.movieCategories = {category("m", "Films")};
    s.movies = shuffledMovies(60, "m");
    s.channelCategories = {category("c", "News")};
    // An M3U playlist's channels carry no added time: they keep their order.
    s.channels = {channel("x", "c", "Second", ""), channel("y", "c", "First", "")};
    publish(s);
    LatestScreen* screen = open();
    screen->chooseKind(ContentsType::movie);
    screen->gridView()->verticalScrollBar()->setValue(screen->gridView()->verticalScrollBar()->maximum());
    screen->setHoveredTile(7);
    screen->chooseKind(ContentsType::channel);
    QCOMPARE(screen->hoveredTile(), -1);
    QCOMPARE(screen->tileCount(), 2);
    QCOMPARE(screen->tileTitle(0), QStringLiteral("Second"));
    QTRY_COMPARE(screen->gridView()->verticalScrollBar()->value(), 0);
}

void TestLatestScreen::loadingShowsTheSpinner() {
    LatestScreen* screen = open();
    ContentState s;
    s.status = ContentProcessStatus::LOADING;
    content_->publish(s);
    QVERIFY(screen->isLoading());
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
    s.channelCategories = {category("all", "All"), category("n", "News"), category("s", categoryTitle)};
    s.channels = {channel("1", "n", "News 1", "1"), channel("2", "s", "Sport 1", "2"),
                  channel("3", "s", channelTitle, "3"), channel("4", "x", "Orphan", "4")};
    publish(s);
    LatestScreen* screen = open();
    screen->chooseKind(ContentsType::channel);

    screen->openTile(3); // no category has its id: nothing opens
    QTest::qWait(150);
    QCOMPARE(channelsOpened_, 0);
    QVERIFY(!host_->veil());

    screen->openTile(2);
    if (!pin.isEmpty()) {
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
        QTRY_COMPARE(channelsOpened_, 1);
        QCOMPARE(content_->state().selectedChannelCategoryIndex, 2);
        QCOMPARE(content_->state().selectedChannelIndex, 1);
        QVERIFY(qobject_cast<ChannelsStandIn*>(host_->nav.top()));
    } else {
        QTest::qWait(200);
        QCOMPARE(channelsOpened_, 0);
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
    screen->openTile(1);
    auto* detail = host_->top<ContentDetailScreen>();
    QVERIFY(detail);
    QCOMPARE(detail->content()->title, QStringLiteral("M1"));
    QCOMPARE(host_->nav.depth(), 3);
    host_->nav.pop();
    screen->openTile(1);
    QVERIFY(host_->top<ContentDetailScreen>());
    QCOMPARE(host_->top<ContentDetailScreen>()->content()->title, QStringLiteral("M2"));
}

QTEST_MAIN(TestLatestScreen)
#include "test_latest_screen.moc"
