#pragma once
// A tiny local HTTP server for picture tests. Serves under /img/ a PNG of
// 40 × 60 (after an optional delay), and answers the faulty paths below
// the way broken servers do. Counts requests per path, in order.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

class PictureServer : public QObject {
    Q_OBJECT
public:
    // /img/...            200, the PNG
    // /html/...           200, an HTML error page with an image type
    // /truncated/...      200, the first half of the PNG
    // /close/...          the connection closed without an answer
    // anything else       404
    PictureServer();

    QString url(const QString& path) const;
    // Answers wait this long (requests stay in flight meanwhile).
    void setDelayMs(int ms) { delayMs_ = ms; }
    int hits(const QString& path) const { return hits_.value(path); }
    int totalHits() const { return int(order_.size()); }
    // Paths in the order their requests arrived.
    const QStringList& order() const { return order_; }
    static QSize pictureSize() { return {40, 60}; }

private:
    void answer(QTcpSocket* s);

    QTcpServer server_;
    QByteArray png_;
    int delayMs_ = 0;
    QHash<QString, int> hits_;
    QStringList order_;
};
