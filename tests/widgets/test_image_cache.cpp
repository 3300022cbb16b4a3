// The image cache: one download per address, failures that fall back to the
// placeholder, and long lists that only fetch what is on screen.

#include "ui/image_cache.h"
#include "ui/ui_resources.h"
#include "widgets/network_image.h"

#include <QBuffer>
#include <QImage>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QVBoxLayout>

namespace {
// Serves "/img/<anything>.png" as a small PNG and everything else as 404,
// counting the requests per path.
class PictureServer : public QObject {
public:
    PictureServer() {
        QImage img(40, 60, QImage::Format_RGB32);
        img.fill(Qt::red);
        QBuffer buf(&png_);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    int hits(const QString& path) const { return hits_.value(path); }
    int totalHits() const {
        int n = 0;
        for (int v : hits_) n += v;
        return n;
    }

private:
    void answer(QTcpSocket* s) {
        const QByteArray head = s->readAll();
        const QList<QByteArray> parts = head.split(' ');
        if (parts.size() < 2) return;
        const QString path = QString::fromLatin1(parts[1]);
        hits_[path]++;
        QByteArray reply;
        if (path.startsWith(QLatin1String("/img/"))) {
            reply = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nCache-Control: max-age=3600\r\nContent-Length: " +
                    QByteArray::number(png_.size()) + "\r\n\r\n" + png_;
        } else {
            reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
        }
        s->write(reply);
    }

    QTcpServer server_;
    QByteArray png_;
    QHash<QString, int> hits_;
};
} // namespace

class TestImageCache : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initUiResources(); }
    void init() { ImageCache::instance().clearMemory(); }

    void oneDownloadPerAddress() {
        PictureServer server;
        auto& cache = ImageCache::instance();
        const QString url = server.url(QStringLiteral("/img/a.png"));
        QSignalSpy loaded(&cache, &ImageCache::loaded);
        QVERIFY(cache.get(url).isNull());
        QVERIFY(cache.get(url).isNull()); // asked again while loading
        QVERIFY(cache.isPending(url));
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(loaded.first().at(1).toBool(), true);
        const QPixmap pm = cache.get(url);
        QCOMPARE(pm.size(), QSize(40, 60));
        QCOMPARE(server.hits(QStringLiteral("/img/a.png")), 1);
    }

    void failuresGiveThePlaceholder_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("reachesServer");
        QTest::newRow("404") << "/missing.png" << true;
        QTest::newRow("not http") << "file:///etc/passwd" << false;
        QTest::newRow("garbage") << "::not a url::" << false;
    }
    void failuresGiveThePlaceholder() {
        QFETCH(QString, url);
        QFETCH(bool, reachesServer);
        PictureServer server;
        const QString address = url.startsWith(QLatin1Char('/')) ? server.url(url) : url;
        auto& cache = ImageCache::instance();
        QSignalSpy loaded(&cache, &ImageCache::loaded);
        int placeholderPaints = 0;
        NetworkImage image(address, NetworkImage::Fit::Fill, 6, [&](QPainter&, const QRectF&) { ++placeholderPaints; });
        image.resize(100, 150);
        image.show();
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(loaded.first().at(1).toBool(), false);
        QVERIFY(cache.hasFailed(address));
        image.repaint();
        QVERIFY(placeholderPaints >= 1);
        QVERIFY(!image.hasPicture());
        QCOMPARE(server.totalHits() > 0, reachesServer);
        // A failed address is not fetched again on every paint.
        const int before = server.totalHits();
        image.repaint();
        QTest::qWait(50);
        QCOMPARE(server.totalHits(), before);
    }

    void longListsFetchOnlyVisibleRows() {
        PictureServer server;
        QScrollArea area;
        area.resize(400, 600);
        auto* list = new QWidget;
        auto* col = new QVBoxLayout(list);
        col->setSpacing(0);
        col->setContentsMargins(0, 0, 0, 0);
        constexpr int rows = 2000;
        for (int i = 0; i < rows; ++i) {
            auto* img = new NetworkImage(server.url(QStringLiteral("/img/row%1.png").arg(i)), NetworkImage::Fit::Cover,
                                         0, nullptr);
            img->setFixedHeight(100);
            col->addWidget(img);
        }
        area.setWidget(list);
        area.setWidgetResizable(true);
        const int before = ImageCache::instance().downloadsStarted();
        area.show();
        QTest::qWait(100);
        QApplication::processEvents();
        const int started = ImageCache::instance().downloadsStarted() - before;
        QVERIFY2(started > 0 && started <= 10, qPrintable(QStringLiteral("started %1 downloads").arg(started)));
    }
};

QTEST_MAIN(TestImageCache)
#include "test_image_cache.moc"
