/*
 * Runs a demo HTTP server on its own thread, answering portal, panel, playlist, guide and media
 * requests from one database and one generated catalogue. start() opens the database, binds the
 * socket, builds the route objects around the address it got and only then listens; stop() wakes
 * waiting handlers and joins the thread. Each request is logged, matched against the configured
 * faults, passed through the holds and offered to the routes in turn, after which its body may be
 * damaged on purpose. Faults can be changed while requests are running, so their list is guarded
 * by a mutex.
 */
#include "dev_server.h"

#include "byte_ranges.h"
#include "catalogue_generator.h"
#include "hold_switches.h"
#include "http_exchange.h"
#include "guide_route.h"
#include "m3u_route.h"
#include "media_routes.h"
#include "panel_api.h"
#include "portal_api.h"
#include "portal_db.h"
#include "portal_web.h"
#include "request_log.h"
#include "request_match.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <thread>

namespace {
constexpr const char* kDemoUser = "demo";
constexpr const char* kDemoPassword = "demopass";
} // namespace

struct DevServer::Impl {
    DevServerOptions options;
    httplib::Server http;
    std::thread thread;
    std::atomic<bool> stopping{false};
    // Set by the listening thread once listen_after_bind() returns, so start() does not wait for
    // ever when listening fails at once.
    std::atomic<bool> listenEnded{false};
    bool running = false;
    // The port really bound, which differs from options.port when that is 0.
    int port = 0;
    QString host;
    QString error;

    // The routes below are built from *db and *catalogue. Members are destroyed in reverse order,
    // so keep these two declared first and they outlive the routes.
    std::unique_ptr<PortalDb> db;
    std::unique_ptr<CatalogueGenerator> catalogue;
    std::unique_ptr<PortalApi> portalApi;
    std::unique_ptr<PortalWeb> portalWeb;
    std::unique_ptr<PanelApi> panelApi;
    std::unique_ptr<M3uRoute> m3uRoute;
    std::unique_ptr<GuideRoute> guideRoute;
    std::unique_ptr<MediaRoutes> mediaRoutes;

    // Mutable so that the const faultFor() can lock it.
    mutable QMutex mutex; // faults
    QList<QPair<RequestMatch, DevFault>> faults;
    HoldSwitches holds;
    RequestLog log;

    // Meaningful only after start() has set host and port.
    QString baseUrl() const { return QStringLiteral("http://%1:%2").arg(host).arg(port); }
    DevFault faultFor(const httplib::Request& req, const std::string& path) const;
    void dispatch(const httplib::Request& req, httplib::Response& res);
    void route(const httplib::Request& req, httplib::Response& res);
};

// Picks the most specific matching fault. The >= lets a match of specificity 0 count and gives
// ties to the later entry: with matches of 3, 5 and 5, the third wins. The result is a copy, so
// the lock is gone before a slow fault starts sleeping.
DevFault DevServer::Impl::faultFor(const httplib::Request& req, const std::string& path) const {
    QMutexLocker lock(&mutex);
    size_t best = 0;
    DevFault fault = DevFault::none;
    for (const auto& [match, f] : faults) {
        if (match.matches(req, path) && match.specificity() >= best) {
            best = match.specificity();
            fault = f;
        }
    }
    return fault;
}

// Logging comes first, so a request still waiting in route() already shows in requests(). Ranges
// come last because they apply to the body as route() leaves it.
void DevServer::Impl::dispatch(const httplib::Request& req, httplib::Response& res) {
    log.add(req);
    route(req, res);
    applyRanges(req, res);
}

