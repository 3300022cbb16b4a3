#pragma once
// Network pictures (posters, logos) for lists and single widgets.
//
// request(url, size, owner) answers at once: the picture decoded for that
// size when it is in memory, else a null pixmap, and the address is fetched
// (once, however many ask) and announced with loaded(url, ok). An owner (a
// list model, a widget) keeps the request alive until it calls release() or
// dies; a queued request nobody wants any more is dropped, so rows scrolled
// away never download. At most maxDownloads() run at a time and the newest
// request goes first: what was asked last is what is on screen. A failed
// address is tried again after the retry delay (doubling while it keeps
// failing) rather than never. Decoding runs off the UI thread.

#include <QCache>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <list>

class QNetworkAccessManager;
class QNetworkReply;
class QWidget;

class ImageCache : public QObject {
    Q_OBJECT
public:
    static ImageCache& instance();

    // The picture at url decoded to cover size (device pixels; never larger
    // than the picture itself; an invalid size keeps the picture's own size
    // up to 800 a side), or a null pixmap while it loads or after it failed.
    QPixmap request(const QString& url, const QSize& size, const QObject* owner);
    // owner no longer shows url (a row scrolled out of sight).
    void release(const QString& url, const QObject* owner);
    void releaseAll(const QObject* owner);

    // request() without a size or an owner: the request stays until done.
    QPixmap get(const QString& url) { return request(url, QSize(), nullptr); }
    // A download or decode is under way or queued: loaded() will come.
    bool isPending(const QString& url) const { return pending_.contains(url); }
    // Failed and not to be tried again yet.
    bool hasFailed(const QString& url) const;

    // Repaints w whenever any picture arrives (for a few small widgets; list
    // models use request() with themselves as the owner).
    void watch(QWidget* w);

    void setMaxDownloads(int n);
    int maxDownloads() const { return maxDownloads_; }
    // The first wait before a failed address is tried again.
    void setRetryDelay(int ms) { retryDelayMs_ = ms; }
    // Memory bound in kilobytes of decoded pixels.
    void setMaxMemoryKb(int kb) { memory_.setMaxCost(kb); }
    // Where downloaded pictures are kept between runs (empty: nowhere).
    // Tests point it at a temporary folder before their first request.
    void setCacheDirectory(const QString& dir);

    int downloadsStarted() const { return downloadsStarted_; }
    int downloadsInFlight() const { return inFlight_; }
    int peakDownloadsInFlight() const { return peakInFlight_; }
    int queuedDownloads() const { return int(queue_.size()); }
    // Tests: forget pictures, bytes and failures in memory (not the disk),
    // and start the peak of downloads in flight afresh.
    void clearMemory();

Q_SIGNALS:
    void loaded(const QString& url, bool ok);

private:
    enum class Stage { Queued, Downloading, Decoding };
    struct Pending {
        Stage stage = Stage::Queued;
        QSet<const QObject*> owners;
        bool anonymous = false;
        QList<QSize> sizes;
        std::list<QString>::iterator queued;
        QPointer<QNetworkReply> reply;
        bool dropped = false;
    };
    struct Failure {
        qint64 retryAt = 0; // ms since epoch; 0: never again
        int count = 0;
    };

    ImageCache();
    bool wanted(const Pending& p) const { return p.anonymous || !p.owners.isEmpty(); }
    void schedulePump();
    void pump();
    void start(QString url); // by value: it pops the queue entry it is given
    void finish(QNetworkReply* reply, const QString& url);
    void decode(const QString& url, const QByteArray& bytes);
    void fail(const QString& url);
    void erasePending(const QString& url);
    void ensureDiskCache();

    QNetworkAccessManager* http_;
    QString diskDir_;
    bool diskReady_ = false;
    QCache<QString, QPixmap> memory_;
    // Encoded bytes of recent pictures: a second size decodes without a
    // second download.
    QCache<QString, QByteArray> bytes_;
    QHash<QString, Pending> pending_;
    std::list<QString> queue_; // newest first
    QHash<const QObject*, QSet<QString>> byOwner_;
    QHash<QString, Failure> failed_;
    int maxDownloads_ = 6;
    int retryDelayMs_ = 30000;
    bool pumpScheduled_ = false;
    int inFlight_ = 0;
    int peakInFlight_ = 0;
    int downloadsStarted_ = 0;
};
