#include "ui/image_cache.h"

#include "core/http_fetch.h"

#include <QBuffer>
#include <QDateTime>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// Without a size, pictures are kept at most this large a side.
constexpr int maxDecodedSide = 800;
constexpr qint64 diskCacheBytes = 256ll * 1024 * 1024;
// About 450 posters as the grid shows them: twenty pages to scroll back to.
constexpr int memoryKb = 48 * 1024;
constexpr int bytesKb = 16 * 1024;
constexpr qint64 maxDownloadBytes = 20ll * 1024 * 1024;
// A failing address waits at most this many times the first delay.
constexpr int maxRetryFactor = 32;

QString memoryKey(const QString& url, const QSize& size) {
    return size.isValid() ? url + QLatin1Char('\n') + QString::number(size.width()) +
                                QLatin1Char('x') + QString::number(size.height())
                          : url;
}

// The raster format the bytes begin with: posters and logos are PNG, JPEG,
// WebP or GIF. Anything else is refused, SVG above all: an SVG picture may
// name local files, which its reader would open.
QByteArray rasterFormat(const QByteArray& bytes) {
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) return QByteArrayLiteral("png");
    if (bytes.startsWith("\xff\xd8\xff")) return QByteArrayLiteral("jpeg");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) return QByteArrayLiteral("gif");
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QByteArrayLiteral("webp");
    return {};
}

QImage decodeAt(const QByteArray& bytes, const QSize& target) {
    const QByteArray format = rasterFormat(bytes);
    if (format.isEmpty()) return {};
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    if (natural.isValid()) {
        QSize want = natural;
        if (target.isValid() && !target.isEmpty())
            want = natural.scaled(target, Qt::KeepAspectRatioByExpanding);
        else if (natural.width() > maxDecodedSide || natural.height() > maxDecodedSide)
            want = natural.scaled(maxDecodedSide, maxDecodedSide, Qt::KeepAspectRatio);
        // Never larger than the picture: the painter scales up for free.
        if (want.width() < natural.width() && want.height() < natural.height() && !want.isEmpty())
            reader.setScaledSize(want);
    }
    QImage img = reader.read();
    if (img.isNull()) return img;
    // The formats the raster painter blits fastest.
    return img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                     : QImage::Format_RGB32);
}

QList<QImage> decodeAll(const QByteArray& bytes, const QList<QSize>& sizes) {
    QList<QImage> out;
    out.reserve(sizes.size());
    for (const QSize& s : sizes)
        out.append(decodeAt(bytes, s));
    return out;
}

qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}
} // namespace

ImageCache& ImageCache::instance() {
    static ImageCache* cache = new ImageCache; // lives for the whole process
    return *cache;
}

ImageCache::ImageCache() : http_(new QNetworkAccessManager(this)) {
    memory_.setMaxCost(memoryKb);
    bytes_.setMaxCost(bytesKb);
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!dir.isEmpty()) diskDir_ = dir + QStringLiteral("/images");
    http_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

void ImageCache::setCacheDirectory(const QString& dir) {
    diskDir_ = dir;
    diskReady_ = false;
}

void ImageCache::ensureDiskCache() {
    // Made at the first download, so that a test's folder is in place first.
    if (diskReady_) return;
    diskReady_ = true;
    if (diskDir_.isEmpty()) {
        http_->setCache(nullptr);
        return;
    }
    auto* disk = new QNetworkDiskCache;
    disk->setCacheDirectory(diskDir_);
    disk->setMaximumCacheSize(diskCacheBytes);
    http_->setCache(disk); // the manager owns it and deletes the one before
}

void ImageCache::setMaxDownloads(int n) {
    maxDownloads_ = qMax(1, n);
    pump();
}

bool ImageCache::hasFailed(const QString& url) const {
    const auto it = failed_.constFind(url);
    return it != failed_.cend() && (it->retryAt == 0 || nowMs() < it->retryAt);
}

