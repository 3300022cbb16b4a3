#pragma once
// Network pictures (posters, logos): a bounded memory cache over a disk
// cache, one download per address however many views ask, decoding off the
// UI thread. Views ask only for what they paint, so long lists load only the
// rows on screen.

#include <QCache>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

class ImageCache : public QObject {
    Q_OBJECT
public:
    static ImageCache& instance();

    // The picture when it is in memory; otherwise a null pixmap, and the
    // download starts (once) unless the address already failed.
    QPixmap get(const QString& url);
    bool hasFailed(const QString& url) const { return failed_.contains(url); }
    bool isPending(const QString& url) const { return pending_.contains(url); }

    // Repaints w whenever a picture arrives (for delegates that call get()).
    void watch(QWidget* w);

    // Memory bound in kilobytes of decoded pixels.
    void setMaxMemoryKb(int kb) { memory_.setMaxCost(kb); }
    int downloadsStarted() const { return downloadsStarted_; }
    // Tests: forget everything in memory (the disk cache stays).
    void clearMemory();

Q_SIGNALS:
    void loaded(const QString& url, bool ok);

private:
    ImageCache();
    void start(const QString& url);
    void finish(QNetworkReply* reply, const QString& url);

    QNetworkAccessManager* http_;
    QCache<QString, QPixmap> memory_;
    QSet<QString> pending_;
    QSet<QString> failed_;
    int downloadsStarted_ = 0;
};
