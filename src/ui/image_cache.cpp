#include "ui/image_cache.h"

#include <QBuffer>
#include <QDir>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// Posters are shown at most 300 × 400; keeping larger decodes would only eat memory.
constexpr int maxDecodedSide = 800;
constexpr qint64 diskCacheBytes = 256ll * 1024 * 1024;
constexpr int memoryKb = 96 * 1024;
constexpr qint64 maxDownloadBytes = 20ll * 1024 * 1024;

QImage decode(const QByteArray& bytes) {
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    reader.setAutoTransform(true);
    QSize s = reader.size();
    if (s.isValid() && (s.width() > maxDecodedSide || s.height() > maxDecodedSide)) {
        s.scale(maxDecodedSide, maxDecodedSide, Qt::KeepAspectRatio);
        reader.setScaledSize(s);
    }
    return reader.read();
}
} // namespace

ImageCache& ImageCache::instance() {
    static ImageCache* cache = new ImageCache; // lives for the whole process
    return *cache;
}

ImageCache::ImageCache() : http_(new QNetworkAccessManager(this)) {
    memory_.setMaxCost(memoryKb);
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!dir.isEmpty()) {
        auto* disk = new QNetworkDiskCache(this);
        disk->setCacheDirectory(dir + QStringLiteral("/images"));
        disk->setMaximumCacheSize(diskCacheBytes);
        http_->setCache(disk);
    }
    http_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QPixmap ImageCache::get(const QString& url) {
    if (url.isEmpty()) return {};
    if (QPixmap* pm = memory_.object(url)) return *pm;
    if (!failed_.contains(url) && !pending_.contains(url)) start(url);
    return {};
}

void ImageCache::watch(QWidget* w) {
    if (!w || w->property("iloImageWatch").toBool()) return;
    w->setProperty("iloImageWatch", true);
    connect(this, &ImageCache::loaded, w, [w] { w->update(); });
}

void ImageCache::clearMemory() {
    memory_.clear();
    failed_.clear();
}

void ImageCache::start(const QString& url) {
    const QUrl u(url);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Only web pictures: a provider's logo address never reads local files.
        failed_.insert(url);
        QMetaObject::invokeMethod(this, [this, url] { Q_EMIT loaded(url, false); }, Qt::QueuedConnection);
        return;
    }
    pending_.insert(url);
    ++downloadsStarted_;
    QNetworkRequest req(u);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QNetworkReply* reply = http_->get(req);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maxDownloadBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] { finish(reply, url); });
}

void ImageCache::finish(QNetworkReply* reply, const QString& url) {
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || (status != 0 && (status < 200 || status > 299))) {
        pending_.remove(url);
        failed_.insert(url);
        Q_EMIT loaded(url, false);
        return;
    }
    const QByteArray bytes = reply->readAll();
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, url] {
        watcher->deleteLater();
        pending_.remove(url);
        const QImage img = watcher->result();
        if (img.isNull()) {
            failed_.insert(url);
            Q_EMIT loaded(url, false);
            return;
        }
        auto* pm = new QPixmap(QPixmap::fromImage(img));
        const int cost = qMax(1, int(qint64(pm->width()) * pm->height() * 4 / 1024));
        memory_.insert(url, pm, cost);
        Q_EMIT loaded(url, true);
    });
    watcher->setFuture(QtConcurrent::run(decode, bytes));
}
