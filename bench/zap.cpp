// bench_zap: channel changes in full-screen live TV, the player's whole
// code in a real window against the dev server: home -> Live TV -> full
// screen, then the skip control ("next") 50 times, each timed from the click
// to the first frame of the next channel (mpv's playback-restart). Beside
// each, mpv's own window (the mpv program, the same engine options a plain
// mpv has) is told to `loadfile` the same stream over its IPC socket, timed
// from the command to its playback-restart. Both keep playing between their
// turns, so each measurement has the other playing one stream beside it.
//
// Budget: the median zap within 1.1× of mpv's median loadfile plus one frame
// (100 ms: the dev server's live streams are 10 frames a second).
//
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_zap [--zaps N] [--log FILE]
//
// --log writes the player's support log (each open, the engine's steps with
// their times, mpv's warnings) to FILE: where a zap's time goes.
//
// Needs the mpv program and the media of scripts/make-media (the build's
// media folder, or --media DIR).

#include "bench_util.h"
#include "blocs/content/content_bloc.h"
#include "core/portal_config.h"
#include "core/support_log.h"
#include "dev_server.h"
#include "player/player_engine.h"
#include "screen_bench.h"
#include "stall_meter.h"
#include "ui/navigator.h"
#include "ui/ui_resources.h"
#include "views/app/app_root.h"
#include "views/channels/channel_player.h"
#include "views/channels/channels_screen.h"
#include "views/common/player_control_bar.h"
#include "views/home/home_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {
constexpr double kFrameMs = 100; // the dev server's live streams: 10 fps

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return done();
}

