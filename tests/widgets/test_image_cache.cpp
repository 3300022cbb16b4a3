// The image cache: one download per address whatever the sizes, pictures
// decoded at the size asked, faulty answers that end as the placeholder and
// are tried again after a while, and downloads bounded, newest first, with
// requests nobody shows any more dropped.

#include "core/http_fetch.h"
#include "file_open_watch.h"
#include "hostile_server.h"
#include "picture_server.h"
#include "ui/image_cache.h"
#include "ui/ui_resources.h"
#include "widgets/network_image.h"

#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

// Drives the one shared ImageCache against small local servers, each alive for a single test. A
// request returns a null picture at first, the download starts later from the event loop, and the
// loaded signal carries the address and whether it worked; asking again then gives the picture. So
// the tests ask, wait on a spy or a counter, then ask again or count the hits at the server.
// Because the cache outlives each test, init() has to bring its limits and its memory back to a
// known state first.
class TestImageCache : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY(cacheDir_.isValid());
        ImageCache::instance().setCacheDirectory(cacheDir_.path());
        initUiResources();
    }
    // Runs before each test. The tests lower the download limit and the retry delay, so both are
    // set again here; stalledDownloadsFreeTheirSlots counts on the limit of 6. The memory is
    // cleared a second time after the wait, since downloads that end during it can still leave a
    // result behind.
    void init() {
        auto& cache = ImageCache::instance();
        cache.clearMemory();
        cache.setMaxDownloads(6);
        cache.setRetryDelay(30000);
        // Downloads of the test before end with its server.
        QTRY_COMPARE_WITH_TIMEOUT(cache.downloadsInFlight(), 0, 5000);
        cache.clearMemory();
    }

    void oneDownloadManySizes() {
        PictureServer server;
        auto& cache = ImageCache::instance();
        const QString url = server.url(QStringLiteral("/img/sizes.png"));
        QObject owner;
        QSignalSpy loaded(&cache, &ImageCache::loaded);
        QVERIFY(cache.request(url, QSize(20, 20), &owner).isNull());
        // Two sizes are wanted before the first answer, yet one loaded signal serves both.
        QVERIFY(cache.request(url, QSize(10, 10), &owner).isNull()); // asked again while loading
        QVERIFY(cache.isPending(url));
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(loaded.first().at(1).toBool(), true);
        // Covers the size asked, keeps the aspect, never grows the picture.
        QCOMPARE(cache.request(url, QSize(20, 20), &owner).size(), QSize(20, 30));
        // The picture is half as high again as it is wide, so covering 10x10 takes the full width
        // and gives 10x15. A request for 400x400 is larger than the picture itself and gets its
        // own size back.
        QCOMPARE(cache.request(url, QSize(10, 10), &owner).size(), QSize(10, 15));
        // A new size decodes again from the bytes kept in memory.
        QVERIFY(cache.request(url, QSize(400, 400), &owner).isNull());
        // The second signal reports a decode, not a download: the server still counts one hit
        // below.
        QTRY_COMPARE(loaded.size(), 2);
        QCOMPARE(cache.request(url, QSize(400, 400), &owner).size(), PictureServer::pictureSize());
        QCOMPARE(server.hits(QStringLiteral("/img/sizes.png")), 1);
        // The pictures went to the test's folder, not the user's cache.
        QVERIFY(!QDir(cacheDir_.path()).entryList(QDir::AllDirs | QDir::NoDotAndDotDot).isEmpty());
    }

    void faultyAnswersGiveThePlaceholder_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("reachesServer");
        QTest::newRow("404") << "/missing.png" << true;
        QTest::newRow("html page") << "/html/a.png" << true;
        QTest::newRow("truncated png") << "/truncated/a.png" << true;
        QTest::newRow("connection closed") << "/close/a.png" << true;
        QTest::newRow("not http") << "file:///etc/passwd" << false;
        QTest::newRow("garbage") << "::not a url::" << false;
    }
    void faultyAnswersGiveThePlaceholder() {
        QFETCH(QString, url);
        QFETCH(bool, reachesServer);
        PictureServer server;
        // Only rows starting with a slash are paths on the test server. The others go to the cache
        // exactly as written, and must fail without any request being sent.
        const QString address = url.startsWith(QLatin1Char('/')) ? server.url(url) : url;
        auto& cache = ImageCache::instance();
        QSignalSpy loaded(&cache, &ImageCache::loaded);
        int placeholderPaints = 0;
        // The spy is already listening when the widget is made, so the failure can't slip by
        // unseen. The callback stands for the placeholder and counts how often it is painted.
        NetworkImage image(address, NetworkImage::Fit::Fill, 6,
                           [&](QPainter&, const QRectF&) { ++placeholderPaints; });
        image.resize(100, 150);
        image.show();
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(loaded.first().at(1).toBool(), false);
        QVERIFY(cache.hasFailed(address));
        QVERIFY(!cache.isPending(address));
        image.repaint();
        QVERIFY(placeholderPaints >= 1);
        QVERIFY(!image.hasPicture());
        QCOMPARE(server.totalHits() > 0, reachesServer);
        // A failed address is not fetched again on every paint.
        const int before = server.totalHits();
        image.repaint();
        // Downloads start after the paint that asks for them, so the event loop must run for a
        // while before an unchanged count proves anything.
        QTest::qWait(50);
        QCOMPARE(server.totalHits(), before);
    }

    void failedAddressIsTriedAgainLater() {
        PictureServer server;
        auto& cache = ImageCache::instance();
        cache.setRetryDelay(300);
        const QString url = server.url(QStringLiteral("/missing/retry.png"));
        QObject owner;
        QSignalSpy loaded(&cache, &ImageCache::loaded);
        cache.request(url, QSize(10, 10), &owner);
        QTRY_COMPARE(loaded.size(), 1);
        cache.request(url, QSize(10, 10), &owner); // within the delay: nothing
        QTest::qWait(20);
        QCOMPARE(server.totalHits(), 1);
        // The failure is forgotten once the 300 ms have passed, with no new request needed; only
        // then does asking again reach the server.
        QTRY_VERIFY_WITH_TIMEOUT(!cache.hasFailed(url), 2000);
        cache.request(url, QSize(10, 10), &owner);
        QTRY_COMPARE(loaded.size(), 2);
        QCOMPARE(server.totalHits(), 2);
        // Failing again doubles the wait.
        QVERIFY(cache.hasFailed(url));
        // After the second failure the wait is 600 ms. At 400 ms the first delay would be over but
        // the doubled one is not, so the address must still count as failed.
        QTest::qWait(400);
        QVERIFY(cache.hasFailed(url));
    }

    void downloadsBoundedNewestFirstUnwantedDropped() {
        PictureServer server;
        server.setDelayMs(150);
        auto& cache = ImageCache::instance();
        cache.setMaxDownloads(2);
        // A bare QObject is enough as an owner: the cache uses it to tell who still wants an
        // address.
        QObject rows;
        auto path = [](int i) { return QStringLiteral("/img/q%1.png").arg(i); };
        for (int i = 0; i < 8; ++i)
            cache.request(server.url(path(i)), QSize(10, 10), &rows);
        // Nothing starts inside the paint that asked.
        QCOMPARE(cache.downloadsInFlight(), 0);
        QCOMPARE(cache.queuedDownloads(), 8);
        // Rows 2..4 scrolled away before their turn: never downloaded.
        for (int i = 2; i <= 4; ++i)
            cache.release(server.url(path(i)), &rows);
        // Eight requests less rows 2, 3 and 4 leave 0, 1, 5, 6 and 7.
        QCOMPARE(cache.queuedDownloads(), 5);
        QTRY_COMPARE(cache.downloadsInFlight(), 2);
        // Five answers of 150 ms through two slots take three rounds, about 450 ms, well inside
        // the limit.
        QTRY_COMPARE_WITH_TIMEOUT(server.totalHits(), 5, 3000);
        QTRY_COMPARE(cache.downloadsInFlight(), 0);
        QVERIFY(cache.peakDownloadsInFlight() <= 2);
        // The newest request first: what was asked last is on screen.
        QCOMPARE(server.order(), (QStringList{path(7), path(6), path(5), path(1), path(0)}));
    }

    // Posters whose servers accept and never answer hit the time limits
    // every request has, and give their slots to the next row.
    void stalledDownloadsFreeTheirSlots() {
        const auto connect = httpConnectTimeout(), stall = httpStallTimeout(), total = httpTotalTimeout(0);
        // Short limits let the silent server's requests fail within the test. They apply to every
        // request, so the values read above are kept to be set again at the end.
        setHttpTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300), std::chrono::milliseconds(3000));
        HostileServer silent(Hostility::silent);
        QVERIFY(silent.start());
        PictureServer pictures;
        auto& cache = ImageCache::instance();
        QSignalSpy loaded(&cache, &ImageCache::loaded);
        QObject rows;
        for (int i = 0; i < 8; ++i)
            cache.request(silent.url(QStringLiteral("/poster%1.png").arg(i)), QSize(10, 10), &rows);
        // Six of the eight posters fill all the slots and two wait, so the next picture can't
        // start until a stalled one gives up.
        QTRY_COMPARE(cache.downloadsInFlight(), 6);
        const QString next = pictures.url(QStringLiteral("/img/next.png"));
        cache.request(next, QSize(10, 10), &rows);
        // Each try asks the cache again and gets null until the picture is there. Being the newest
        // request, it goes ahead of the two waiting posters.
        QTRY_VERIFY_WITH_TIMEOUT(!cache.request(next, QSize(10, 10), &rows).isNull(), 10000);
        // The cache is shared: a late answer to an earlier test's request may
        // arrive meanwhile, so only this test's addresses are counted.
        const QString posters = silent.url(QStringLiteral("/poster"));
        // Picks the signals by address: the eight posters and the one good picture make nine.
        const auto ours = [&] {
            QList<QList<QVariant>> out;
            for (const auto& args : loaded)
                if (args.at(0).toString() == next || args.at(0).toString().startsWith(posters)) out.append(args);
            return out;
        };
        QTRY_COMPARE_WITH_TIMEOUT(ours().size(), 9, 10000);
        for (const auto& args : ours())
            QCOMPARE(args.at(1).toBool(), args.at(0).toString() == next);
        // One request per poster: a stalled download is not repeated on its own.
        QCOMPARE(silent.requests(), 8);
        setHttpTimeouts(connect, stall, total);
    }

    // Network pictures are read as raster formats only: an SVG poster (which
    // could name local pictures for its reader to open) is the placeholder,
    // and the local file it names is never opened.
    void svgPicturesAreRefused() {
        QTemporaryDir dir;
        const QString local = dir.filePath(QStringLiteral("local.png"));
        QImage(8, 8, QImage::Format_RGB32).save(local);
        // The watch begins after the picture is saved, so that writing it doesn't count as an
        // open.
        FileOpenWatch watch(local);
        QVERIFY(watch.isValid());
        HostileServer server(Hostility::fixed);
        server.setFixedAnswer("image/svg+xml",
                              "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                              "width=\"40\" height=\"60\"><rect width=\"40\" height=\"60\" fill=\"red\"/>"
                              "<image xlink:href=\"" +
                                  local.toUtf8() + "\" width=\"40\" height=\"60\"/></svg>");
        QVERIFY(server.start());
        auto& cache = ImageCache::instance();
        QSignalSpy loaded(&cache, &ImageCache::loaded);
        QObject owner;
        const QString url = server.url(QStringLiteral("/poster.svg"));
        QVERIFY(cache.request(url, QSize(40, 60), &owner).isNull());
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(loaded.first().at(1).toBool(), false);
        QVERIFY(cache.request(url, QSize(40, 60), &owner).isNull());
        QCOMPARE(watch.opens(), 0);
    }

    void unwantedDownloadGivesWayToAVisibleOne() {
        PictureServer server;
        server.setDelayMs(2000);
        auto& cache = ImageCache::instance();
        cache.setMaxDownloads(1);
        QObject rows;
        const QString away = server.url(QStringLiteral("/img/away.png"));
        const QString shown = server.url(QStringLiteral("/img/shown.png"));
        cache.request(away, QSize(10, 10), &rows);
        // Waits until the server has seen the request, so that the release below hits a running
        // download and not a queued one.
        QTRY_COMPARE(server.totalHits(), 1);
        cache.release(away, &rows);
        cache.request(shown, QSize(10, 10), &rows);
        QTRY_COMPARE(server.hits(QStringLiteral("/img/shown.png")), 1);
        QVERIFY(!cache.isPending(away));
        // With a limit of one, the visible picture now holds the only slot.
        QCOMPARE(cache.downloadsInFlight(), 1);
    }

    void ownerGoneDropsItsRequests() {
        PictureServer server;
        server.setDelayMs(300);
        auto& cache = ImageCache::instance();
        cache.setMaxDownloads(1);
        QObject keeper;
        cache.request(server.url(QStringLiteral("/img/first.png")), QSize(10, 10), &keeper);
        // The first download must hold the only slot before the others are asked for, or one of
        // them could start and the queue would not be five.
        QTRY_COMPARE(cache.downloadsInFlight(), 1);
        {
            QObject gone;
            for (int i = 0; i < 5; ++i)
                cache.request(server.url(QStringLiteral("/img/gone%1.png").arg(i)), QSize(10, 10),
                              &gone);
            QCOMPARE(cache.queuedDownloads(), 5);
        }
        // The owner's destruction alone empties the queue; release() is never called. The download
        // of the keeper, still alive, goes on and is the single hit.
        QCOMPARE(cache.queuedDownloads(), 0);
        QTRY_COMPARE(cache.downloadsInFlight(), 0);
        QCOMPARE(server.totalHits(), 1);
    }

    void longWidgetListsFetchOnlyVisibleRows() {
        PictureServer server;
        QScrollArea area;
        area.resize(400, 600);
        auto* list = new QWidget;
        auto* col = new QVBoxLayout(list);
        col->setSpacing(0);
        col->setContentsMargins(0, 0, 0, 0);
        // Rows of 100 px in a 600 px view show about six at a time; the bound of 10 leaves room
        // for a few partly shown or laid out early.
        constexpr int rows = 2000;
        for (int i = 0; i < rows; ++i) {
            auto* img = new NetworkImage(server.url(QStringLiteral("/img/row%1.png").arg(i)),
                                         NetworkImage::Fit::Cover, 0, nullptr);
            img->setFixedHeight(100);
            col->addWidget(img);
        }
        area.setWidget(list);
        area.setWidgetResizable(true);
        // The counter runs on across tests, so only the difference belongs to this list.
        const int before = ImageCache::instance().downloadsStarted();
        area.show();
        QTest::qWait(100);
        QApplication::processEvents();
        const int started = ImageCache::instance().downloadsStarted() - before;
        QVERIFY2(started > 0 && started <= 10,
                 qPrintable(QStringLiteral("started %1 downloads").arg(started)));
    }

private:
    // Shared by all the tests and deleted with the test object.
    QTemporaryDir cacheDir_;
};

QTEST_MAIN(TestImageCache)
#include "test_image_cache.moc"