QPixmap ImageCache::request(const QString& url, const QSize& size, const QObject* owner) {
    if (url.isEmpty()) return {};
    if (QPixmap* pm = memory_.object(memoryKey(url, size))) return *pm;
    if (hasFailed(url)) return {};

    auto it = pending_.find(url);
    const bool fresh = it == pending_.end();
    if (fresh) {
        const QUrl u(url);
        const QString scheme = u.scheme().toLower();
        if (!u.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            // Only web pictures: a provider's logo address never reads local
            // files, and a bad address will not get better by waiting.
            failed_.insert(url, Failure{0, 1});
            QMetaObject::invokeMethod(
                this, [this, url] { Q_EMIT loaded(url, false); }, Qt::QueuedConnection);
            return {};
        }
        it = pending_.insert(url, Pending{});
    }
    Pending& p = *it;
    if (!p.sizes.contains(size)) p.sizes.append(size);
    if (owner) {
        p.owners.insert(owner);
        auto own = byOwner_.find(owner);
        if (own == byOwner_.end()) {
            own = byOwner_.insert(owner, {});
            connect(owner, &QObject::destroyed, this, [this, owner] {
                releaseAll(owner);
                byOwner_.remove(owner); // the address may come back as another object
            });
        }
        own->insert(url);
    } else {
        p.anonymous = true;
    }

    if (fresh) {
        if (const QByteArray* bytes = bytes_.object(url)) {
            decode(url, *bytes);
        } else {
            queue_.push_front(url);
            p.queued = queue_.begin();
            schedulePump();
        }
    } else if (p.stage == Stage::Queued && p.queued != queue_.begin()) {
        // Asked again: it is on screen now, so it goes first.
        queue_.splice(queue_.begin(), queue_, p.queued);
    }
    return {};
}

void ImageCache::release(const QString& url, const QObject* owner) {
    if (auto own = byOwner_.find(owner); own != byOwner_.end()) own->remove(url);
    const auto it = pending_.find(url);
    if (it == pending_.end()) return;
    it->owners.remove(owner);
    if (it->stage == Stage::Queued && !wanted(*it)) erasePending(url);
}

void ImageCache::releaseAll(const QObject* owner) {
    const auto own = byOwner_.find(owner);
    if (own == byOwner_.end()) return;
    const QSet<QString> urls = *own;
    for (const QString& url : urls)
        release(url, owner);
    // The destroyed() connection stays; a second releaseAll finds nothing.
}

void ImageCache::erasePending(const QString& url) {
    const auto it = pending_.find(url);
    if (it == pending_.end()) return;
    if (it->stage == Stage::Queued) queue_.erase(it->queued);
    for (const QObject* owner : std::as_const(it->owners))
        if (auto own = byOwner_.find(owner); own != byOwner_.end()) own->remove(url);
    pending_.erase(it);
}

void ImageCache::schedulePump() {
    // Downloads start after the paint that asked for them: the paint stays
    // short, and rows a fast scroll has already passed are dropped first.
    if (pumpScheduled_) return;
    pumpScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            pumpScheduled_ = false;
            pump();
        },
        Qt::QueuedConnection);
}

void ImageCache::pump() {
    while (!queue_.empty()) {
        if (inFlight_ < maxDownloads_) {
            start(queue_.front());
            continue;
        }
        // Every slot busy: a download nobody looks at any more gives its
        // slot to one that is on screen.
        QNetworkReply* unwanted = nullptr;
        for (const Pending& p : std::as_const(pending_))
            if (p.stage == Stage::Downloading && !p.dropped && !wanted(p) && p.reply) {
                unwanted = p.reply;
                break;
            }
        if (!unwanted) return;
        const QString url = unwanted->property("iloUrl").toString();
        pending_[url].dropped = true;
        unwanted->abort(); // finish() frees the slot and calls pump() again
        return;
    }
}