void waitMs(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The mpv program in its own window, driven over its JSON IPC socket.
class MpvWindow {
public:
    explicit MpvWindow(const QString& socketPath) : path_(socketPath) {
        const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
        if (mpv.isEmpty()) return;
        p_.setStandardOutputFile(QProcess::nullDevice());
        p_.setStandardErrorFile(QProcess::nullDevice());
        p_.start(mpv, {QStringLiteral("--no-config"), QStringLiteral("--idle=yes"), QStringLiteral("--force-window=yes"),
                       QStringLiteral("--vo=gpu"), QStringLiteral("--gpu-context=x11egl"),
                       QStringLiteral("--hwdec=auto-safe"), QStringLiteral("--geometry=640x360+640+0"),
                       QStringLiteral("--really-quiet"), QStringLiteral("--input-ipc-server=") + path_});
        waitUntil(
            [this] {
                if (socket_.state() == QLocalSocket::ConnectedState) return true;
                socket_.connectToServer(path_);
                return socket_.waitForConnected(50);
            },
            10000);
        QObject::connect(&socket_, &QLocalSocket::readyRead, [this] {
            while (socket_.canReadLine()) {
                const QJsonObject o = QJsonDocument::fromJson(socket_.readLine()).object();
                if (o.value(QStringLiteral("event")).toString() == QLatin1String("playback-restart")) ++restarts_;
            }
        });
    }
    ~MpvWindow() {
        if (socket_.state() == QLocalSocket::ConnectedState) {
            socket_.write("{\"command\":[\"quit\"]}\n");
            socket_.flush();
        }
        if (!p_.waitForFinished(5000)) p_.kill();
        p_.waitForFinished(2000);
    }
    bool ready() const { return socket_.state() == QLocalSocket::ConnectedState; }

    // Milliseconds from the loadfile command to the first frame; -1 on time-out.
    double load(const QString& address) {
        const int before = restarts_;
        QJsonObject cmd{{QStringLiteral("command"), QJsonArray{QStringLiteral("loadfile"), address}}};
        QElapsedTimer t;
        t.start();
        socket_.write(QJsonDocument(cmd).toJson(QJsonDocument::Compact) + '\n');
        socket_.flush();
        if (!waitUntil([&] { return restarts_ > before; }, 20000)) return -1;
        return t.nsecsElapsed() / 1e6;
    }

private:
    QString path_;
    QProcess p_;
    QLocalSocket socket_;
    int restarts_ = 0;
};

QString mediaDir(const QStringList& args) {
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--media")) return args[i + 1];
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../media");
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    int zaps = 50;
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--zaps")) zaps = qMax(1, args[i + 1].toInt());
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::printf("bench_zap: skipped, it needs an X display (run it under xvfb-run)\n");
        return 0;
    }
    initUiResources();
    for (int i = 1; i + 1 < args.size(); ++i) {
        QString error;
        if (args[i] == QLatin1String("--log") && !openSupportLog(args[i + 1], &error)) {
            std::fprintf(stderr, "bench_zap: %s\n", qPrintable(error));
            return 2;
        }
    }
    QTemporaryDir data, serverData;
    if (!bench::openStorage(data)) return 2;
    DevServerOptions options;
    options.dataDir = serverData.path();
    options.mediaDir = mediaDir(args);
    options.channels = 20000; // about 66 a category: room for the zaps in the first
    DevServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "dev server did not start: %s\n", qPrintable(server.errorString()));
        return 2;
    }
    setPortalBaseUrls({server.portalApiUrl()});

    AppRoot root;
    root.setUpWindow();
    root.show();
    root.start();
    if (!waitUntil([&] { return qobject_cast<HomeScreen*>(root.navigator()->top()) != nullptr; }, 30000) ||
        !waitUntil([&] { return root.contentBloc()->state().status == ContentProcessStatus::LOADED; }, 30000)) {
        std::fprintf(stderr, "bench_zap: the home screen with a catalogue never came\n");
        return 1;
    }
    qobject_cast<HomeScreen*>(root.navigator()->top())->pressMenu(1); // Live TV
    auto* screen = qobject_cast<ChannelsScreen*>(root.navigator()->top());
    if (!screen || !waitUntil([&] { return screen->engine() && screen->engine()->playing(); }, 30000)) {
        std::fprintf(stderr, "bench_zap: the live TV preview never played\n");
        return 1;
    }
    // The first channel previews with none chosen (-1), where a skip would
    // choose the first channel again: choose it, then go full screen.
    screen->selectChannel(0);
    waitMs(500);
    screen->enterFullScreen();
    if (!waitUntil([&] { return screen->fullScreenPlayer() && screen->fullScreenPlayer()->isVisible(); }, 10000)) {
        std::fprintf(stderr, "bench_zap: no full screen\n");
        return 1;
    }
    waitMs(1000);
    PlayerEngine* engine = screen->engine();
    int restarts = 0;
    QObject::connect(engine, &PlayerEngine::playbackRestarted, [&restarts] { ++restarts; });

    MpvWindow mpv(QDir(data.path()).filePath(QStringLiteral("mpv.sock")));
    if (!mpv.ready()) {
        std::fprintf(stderr, "bench_zap: the mpv program did not start (is it installed?)\n");
        return 2;
    }

    std::printf("bench_zap: %d zaps in full-screen live TV (the skip control) against mpv's own loadfile of the same "
                "stream\n",
                zaps);
    std::fflush(stdout);
    // Where a zap's time goes on the UI thread: the click itself (the new
    // channel's view built), and the longest stretch without events until
    // the first frame.
    std::vector<double> ours, theirs, clicks, stalls;
    int failed = 0;
    for (int z = 0; z < zaps; ++z) {
        ChannelPlayer* full = screen->fullScreenPlayer();
        auto* next = full ? full->controlBar()->findChild<QAbstractButton*>(QStringLiteral("next")) : nullptr;
        if (!next) {
            std::fprintf(stderr, "bench_zap: no skip control in full screen\n");
            return 1;
        }
        const int before = restarts;
        QElapsedTimer t;
        bench::StallMeter stall;
        stall.start();
        t.start();
        supportLog("engine", QStringLiteral("zap %1").arg(z));
        next->click();
        clicks.push_back(t.nsecsElapsed() / 1e6);
        if (waitUntil([&] { return restarts > before; }, 20000)) {
            ours.push_back(t.nsecsElapsed() / 1e6);
            stalls.push_back(double(stall.stop()));
        } else {
            std::fprintf(stderr, "zap %d: no first frame within 20 s (channel %d)\n", z,
                         root.contentBloc()->state().selectedChannelIndex);
            ++failed;
        }
        waitMs(300);
        const QStringList opened = engine->openedAddresses();
        if (!opened.isEmpty()) {
            const double ms = mpv.load(opened.last());
            if (ms >= 0) {
                theirs.push_back(ms);
            } else {
                std::fprintf(stderr, "mpv load %d: no first frame within 20 s\n", z);
                ++failed;
            }
        }
        waitMs(300);
    }

    const auto show = [](const char* what, std::vector<double> v) {
        if (v.empty()) return;
        std::sort(v.begin(), v.end());
        const auto at = [&v](double q) { return v[size_t(q * double(v.size() - 1) + 0.5)]; };
        std::printf("  %-38s median %7.1f ms   min %7.1f  p10 %7.1f  p90 %7.1f  max %7.1f  (%zu)\n", what,
                    bench::stats(v).median,
                    v.front(), at(0.1), at(0.9), v.back(), v.size());
    };
    show("player: skip -> first frame", ours);
    show("mpv: loadfile -> first frame", theirs);
    show("player: the click itself (UI thread)", clicks);
    show("player: longest UI stall in a zap", stalls);
    if (failed) std::printf("  %d zaps or loads without a first frame within 20 s\n", failed);
    if (ours.empty() || theirs.empty()) {
        std::printf("  budget: no figures  MISSED\n");
        return 1;
    }
    const double limit = 1.1 * bench::stats(theirs).median + kFrameMs;
    const double median = bench::stats(ours).median;
    std::printf("  median zap %.1f ms against 1.1 × %.1f + %.0f = %.1f ms   %s (peak %ld MB)\n", median,
                bench::stats(theirs).median, kFrameMs, limit, median <= limit ? "OK" : "MISSED", bench::peakRssMb());
    return median <= limit ? 0 : 1;
}
