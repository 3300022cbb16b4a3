#pragma once
// A small HTTP server on loopback that misbehaves on purpose, for the
// player's time and size limits. It runs on its own thread with plain
// sockets, so it keeps misbehaving while the test's event loop waits.

#include <QByteArray>
#include <QString>
#include <QList>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

enum class Hostility {
    silent,    // accepts, reads the request, never answers
    drip,      // a 200 JSON answer, one byte every dripMs, never done
    huge,      // a 200 answer streamed without end (no length), fast
    bigLength, // announces a 4 GB body, sends little
    closing,   // closes the connection as soon as the request is read
    stream,    // a paced endless "video/mp2t" stream (an M3U address that plays)
    fixed,     // the body and content type given, then closes
};

class HostileServer {
public:
    explicit HostileServer(Hostility mode);
    ~HostileServer(); // stops and joins

    bool start();
    int port() const { return port_; }
    // "http://127.0.0.1:PORT" + path.
    QString url(const QString& path = QStringLiteral("/")) const;

    void setFixedAnswer(QByteArray contentType, QByteArray body, int status = 200);
    void setDripMs(int ms) { dripMs_ = ms; }
    // Requests accepted so far.
    int requests() const { return requests_.load(); }
    // The target of each request read so far ("/player_api.php?…"), in order.
    QList<QByteArray> targets() const;

private:
    void serve();
    void answer(int fd);

    Hostility mode_;
    int listenFd_ = -1;
    int port_ = 0;
    int dripMs_ = 200;
    QByteArray fixedType_, fixedBody_;
    int fixedStatus_ = 200;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    mutable std::mutex targetsLock_;
    QList<QByteArray> targets_;
    std::thread thread_;
};

// A JSON list of n empty objects: tiny elements that cost many times their
// size once parsed.
QByteArray tinyElementsList(qsizetype n);
