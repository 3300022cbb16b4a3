// Engine figures: time from open to the first frame (mpv's playback-restart)
// for a local file and for an HTTP stream from the dev server, mpv threads
// left behind after 50 open/destroy cycles, and the CPU of 720p playback in
// the real video view (llvmpipe under Xvfb).
//
//   bench_player_startup                      (offscreen: the first three)
//   xvfb-run -a -s "-screen 0 1280x720x24" bench_player_startup   (all four)

#include "player_test_movie.h"

#include "bench_util.h"
#include "dev_server.h"
#include "player/player_engine.h"
#include "video/video_pane.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {
PlayerEngine::Config headless() { return {PlayerEngine::VideoOutput::None, false, false}; }

void waitMs(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `engine` shows its first frame; false on time-out.
bool waitFirstFrame(PlayerEngine& engine, int timeoutMs) {
    QEventLoop loop;
    bool done = false;
    QObject::connect(&engine, &PlayerEngine::playbackRestarted, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done;
}

int threadCount() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Milliseconds from open() to the first frame; -1 on failure.
double firstFrameMs(const QString& address) {
    PlayerEngine engine(headless());
    QElapsedTimer t;
    t.start();
    engine.open({address}, 0, PlayerEngine::AddressOrigin::commandLine); // local files too
    if (!waitFirstFrame(engine, 20000)) return -1;
    return t.nsecsElapsed() / 1e6;
}

void reportStartup(const char* what, const QString& address, int runs) {
    QList<double> ms;
    for (int i = 0; i < runs; ++i)
        ms.append(firstFrameMs(address));
    std::sort(ms.begin(), ms.end());
    std::printf("open to first frame, %-28s median %7.1f ms  min %7.1f  max %7.1f  (%d runs, peak %ld MB)\n", what,
                ms[ms.size() / 2], ms.first(), ms.last(), runs, bench::peakRssMb());
}

// CPU share of one core while `engine` plays for `seconds`.
double playbackCpu(PlayerEngine& engine, const QString& movie, int seconds) {
    engine.open({movie}, 0, PlayerEngine::AddressOrigin::commandLine);
    if (!waitFirstFrame(engine, 20000)) return -1;
    waitMs(1000); // past the start
    const double cpu0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    waitMs(seconds * 1000);
    return (cpuSeconds() - cpu0) / (t.nsecsElapsed() / 1e9) * 100;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("making media...\n");
    std::fflush(stdout);
    const QString movie = makePlayerTestMovie(dir.path());
    const QString hd = makePlayerTestMovie(dir.path(), QStringLiteral("hd.mkv"), 20, QSize(1280, 720), 25);
    if (movie.isEmpty() || hd.isEmpty()) {
        std::fprintf(stderr, "ffmpeg could not make the media\n");
        return 1;
    }

    reportStartup("local file", movie, 15);
    QTemporaryDir data;
    DevServerOptions options;
    options.dataDir = data.path();
    options.mediaDir = dir.path();
    DevServer server(options);
    if (server.start()) {
        const QString url = server.baseUrl() + QStringLiteral("/movie/%1/%2/%3.mkv")
                                                   .arg(server.demoUser(), server.demoPassword())
                                                   .arg(options.channels + 1);
        reportStartup("HTTP (dev server)", url, 15);
    } else {
        std::printf("dev server did not start: %s\n", qPrintable(server.errorString()));
    }

    // Threads: warm up once (libraries start their own pools once per
    // process), then 50 cycles.
    firstFrameMs(movie);
    waitMs(200);
    const int before = threadCount();
    for (int i = 0; i < 50; ++i) {
        PlayerEngine engine(headless());
        engine.open({movie}, 0, PlayerEngine::AddressOrigin::commandLine);
        waitMs(i % 2 ? 100 : 0); // half mid-open, half once started
    }
    waitMs(500);
    const int after = threadCount();
    std::printf("threads before 50 open/destroy cycles %d, after %d (%+d)\n", before, after, after - before);

    {
        PlayerEngine engine(headless());
        const double cpu = playbackCpu(engine, hd, 8);
        std::printf("CPU of 720p25 decoding alone (vo=null)          %5.1f %% of one core (peak %ld MB)\n", cpu,
                    bench::peakRssMb());
    }
    if (videoViewHasOpenGL()) {
        QWidget window;
        window.resize(1280, 720);
        PlayerEngine engine(PlayerEngine::Config{PlayerEngine::VideoOutput::Render, false, false});
        VideoPane* pane = createVideoView(&engine, &window);
        pane->setGeometry(window.rect());
        window.show();
        waitMs(500);
        const double cpu = playbackCpu(engine, hd, 8);
        std::printf("CPU of 720p25 playback in the video view       %5.1f %% of one core (%s, peak %ld MB)\n", cpu,
                    qPrintable(QGuiApplication::platformName()), bench::peakRssMb());
    } else {
        std::printf("CPU in the video view: skipped (no OpenGL on %s; run under xvfb-run)\n",
                    qPrintable(QGuiApplication::platformName()));
    }
    return 0;
}
