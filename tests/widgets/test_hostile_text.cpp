// Provider texts that read as markup, walked through every screen family
// that shows them: the text shows literally, no label reads it as rich text,
// no "&" becomes a shortcut, and the local picture the text names is never
// opened. Then names that are long or draw tall: they keep to their cell
// and their column, and the columns keep their widths.

#include "catalogue_fixture.h"
#include "core/app_values.h"
#include "core/service_registry.h"
#include "file_open_watch.h"
#include "hostile_server.h"
#include "player/player_engine.h"
#include "repositories/player_repository.h"
#include "test_blocs.h"
#include "ui/hover_button.h"
#include "ui/ui_resources.h"
#include "ui/virtual_list_view.h"
#include "views/channels/catch_up_page.h"
#include "views/channels/channel_list_model.h"
#include "views/channels/channels_screen.h"
#include "views/channels/program_list.h"
#include "views/common/category_list_model.h"
#include "views/common/player_control_bar.h"
#include "views/contents/content_detail_screen.h"
#include "views/contents/content_screen.h"
#include "views/contents/season_list_dialog.h"
#include "views/latest/latest_screen.h"
#include "widgets/normal_btn.h"

#include <QCoroTask>
#include <QLabel>
#include <QTemporaryDir>
#include <boost/json/serialize.hpp>

namespace {
QString base64(const QString& text) {
    return QString::fromLatin1(text.toUtf8().toBase64());
}

ChannelPtr channel(const QString& id, const QString& categoryId, const QString& title) {
    return std::make_shared<ChannelModel>(id, title, QString(), QString(), QStringLiteral("ts"), categoryId, QString(),
                                          false, false);
}

// A guide of three programmes around now, titled `title`.
ProgramsAnswer guideTitled(const QString& title) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    ProgramsAnswer a;
    a.programs = ::ProgramList{};
    for (int i = -1; i <= 1; ++i)
        a.programs->append(std::make_shared<ProgramModel>(QString::number(i + 1), base64(title),
                                                          QString::number(now + i * 3600 - 1800),
                                                          QString::number(now + i * 3600 + 1800), true));
    a.currentProgram = a.programs->at(1);
    return a;
}
} // namespace

class TestHostileText : public QObject {
    Q_OBJECT
    std::unique_ptr<CatalogueFixture> f;
    std::unique_ptr<HostileServer> panel;
    QTemporaryDir dir;
    QString probe;   // a local picture the hostile text names
    QString hostile; // the hostile text

    ChannelsScreen* openChannels(ChannelList channels, const QString& categoryTitle) {
        ContentState s;
        s.status = ContentProcessStatus::LOADED;
        s.channelCategories = {category("1", categoryTitle), category("2", "Other")};
        s.channels = std::move(channels);
        f->publish(std::move(s));
        ChannelsScreen::Options o;
        o.deps = f->deps();
        o.player = &locator<PlayerRepository>();
        const QString title = hostile;
        o.guide = [title](QString) -> QCoro::Task<ProgramsAnswer> { co_return guideTitled(title); };
        return f->push(new ChannelsScreen(std::move(o)));
    }