void ImageCache::start(QString url) {
    queue_.pop_front();
    Pending& p = pending_[url];
    p.stage = Stage::Downloading;
    ensureDiskCache();
    QNetworkRequest req{QUrl(url)};
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QNetworkReply* reply = http_->get(req);
    reply->setProperty("iloUrl", url);
    p.reply = reply;
    ++inFlight_;
    ++downloadsStarted_;
    peakInFlight_ = qMax(peakInFlight_, inFlight_);
    // The limits of every other request: a server that accepts and never
    // answers, or stops sending, must not hold a download slot for good.
    // Aborted, the download fails like any other and frees its slot.
    auto* stall = new QTimer(reply);
    stall->setSingleShot(true);
    connect(stall, &QTimer::timeout, reply, &QNetworkReply::abort);
    stall->start(httpConnectTimeout());
    QTimer::singleShot(httpTotalTimeout(maxDownloadBytes), reply, &QNetworkReply::abort);
    connect(reply, &QNetworkReply::metaDataChanged, stall,
            [stall] { stall->start(httpStallTimeout()); });
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [reply, stall](qint64 received, qint64) {
                stall->start(httpStallTimeout());
                if (received > maxDownloadBytes) reply->abort();
            });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] { finish(reply, url); });
}

void ImageCache::finish(QNetworkReply* reply, const QString& url) {
    reply->deleteLater();
    --inFlight_;
    const auto it = pending_.find(url);
    if (it == pending_.end() || it->reply != reply) {
        pump();
        return;
    }
    if (it->dropped) {
        // Aborted for a row that is on screen; asked again it starts afresh.
        erasePending(url);
        pump();
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError ||
        (status != 0 && (status < 200 || status > 299))) {
        fail(url);
        pump();
        return;
    }
    const QByteArray bytes = reply->readAll();
    bytes_.insert(url, new QByteArray(bytes), qMax(1, int(bytes.size() / 1024)));
    decode(url, bytes);
    pump();
}

void ImageCache::decode(const QString& url, const QByteArray& bytes) {
    Pending& p = pending_[url];
    p.stage = Stage::Decoding;
    p.reply = nullptr;
    const QList<QSize> sizes = p.sizes;
    auto* watcher = new QFutureWatcher<QList<QImage>>(this);
    connect(watcher, &QFutureWatcher<QList<QImage>>::finished, this,
            [this, watcher, url, sizes, bytes] {
                watcher->deleteLater();
                const QList<QImage> images = watcher->result();
                bool any = false;
                for (qsizetype i = 0; i < images.size(); ++i) {
                    if (images[i].isNull()) continue;
                    any = true;
                    auto* pm = new QPixmap(QPixmap::fromImage(images[i]));
                    const int cost = qMax(1, int(qint64(pm->width()) * pm->height() * 4 / 1024));
                    memory_.insert(memoryKey(url, sizes[i]), pm, cost);
                }
                if (!any) {
                    // Not a picture (an error page, a truncated file).
                    fail(url);
                    return;
                }
                const auto it = pending_.find(url);
                if (it == pending_.end()) return;
                QList<QSize> more;
                for (const QSize& s : std::as_const(it->sizes))
                    if (!sizes.contains(s)) more.append(s);
                if (!more.isEmpty()) {
                    // Another size was asked for meanwhile.
                    it->sizes = more;
                    decode(url, bytes);
                    return;
                }
                failed_.remove(url);
                erasePending(url);
                Q_EMIT loaded(url, true);
            });
    watcher->setFuture(QtConcurrent::run(decodeAll, bytes, sizes));
}

void ImageCache::fail(const QString& url) {
    erasePending(url);
    bytes_.remove(url);
    Failure& f = failed_[url];
    f.count = qMin(f.count + 1, 30);
    const qint64 factor = qMin<qint64>(qint64(1) << qMin(f.count - 1, 20), maxRetryFactor);
    f.retryAt = nowMs() + qMax<qint64>(1, qint64(retryDelayMs_) * factor);
    Q_EMIT loaded(url, false);
}

void ImageCache::watch(QWidget* w) {
    if (!w || w->property("iloImageWatch").toBool()) return;
    w->setProperty("iloImageWatch", true);
    connect(this, &ImageCache::loaded, w, [w] { w->update(); });
}

void ImageCache::clearMemory() {
    peakInFlight_ = inFlight_;
    memory_.clear();
    bytes_.clear();
    failed_.clear();
}
