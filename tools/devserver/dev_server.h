#pragma once
// ilo-devserver: our portal (devices and playlists in SQLite, the playlist
// web page), a demo Xtream panel with a generated catalogue, M3U playlists
// and the test media, in one HTTP server. Tests start it in-process on a
// free loopback port; scripts/demo runs it as a program.

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

struct DevServerOptions {
    QString dataDir; // SQLite file + anything else; required
    // The portal's database: "" = the SQLite file in dataDir;
    // "postgresql://user@host:port/name" = a PostgreSQL database that
    // several servers may share.
    QString database;
    QString bind = "127.0.0.1";
    int port = 0;                                // 0 = a free port
    int movies = 60, series = 12, channels = 40; // small defaults for tests
    bool emptySeries = false;                    // the panel has no series
    bool expired = false;                        // the demo account's exp_date is in the past
    bool hostileText = false;                    // every name and text begins with file-reading markup
    QString mediaDir;  // folder made by scripts/make-media; "" = media routes answer 404
    int slowMs = 2000; // how long the "slow" fault holds an answer back
    QString panelUser, panelPassword; // the panel account; "" = the demo account
};

// Per-route faults that tests switch on to see how a client copes.
enum class DevFault { none, slow, http500, html, truncatedJson, closeMidBody };

// One request as the server saw it (path as sent, query without the "?").
// The log is bounded by bytes: body holds at most the first 64 KiB.
struct DevRequest {
    QString method, path, query;
    QByteArray body;
    qsizetype bodySize = 0; // the body's full length
};

class DevServer {
public:
    explicit DevServer(DevServerOptions options);
    ~DevServer(); // stops
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    bool start(); // binds and serves on its own thread(s); false if it cannot bind
    void stop();
    int port() const;
    QString baseUrl() const;      // "http://127.0.0.1:PORT"
    QString portalApiUrl() const; // baseUrl + "/api/"
    QString webSiteUrl() const;   // baseUrl + "/portal/" (ends with "/")
    QString panelUrl() const;     // the Xtream server address, = baseUrl
    QString demoUser() const;
    QString demoPassword() const;
    // The Xtream demo playlist as one address:
    // baseUrl + "/get.php?username=U&password=P&type=m3u_plus&output=ts".
    QString demoXtreamPlaylistUrl() const;
    QString demoM3uUrl() const; // a plain M3U playlist address (not an Xtream login)

    // `match` is a path prefix, matched against the request path as sent and
    // with repeated slashes collapsed ("/api//update_playlist" matches
    // "/api/update_playlist"), optionally followed by "?name=value&..." pairs
    // that must all be among the request's parameters
    // ("/player_api.php?username=alice"). The most specific match wins.
    void setFault(const QString& match, DevFault fault);
    void clearFaults();

    // Hold-back switches, for tests that need one answer to arrive after
    // another. `match` is written as for setFault. A caught request is logged
    // (requests()) and then waits, before its route runs, until:
    //   holdAnswers   -> releaseHold(id) / releaseHolds() / stop()
    //   delayAnswers  -> ms have passed, or it is released earlier
    // count > 0 catches only the next `count` matching requests (later ones
    // pass untouched); count <= 0 catches every one until released. When
    // several switches match, the oldest one with room catches the request.
    //
    //   const int id = server->holdAnswers("/player_api.php", 1);
    //   ... select playlist A (its first panel request is caught) ...
    //   QTRY_COMPARE(server->heldNow(id), 1);   // A's request is waiting
    //   ... select playlist B (an M3U, or the panel: the switch is spent) ...
    //   server->releaseHold(id);                 // A's answer arrives last
    //
    // The demo panel knows one account, so two Xtream playlists on it differ
    // in nothing a switch can see: catch by count as above, or give A and B
    // different routes (the panel and demoM3uUrl()), or narrow by an action
    // ("/player_api.php?action=get_live_streams").
    //
    // Thread-safe; the calls never block the caller.
    int holdAnswers(const QString& match, int count = 0);
    int delayAnswers(const QString& match, int ms, int count = 0);
    void releaseHold(int id);
    void releaseHolds();
    int heldNow(int id) const;    // requests waiting on this switch now (0 once released)
    int holdCaught(int id) const; // requests it has caught so far (0 once released)

    QList<DevRequest> requests() const;
    void clearRequests();

    // Last start() failure, for the command line and the test fixture.
    QString errorString() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