    // What every screen must hold to: the text shown as given (at least
    // `labels` labels of it), never as markup, no mnemonics, no file read.
    void checkShown(QWidget* root, int labels, FileOpenWatch& watch) {
        (void)root->window()->grab(); // lays out and paints everything shown
        QApplication::processEvents();
        int seen = 0;
        for (QLabel* l : root->window()->findChildren<QLabel*>()) {
            if (!l->text().contains(QStringLiteral("<h1>"))) continue;
            ++seen;
            QVERIFY2(l->textFormat() == Qt::PlainText, qPrintable(l->objectName()));
            QVERIFY2(l->text().contains(hostile), qPrintable(l->objectName()));
        }
        QVERIFY2(seen >= labels, qPrintable(QStringLiteral("%1 labels of the text").arg(seen)));
        for (QAbstractButton* b : root->window()->findChildren<QAbstractButton*>())
            QVERIFY2(b->shortcut().isEmpty(), qPrintable(b->objectName()));
        QCOMPARE(watch.opens(), 0);
    }

private Q_SLOTS:
    void initTestCase() {
        initUiResources();
        QVERIFY(dir.isValid());
        probe = dir.filePath(QStringLiteral("probe.png"));
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(probe));
        hostile = QStringLiteral("<img src=\"%1\"> <h1>x</h1> &lt;b&gt; &amp;").arg(probe);
    }
    void init() {
        f = std::make_unique<CatalogueFixture>();
        useM3u(false);
        // Every text field of the details a panel answers is the hostile text.
        const std::string h = boost::json::serialize(boost::json::value(hostile.toStdString()));
        const std::string details = "{\"info\":{\"description\":" + h + ",\"releasedate\":" + h + ",\"cast\":" + h +
                                    ",\"duration\":" + h + ",\"director\":" + h +
                                    "},\"seasons\":[{\"season_number\":1,\"name\":" + h +
                                    "}],\"episodes\":{\"1\":[{\"id\":\"7\",\"title\":" + h + ",\"info\":{}}]}}";
        panel = std::make_unique<HostileServer>(Hostility::fixed);
        panel->setFixedAnswer("application/json", QByteArray::fromStdString(details));
        QVERIFY(panel->start());
        useApiUrl(panel->url(QStringLiteral("/player_api.php?username=u&password=p")));
    }
    void cleanup() {
        f.reset();
        panel.reset();
    }

    void movieScreens() {
        FileOpenWatch watch(probe);
        QVERIFY(watch.isValid());
        ContentState s;
        s.status = ContentProcessStatus::LOADED;
        s.movieCategories = {category("1", hostile)};
        s.movies = {movie({.id = "5", .categoryId = "1", .title = hostile})};
        f->publish(s);
        auto* grid = f->push(new ContentScreen(f->deps(), ContentsType::movie));
        checkShown(grid, 0, watch);

        auto* detail = f->push(new ContentDetailScreen(f->deps(), ContentsType::movie, s.movies[0]));
        QTRY_VERIFY(!detail->isLoading());
        // Title, description, release date, director, length, cast.
        checkShown(detail, 6, watch);
        QCOMPARE(detail->description(), hostile);
        QCOMPARE(detail->detailValue(QStringLiteral("cast")), hostile);
    }

    void seriesScreens() {
        FileOpenWatch watch(probe);
        auto* detail = f->push(new ContentDetailScreen(f->deps(), ContentsType::series,
                                                       movie({.id = "9", .categoryId = "1", .title = hostile})));
        QTRY_COMPARE(f->episods->state().status, EpisodsProcessStatus::LOADED);
        QTRY_VERIFY(!detail->isLoading());
        QCOMPARE(detail->seasonButton()->titleLabel()->text(), hostile);
        // At least the title and the season button.
        checkShown(detail, 2, watch);
        detail->selectSeason();
        DialogVeil* veil = f->host->veil();
        QVERIFY(veil);
        auto* seasons = veil->findChild<SeasonListDialog*>();
        QVERIFY(seasons);
        QCOMPARE(seasons->list()->model()->index(0, 0).data().toString(), hostile);
        checkShown(detail, 2, watch);
    }

    void liveScreens() {
        FileOpenWatch watch(probe);
        ChannelsScreen* screen = openChannels({channel("11", "1", hostile)}, hostile);
        QVERIFY(QTest::qWaitForWindowExposed(&f->host->nav));
        screen->selectChannel(0);
        QTRY_VERIFY(screen->programsLoaded());
        // The channel title beside the preview, the preview bar's title.
        checkShown(screen, 2, watch);
        screen->showCatchUp();
        QVERIFY(screen->catchUpDialog());
        checkShown(screen, 3, watch);
    }

    void playerBar() {
        FileOpenWatch watch(probe);
        PlayerEngine engine({PlayerEngine::VideoOutput::None, false, false});
        PlayerControlBarOptions o;
        o.engine = &engine;
        o.kind = ContentsType::movie;
        o.item = movie({.id = "5", .categoryId = "1", .title = hostile});
        o.blocs = f->deps().blocs;
        o.player = &locator<PlayerRepository>();
        QWidget window;
        window.resize(1280, 720);
        auto* bar = new PlayerControlBar(std::move(o), &window);
        bar->setGeometry(0, 0, 1280, 720);
        window.show();
        checkShown(&window, 1, watch);
    }

    void latestScreen() {
        FileOpenWatch watch(probe);
        ContentState s;
        s.status = ContentProcessStatus::LOADED;
        s.movieCategories = {category("1", hostile)};
        s.movies = {movie({.id = "5", .categoryId = "1", .title = hostile, .addedAt = "9"})};
        s.series = s.movies;
        f->publish(s);
        auto* screen = f->push(new LatestScreen(f->deps(), [] { return new QWidget; }));
        checkShown(screen, 0, watch);
    }

    // A name of any length leaves the live TV columns as wide as they are
    // with short names, and its label ends in "…" inside its column.
    void longNamesKeepTheColumns_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("realistic") << 0;
        QTest::newRow("100 000 characters") << 100000;
    }
    void longNamesKeepTheColumns() {
        QFETCH(int, length);
        const QString name = length ? QString(length, QLatin1Char('W'))
                                    : QStringLiteral("UK: SKY SPORTS PREMIER LEAGUE FHD (BACKUP 2) 60fps");
        const auto widths = [this](const QString& title) {
            ChannelsScreen* screen = openChannels({channel("11", "1", title)}, title);
            screen->selectChannel(0);
            (void)QTest::qWaitFor([screen] { return screen->programsLoaded(); }, 5000);
            (void)f->host->nav.grab();
            const QList<int> out{screen->categoryView()->width(), screen->channelView()->width(),
                                 screen->preview()->width()};
            auto* label = screen->findChild<QLabel*>(QStringLiteral("channelTitle"));
            const bool fits = label && label->width() <= screen->preview()->width() + 1;
            f->newWindow(720);
            return std::make_pair(out, fits);
        };
        const auto [plain, plainFits] = widths(QStringLiteral("BBC One"));
        const auto [long_, longFits] = widths(name);
        QCOMPARE(long_, plain);
        QVERIFY(plainFits && longFits);
        // The lists share their part equally and take three fifths with the pane.
        QVERIFY(qAbs(plain[0] - plain[1]) <= 1);
    }

    // A name of stacked combining marks draws far above and below its line:
    // the rows paint it clipped to their own cell.
    void tallNamesStayInTheirRow() {
        const QString tall = QStringLiteral("a") + QString(3000, QChar(0x0301)) + QString(3000, QChar(0x0316));
        const auto rendered = [this](const QString& first) {
            ChannelsScreen* screen =
                openChannels({channel("11", "1", first), channel("12", "1", QStringLiteral("b"))}, first);
            QListView* view = screen->channelView();
            (void)f->host->nav.grab();
            const QRect second = view->visualRect(screen->channelModel()->index(1));
            const QRect category = screen->categoryView()->visualRect(screen->categoryModel()->index(1));
            const QImage rows = view->viewport()->grab(second).toImage();
            const QImage categories = screen->categoryView()->viewport()->grab(category).toImage();
            f->newWindow(720);
            return std::make_pair(rows, categories);
        };
        const auto plain = rendered(QStringLiteral("a"));
        const auto stacked = rendered(tall);
        QCOMPARE(stacked.first, plain.first);
        QCOMPARE(stacked.second, plain.second);
    }
};

QTEST_MAIN(TestHostileText)
#include "test_hostile_text.moc"