void DevServer::Impl::route(const httplib::Request& req, httplib::Response& res) {
    Exchange ex{req, res, collapseSlashes(req.path), DevFault::none, &stopping};
    // Read once, here: a fault set or cleared later does not change this request.
    ex.fault = faultFor(req, ex.path);
    holds.pass(req, ex.path);

    switch (ex.fault) {
    // Only delays; the routes still give their normal answer. The next two cases answer at once
    // and no route runs.
    case DevFault::slow:
        interruptibleSleep(options.slowMs, &stopping);
        break;
    case DevFault::http500:
        return ex.text(500, "Internal Server Error\n");
    case DevFault::html:
        return ex.html(200, "<!DOCTYPE html><html><head><title>Maintenance</title></head>"
                            "<body><h1>Down for maintenance</h1></body></html>\n");
    // The two body faults need a finished answer and are applied below.
    default:
        break;
    }

    // The first route to return true ends the search, so order decides when two could claim the
    // same path.
    const bool handled = portalApi->handle(ex) || portalWeb->handle(ex) || panelApi->handle(ex) ||
                         guideRoute->handle(ex) || m3uRoute->handle(ex) || mediaRoutes->handle(ex);
    if (!handled) {
        if (ex.path == "/" && ex.isGet())
            res.set_redirect("/portal/");
        else
            ex.notFound();
        // Leaves before the body faults, so redirects and not-found answers are never cut.
        return;
    }

    // Cuts whatever text the route stored, JSON or not: 101 bytes become 50. An answer with an
    // empty body, such as a streamed one, is left alone.
    if (ex.fault == DevFault::truncatedJson && !res.body.empty()) {
        res.body.resize(res.body.size() / 2);
    } else if (ex.fault == DevFault::closeMidBody && !res.body.empty()) {
        // Announce the whole length, send half, then drop the connection.
        auto body = std::make_shared<std::string>(std::move(res.body));
        res.body.clear();
        const std::string type = res.get_header_value("Content-Type");
        // The provider runs after route() has returned, so the lambda shares ownership of the
        // text.
        res.set_content_provider(body->size(), type,
                                 [body](size_t offset, size_t, httplib::DataSink& sink) {
                                     // For 1000 bytes, the call at offset 0 writes 500 and the
                                     // call at offset 500 returns false, which makes httplib drop
                                     // the connection. A one-byte body has half 0 and sends
                                     // nothing.
                                     const size_t half = body->size() / 2;
                                     if (offset >= half) return false;
                                     return sink.write(body->data() + offset, half - offset);
                                 });
    }
}

DevServer::DevServer(DevServerOptions options) : d(std::make_unique<Impl>()) {
    d->options = std::move(options);
}

// The thread must be joined before Impl goes: destroying a joinable std::thread ends the program,
// and the handlers use d.
DevServer::~DevServer() {
    stop();
}

// Does nothing when already running. On failure it returns false and leaves the reason in
// errorString().
bool DevServer::start() {
    if (d->running) return true;
    const DevServerOptions& o = d->options;
    if (o.dataDir.isEmpty()) {
        d->error = QStringLiteral("a data directory is required");
        return false;
    }
    if (!QDir().mkpath(o.dataDir)) {
        d->error = QStringLiteral("cannot create %1").arg(o.dataDir);
        return false;
    }
    // Device keys and provider passwords live here.
    QFile::setPermissions(o.dataDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    d->db = PortalDb::open(o.database, o.dataDir, &d->error);
    if (!d->db) return false;

    // Keep-alive connections and endless live streams each hold a worker.
    d->http.new_task_queue = [] { return new httplib::ThreadPool(48); };
    // In seconds; an idle connection gives its worker back after this.
    d->http.set_keep_alive_timeout(2);
    d->http.set_payload_max_length(8 * 1024 * 1024);
    // cpp-httplib sets SO_REUSEPORT by default, which lets a second server
    // bind the same port and take half the connections: only SO_REUSEADDR.
    d->http.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    const std::string bind = o.bind.toStdString();
    // Binding precedes building the routes because the addresses they receive contain the actual
    // port, known only now when port 0 asks for any free one.
    if (o.port > 0) {
        if (!d->http.bind_to_port(bind, o.port)) {
            d->error = QStringLiteral("cannot bind %1:%2").arg(o.bind).arg(o.port);
            return false;
        }
        d->port = o.port;
    } else {
        d->port = d->http.bind_to_any_port(bind);
        if (d->port <= 0) {
            d->error = QStringLiteral("cannot bind %1").arg(o.bind);
            return false;
        }
    }
    // Addresses we hand out must be reachable: a wildcard bind is reached
    // through loopback here.
    d->host = (o.bind == QLatin1String("0.0.0.0") || o.bind.isEmpty()) ? QStringLiteral("127.0.0.1")
                                                                       : o.bind;
    // An IPv6 literal needs brackets in a URL, or its colons would run into the port: ::1 becomes
    // [::1].
    if (d->host.contains(QLatin1Char(':'))) d->host = QLatin1Char('[') + d->host + QLatin1Char(']');

    // One account goes to the panel, playlist, guide and media routes, and the portal gets the
    // same user and password.
    const Credentials account{demoUser().toStdString(), demoPassword().toStdString()};
    d->catalogue = std::make_unique<CatalogueGenerator>(
        CatalogueSizes{o.movies, o.series, o.channels, o.emptySeries, o.hostileText}, d->baseUrl().toStdString());
    d->portalApi = std::make_unique<PortalApi>(
        *d->db, DemoAddresses{panelUrl(), demoM3uUrl(), demoUser(), demoPassword()});
    d->portalWeb = std::make_unique<PortalWeb>(*d->db, *d->portalApi);
    d->panelApi = std::make_unique<PanelApi>(*d->catalogue, account, o.expired, d->port);
    d->m3uRoute = std::make_unique<M3uRoute>(*d->catalogue, account);
    d->guideRoute = std::make_unique<GuideRoute>(*d->catalogue, account, d->baseUrl().toStdString());
    d->mediaRoutes =
        std::make_unique<MediaRoutes>(*d->catalogue, account, o.mediaDir.toStdString());

    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        d->dispatch(req, res);
    };
    // httplib also sends HEAD requests to the GET handler.
    d->http.Get(R"(/.*)", handler);
    d->http.Post(R"(/.*)", handler);
    d->http.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            res.status = 500;
            res.set_content("Internal Server Error\n", "text/plain");
        });

    // Reset before the thread starts, or handlers would see the flags left by an earlier stop().
    d->stopping = false;
    d->holds.setStopping(false);
    d->listenEnded = false;
    d->thread = std::thread([this] {
        d->http.listen_after_bind();
        d->listenEnded = true;
    });
    // httplib's stop() does nothing until the accept loop is running, and the
    // loop then runs for ever: a server stopped before its thread got that far
    // (no request ever reached it) would never join. Return once it listens.
    while (!d->http.is_running() && !d->listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    d->running = true;
    return true;
}

