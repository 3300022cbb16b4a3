// ilo-devserver: runs the portal, the demo panel, the M3U playlists and the
// media until SIGINT or SIGTERM.

#include "core/app_values.h"
#include "dev_server.h"
#include "repositories/start_up.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The two ends of a socket pair: onSignal writes to [1] and the notifier in main watches [0]. It
// is global because a signal handler gets no argument of its own to carry it.
int signalPipe[2];
// A signal can interrupt the program in the middle of an allocation or a Qt call, so the handler
// does no more than write(), which POSIX allows here. The value of the byte has no meaning; its
// arrival is the message.
void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(signalPipe[1], &c, 1);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ilo-devserver"));
    QString envError;
    // This has to come before parser.process(), which prints the version and exits when --version
    // is given. If loading fails the server still runs, just without a version set here.
    if (loadPackagedEnv(&envError)) QCoreApplication::setApplicationVersion(appVersion);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Local portal, demo Xtream panel, M3U playlists and media for Ilo Player."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption portOpt(QStringLiteral("port"),
                                     QStringLiteral("Port (0 = a free one)."), QStringLiteral("P"),
                                     QStringLiteral("8080"));
    // The default folder is taken relative to the directory the program is started from.
    const QCommandLineOption dataOpt(
        QStringLiteral("data"), QStringLiteral("Data directory (SQLite file)."),
        QStringLiteral("DIR"), QDir::current().filePath(QStringLiteral("devserver-data")));
    const QCommandLineOption databaseOpt(
        QStringLiteral("database"),
        QStringLiteral("Keep devices and playlists in this PostgreSQL database "
                       "(postgresql://USER@HOST:PORT/NAME) instead of the SQLite file."),
        QStringLiteral("URL"));
    const QCommandLineOption bindOpt(QStringLiteral("bind"),
                                     QStringLiteral("Address to listen on."),
                                     QStringLiteral("ADDR"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption moviesOpt(QStringLiteral("movies"),
                                       QStringLiteral("Number of movies."), QStringLiteral("N"),
                                       QStringLiteral("60"));
    const QCommandLineOption seriesOpt(QStringLiteral("series"),
                                       QStringLiteral("Number of series."), QStringLiteral("N"),
                                       QStringLiteral("12"));
    const QCommandLineOption channelsOpt(QStringLiteral("channels"),
                                         QStringLiteral("Number of live channels."),
                                         QStringLiteral("N"), QStringLiteral("40"));
    const QCommandLineOption emptySeriesOpt(QStringLiteral("empty-series"),
                                            QStringLiteral("The panel has no series."));
    const QCommandLineOption expiredOpt(QStringLiteral("expired"),
                                        QStringLiteral("The demo account has expired."));
    const QCommandLineOption mediaOpt(QStringLiteral("media"),
                                      QStringLiteral("Folder made by scripts/make-media."),
                                      QStringLiteral("DIR"));
    const QCommandLineOption hostileOpt(
        QStringLiteral("hostile-text"),
        QStringLiteral("Every name and text of the panel begins with <img src=\"/dev/zero\"> (a test catalogue)."));
    parser.addOptions({portOpt, dataOpt, databaseOpt, bindOpt, moviesOpt, seriesOpt, channelsOpt, emptySeriesOpt,
                       expiredOpt, hostileOpt, mediaOpt});
    // Ends the program by itself for --help, --version and unknown options, so no server is built
    // in those cases.
    parser.process(app);

    // Stops the program with status 2 unless the value is a whole number from 0 to max. toInt()
    // also reports failure for an empty text or a number too large for int. With max 65535, "0" is
    // accepted while "70000" and "80a" are refused.
    auto number = [&parser](const QCommandLineOption& opt, int max) {
        bool ok = false;
        const int v = parser.value(opt).toInt(&ok);
        if (!ok || v < 0 || v > max) {
            std::fprintf(stderr, "ilo-devserver: --%s must be a number from 0 to %d\n",
                         qPrintable(opt.names().constFirst()), max);
            std::exit(2);
        }
        return v;
    };
    DevServerOptions options;
    options.port = number(portOpt, 65535);
    options.dataDir = parser.value(dataOpt);
    options.database = parser.value(databaseOpt);
    options.bind = parser.value(bindOpt);
    options.movies = number(moviesOpt, 1000000);
    options.series = number(seriesOpt, 1000000);
    options.channels = number(channelsOpt, 1000000);
    options.emptySeries = parser.isSet(emptySeriesOpt);
    options.expired = parser.isSet(expiredOpt);
    options.hostileText = parser.isSet(hostileOpt);
    options.mediaDir = parser.value(mediaOpt);

    DevServer server(options);
    // A failed start gives status 1, which a script can tell from the 2 of a bad number.
    if (!server.start()) {
        std::fprintf(stderr, "ilo-devserver: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    // The addresses are read after start() because with --port 0 the real port is known only once
    // the server listens.
    std::printf("portal API:   %s\n", qPrintable(server.portalApiUrl()));
    std::printf("web page:     %smylist\n", qPrintable(server.webSiteUrl()));
    std::printf("Xtream panel: %s  (user %s, password ****)\n", qPrintable(server.panelUrl()),
                qPrintable(server.demoUser()));
    std::printf("demo M3U:     %s\n", qPrintable(server.demoM3uUrl()));
    if (options.mediaDir.isEmpty()) std::printf("no --media folder: stream addresses answer 404\n");
    const QHostAddress bound(options.bind);
    if (!bound.isLoopback() && options.bind != QLatin1String("localhost"))
        std::fprintf(
            stderr,
            "ilo-devserver: warning: the portal API trusts a MAC address alone; put %s behind "
            "TLS and an authenticating proxy before others can reach it\n",
            qPrintable(options.bind));
    // Output to a pipe or file is buffered in blocks, so without this a script waiting for the
    // addresses would see nothing while the server runs.
    std::fflush(stdout);

    // The pair must exist before the handlers are installed: until then both entries are 0, and a
    // signal would write to descriptor 0.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return 1;
    // Brings the signal back into the event loop, where quit() may be called. The byte stays
    // unread, as the first one already ends the loop.
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app,
                     [] { QCoreApplication::quit(); });
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // A signal that comes after the handlers are set but before the loop runs is not lost: its
    // byte waits in the socket.
    const int rc = app.exec();
    server.stop();
    return rc;
}
