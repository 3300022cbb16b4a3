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
    QString dataDir;              // SQLite file + anything else; required
    QString bind = "127.0.0.1";
    int port = 0;                 // 0 = a free port
    int movies = 60, series = 12, channels = 40;   // small defaults for tests
    bool emptySeries = false;     // the panel has no series
    bool expired = false;         // the demo account's exp_date is in the past
    QString mediaDir;             // folder made by scripts/make-media; "" = media routes answer 404
    int slowMs = 2000;            // how long the "slow" fault holds an answer back
    QString panelUser, panelPassword; // the panel account; "" = the demo account
};

// Per-route faults that tests switch on to see how a client copes.
enum class DevFault { none, slow, http500, html, truncatedJson, closeMidBody };

// One request as the server saw it (path as sent, query without the "?").
struct DevRequest {
    QString method, path, query;
    QByteArray body;
};

class DevServer {
public:
    explicit DevServer(DevServerOptions options);
    ~DevServer();                 // stops
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    bool start();                 // binds and serves on its own thread(s); false if it cannot bind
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
    QString demoM3uUrl() const;   // a plain M3U playlist address (not an Xtream login)

    // pathPrefix is matched against the request path, with repeated slashes
    // collapsed ("/api//update_playlist" matches "/api/update_playlist").
    void setFault(const QString& pathPrefix, DevFault fault);
    void clearFaults();

    QList<DevRequest> requests() const;
    void clearRequests();

    // Last start() failure, for the command line and the test fixture.
    QString errorString() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