// Both stop signals go out before the join: httplib waits for its workers when it shuts down, so a
// handler still sleeping or held would block the join.
void DevServer::stop() {
    if (!d->running) return;
    d->stopping = true;
    d->holds.setStopping(true);
    d->http.stop();
    if (d->thread.joinable()) d->thread.join();
    d->running = false;
}

int DevServer::port() const { return d->port; }
QString DevServer::baseUrl() const { return d->baseUrl(); }
QString DevServer::portalApiUrl() const { return baseUrl() + QStringLiteral("/api/"); }
QString DevServer::webSiteUrl() const { return baseUrl() + QStringLiteral("/portal/"); }
QString DevServer::panelUrl() const { return baseUrl(); }
QString DevServer::demoUser() const {
    return d->options.panelUser.isEmpty() ? QString::fromLatin1(kDemoUser) : d->options.panelUser;
}
QString DevServer::demoPassword() const {
    return d->options.panelPassword.isEmpty() ? QString::fromLatin1(kDemoPassword) : d->options.panelPassword;
}
QString DevServer::demoXtreamPlaylistUrl() const {
    auto enc = [](const QString& t) { return QString::fromLatin1(QUrl::toPercentEncoding(t)); };
    // Both values go into one arg() call on purpose. Encoding turns the user a/b into a%2Fb, and a
    // second chained arg() would take that %2 for its own place marker.
    return baseUrl() + QStringLiteral("/get.php?username=%1&password=%2&type=m3u_plus&output=ts")
                           .arg(enc(demoUser()), enc(demoPassword()));
}
QString DevServer::demoM3uUrl() const {
    return baseUrl() + QString::fromLatin1(M3uRoute::demoPath);
}
QString DevServer::errorString() const {
    return d->error;
}

// An equal match is overwritten in place and keeps its position, which matters for ties in
// faultFor(). Setting DevFault::none keeps an entry too, so a specific match can exempt requests
// from a broader fault.
void DevServer::setFault(const QString& match, DevFault fault) {
    QMutexLocker lock(&d->mutex);
    const RequestMatch m(match);
    for (auto& entry : d->faults) {
        if (entry.first == m) {
            entry.second = fault;
            return;
        }
    }
    d->faults.append({m, fault});
}

void DevServer::clearFaults() {
    QMutexLocker lock(&d->mutex);
    d->faults.clear();
}

// Returns the id that releaseHold(), heldNow() and holdCaught() take. The -1 stands where
// delayAnswers() passes its milliseconds.
int DevServer::holdAnswers(const QString& match, int count) {
    return d->holds.add(RequestMatch(match), -1, count);
}
// Negative delays are raised to 0, so none can be mistaken for the -1 of holdAnswers().
int DevServer::delayAnswers(const QString& match, int ms, int count) {
    return d->holds.add(RequestMatch(match), std::max(ms, 0), count);
}
void DevServer::releaseHold(int id) {
    d->holds.release(id);
}
void DevServer::releaseHolds() {
    d->holds.releaseAll();
}
int DevServer::heldNow(int id) const {
    return d->holds.waiting(id);
}
int DevServer::holdCaught(int id) const {
    return d->holds.caught(id);
}

QList<DevRequest> DevServer::requests() const {
    return d->log.entries();
}

void DevServer::clearRequests() {
    d->log.clear();
}
