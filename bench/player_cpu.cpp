// CPU of the player screen against mpv's own window on the same 720p25 file,
// side by side in one run (software GL under Xvfb, audio off for both):
//   mpv        mpv --no-config --vo=gpu --gpu-context=x11egl --hwdec=no
//   hidden     the player screen, overlay hidden
//   shown      the player screen with the control bar shown and the times
//              counting (the overlay is shown again whenever it hides)
// Each runs as its own process for the same length of media; the CPU is the
// process's user + system time (all threads), read when it exits. Beside the
// CPU each reports the pictures it drew and the frames it dropped: a loaded
// machine drops frames, so the CPU per picture drawn is printed too. The
// player gets the file from the dev server in this process (catalogue
// addresses are web addresses); mpv reads it from disk.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_player_cpu [seconds=15] [runs=3]
//
// Needs the mpv program (scripts/setup installs it for this benchmark only).

#include "blocs/app_blocs.h"
#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "core/app_values.h"
#include "core/service_registry.h"
#include "player/mpv_library.h"
#include "dev_server.h"
#include "records/content_model.h"
#include "repositories/player_repository.h"
#include "repositories/start_up.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "storage/box_store.h"
#include "ui/ui_resources.h"
#include "video/video_pane.h"
#include "video/video_view.h"
#include "views/common/player_control_bar.h"
#include "views/player/player_screen.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {
// A 1280×720, 25 fps test pattern, made once.
QString benchMovie(int seconds) {
    const QString path = QDir::temp().filePath(QStringLiteral("ilo-bench-720p25-%1s.mkv").arg(seconds));
    if (QFile::exists(path)) return path;
    QProcess ff;
    ff.start(QStringLiteral("ffmpeg"),
             {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
              QStringLiteral("testsrc2=s=1280x720:r=25:d=%1").arg(seconds), "-c:v", "libx264", "-preset", "veryfast",
              "-crf", "23", "-pix_fmt", "yuv420p", path + QStringLiteral(".part.mkv")});
    if (!ff.waitForFinished(600000) || ff.exitCode() != 0) return {};
    QFile::rename(path + QStringLiteral(".part.mkv"), path);
    return path;
}

struct Usage {
    double cpu = 0, wall = 0, peakMb = 0;
    int frames = -1;  // pictures drawn, as the program reported them
    int dropped = -1; // frames it dropped (late for display, or in the decoder)
    bool ok = false;
};

// Where a run leaves the number of pictures it drew.
QString reportPath() { return QDir::temp().filePath(QStringLiteral("ilo-bench-player-frames")); }

// mpv tells the pictures it drew (frames played less those dropped)
// through this script when it quits.
QString mpvReportScript() {
    const QString path = QDir::temp().filePath(QStringLiteral("ilo-bench-mpv-report.lua"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("local last, drops, decdrops = 0, 0, 0\n"
                "mp.observe_property('time-pos', 'number', function(_, v) if v then last = v end end)\n"
                "mp.observe_property('frame-drop-count', 'number', function(_, v) if v then drops = v "
                "end end)\n"
                "mp.observe_property('decoder-frame-drop-count', 'number',\n"
                "                    function(_, v) if v then decdrops = v end end)\n"
                "mp.register_event('shutdown', function()\n"
                "  local fps = mp.get_property_number('container-fps') or 25\n"
                "  local out = io.open(os.getenv('ILO_BENCH_REPORT'), 'w')\n"
                "  local dropped = drops + decdrops\n"
                "  if out then out:write(tostring(math.floor(last * fps + 0.5) - dropped) .. ' ' ..\n"
                "                        tostring(dropped)) out:close() end\n"
                "end)\n");
    return path;
}

// Runs argv to its end; its CPU (user + system, all threads) and wall time.
Usage runMeasured(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return {};
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) return {};
    Usage u;
    QFile report(reportPath());
    if (report.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = report.readAll().simplified().split(' ');
        u.frames = fields.value(0).toInt();
        u.dropped = fields.value(1, "-1").toInt();
    }
    report.remove();
    u.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    u.cpu = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
    u.peakMb = double(ru.ru_maxrss) / 1024.0; // this child's own peak
    u.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return u;
}

// ILO_BENCH_TRACE=1: what was painted during a child's run, by class.
class PaintCounter : public QObject {
public:
    QMap<QString, int> paints;
    int composes = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints[QString::fromLatin1(o->metaObject()->className())];
        if (e->type() == QEvent::UpdateRequest && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) ++composes;
        return false;
    }
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The child: the player screen full-window on `address` until `seconds` of
// it have played. `shown` keeps the control bar's overlay up.
int runScreen(int argc, char** argv, const QString& address, int seconds, bool shown) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    initUiResources();
    QTemporaryDir data;
    QCoro::waitFor(setUpServices());
    localDataPath = data.path();
    BoxStore::init(localDataPath);
    auto& storage = locator<StorageRepository>();
    if (!QCoro::waitFor(storage.initCoreStorage()) || !QCoro::waitFor(storage.initDataStroage("bench"))) return 3;
    SelectedPlaylist m3u;
    m3u.isM3u = true; // the item plays its own address
    locator<PlayerRepository>().useSelection(m3u);

    ContentBloc content;
    EpisodsBloc episods;
    auto movie = std::make_shared<ContentModel>("1", "1", "Benchmark movie", "", "0.0", "mkv", "0", address, "", false,
                                                false, 0.0);
    PlayerScreen::Options o;
    o.blocs.content = &content;
    o.blocs.episods = &episods;
    o.kind = ContentsType::movie;
    o.item = movie;
    o.player = &locator<PlayerRepository>();
    o.util = &locator<UtilRepository>();
    o.engineConfig = PlayerEngine::Config{PlayerEngine::VideoOutput::Render, false, false};
    PlayerScreen screen(std::move(o));
    if (screen.engine()->isError()) return 4;
    screen.setFixedSize(1280, 720);
    screen.move(0, 0);
    screen.show();

    QTimer keepShown;
    if (shown) {
        QObject::connect(&keepShown, &QTimer::timeout, &screen, [&screen] {
            if (!screen.controlBar()->overlayVisible()) screen.controlBar()->onHover();
        });
        keepShown.start(250);
    }
    int exitCode = 0;
    QObject::connect(screen.engine(), &PlayerEngine::positionChanged, &app, [seconds](qint64 us) {
        if (us >= qint64(seconds) * 1'000'000) QCoreApplication::quit();
    });
    QObject::connect(screen.engine(), &PlayerEngine::errorOccurred, &app, [&exitCode] {
        exitCode = 4;
        QCoreApplication::quit();
    });
    PaintCounter counter;
    const bool trace = qEnvironmentVariableIsSet("ILO_BENCH_TRACE");
    if (trace) app.installEventFilter(&counter);
    app.exec();
    const auto dropped = [&screen](const char* name) {
        int64_t n = 0;
        mpvLibrary()->get_property(screen.engine()->handle(), name, MPV_FORMAT_INT64, &n);
        return n;
    };
    const int64_t drops = dropped("frame-drop-count") + dropped("decoder-frame-drop-count");
    if (VideoView* view = screen.videoPane()->videoView()) {
        QFile report(qEnvironmentVariable("ILO_BENCH_REPORT"));
        if (!report.fileName().isEmpty() && report.open(QIODevice::WriteOnly))
            report.write(QByteArray::number(view->framesRendered()) + ' ' + QByteArray::number(drops));
    }
    if (trace) {
        if (VideoView* view = screen.videoPane()->videoView())
            std::fprintf(stderr, "mpv update calls %llu, pictures drawn %llu, dropped %lld\n",
                         (unsigned long long)view->updatesAsked(), (unsigned long long)view->framesRendered(),
                         (long long)drops);
        std::fprintf(stderr, "window update requests %d\n", counter.composes);
        for (auto it = counter.paints.cbegin(); it != counter.paints.cend(); ++it)
            std::fprintf(stderr, "paint events %-28s %d\n", qPrintable(it.key()), it.value());
    }
    return exitCode;
}

// The dev server in this process serving `movie` as the demo panel's movies.
std::unique_ptr<DevServer> serveMovie(const QString& movie, QTemporaryDir& dir) {
    QDir(dir.path()).mkpath(QStringLiteral("media"));
    const QString media = dir.filePath(QStringLiteral("media"));
    if (!QFile::link(movie, media + QStringLiteral("/movie.mkv"))) return nullptr;
    DevServerOptions options;
    options.dataDir = dir.path();
    options.mediaDir = media;
    auto server = std::make_unique<DevServer>(options);
    if (!server->start()) return nullptr;
    return server;
}

double loadAverage() {
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    return load[0];
}
} // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[1]) == "--child")
        return runScreen(argc, argv, QString::fromUtf8(argv[3]), std::atoi(argv[4]), std::string(argv[2]) == "shown");
    QCoreApplication app(argc, argv); // for the dev server's Qt parts

    const int seconds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("bench_player_cpu: needs a display; run it under xvfb-run -a -s \"-screen 0 "
                    "1280x720x24\"\n");
        return 0;
    }
    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    if (mpv.isEmpty()) {
        std::printf("bench_player_cpu: the mpv program is missing (scripts/setup installs it)\n");
        return 0;
    }
    const QString movie = benchMovie(seconds + 10);
    qputenv("ILO_BENCH_REPORT", reportPath().toLocal8Bit());
    if (movie.isEmpty()) {
        std::printf("bench_player_cpu: ffmpeg could not make the test movie\n");
        return 1;
    }
    QTemporaryDir serverDir;
    const std::unique_ptr<DevServer> server = serveMovie(movie, serverDir);
    if (!server) {
        std::printf("bench_player_cpu: the dev server could not start\n");
        return 1;
    }
    const std::string address = (server->baseUrl() + QStringLiteral("/movie/%1/%2/%3.mkv")
                                                         .arg(server->demoUser(), server->demoPassword())
                                                         .arg(DevServerOptions{}.channels + 1))
                                    .toStdString();
    const std::string self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath().toStdString();
    const std::string file = movie.toStdString();
    const std::string len = std::to_string(seconds);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<double> cpu, wall, frames, dropped, peak;
    };
    std::vector<Case> cases = {
        {"mpv window",
         {mpv.toStdString(), "--no-config", "--vo=gpu", "--gpu-context=x11egl", "--hwdec=no", "--ao=null",
          "--geometry=1280x720+0+0", "--no-border", "--length=" + len, "--script=" + mpvReportScript().toStdString(),
          file}},
        {"player, overlay hidden", {self, "--child", "hidden", address, len}},
        {"player, control bar shown", {self, "--child", "shown", address, len}},
    };
    std::printf("CPU of %d s of 1280x720 25 fps playback under Xvfb (software GL), %d runs each, "
                "interleaved\n",
                seconds, runs);
    const double loadBefore = loadAverage();
    for (int r = 0; r < runs; ++r) {
        for (Case& c : cases) {
            const Usage u = runMeasured(c.args);
            if (!u.ok) {
                std::printf("  %s: run failed\n", c.name);
                continue;
            }
            c.cpu.push_back(u.cpu);
            c.wall.push_back(u.wall);
            c.frames.push_back(u.frames);
            c.dropped.push_back(u.dropped);
            c.peak.push_back(u.peakMb);
        }
    }
    // A loaded machine drops frames in both players: the CPU per picture
    // drawn is the fairer figure then, and is printed beside the plain ratio.
    const double base = median(cases[0].cpu);
    const double basePerFrame = base / std::max(1.0, median(cases[0].frames));
    const double budgets[] = {1.0, 1.25, 1.5};
    std::printf("load average %.1f before, %.1f after (%d media frames per run)\n", loadBefore, loadAverage(),
                seconds * 25);
    std::printf("%-28s %8s %8s %8s %8s %8s %12s %8s %8s\n", "", "CPU s", "wall s", "drawn", "dropped", "ratio",
                "per picture", "peak MB", "budget");
    for (size_t i = 0; i < cases.size(); ++i) {
        const double cpu = median(cases[i].cpu);
        const double frames = median(cases[i].frames);
        const double ratio = base > 0 ? cpu / base : 0;
        const double perFrame = basePerFrame > 0 ? cpu / std::max(1.0, frames) / basePerFrame : 0;
        std::printf("%-28s %8.2f %8.2f %8.0f %8.0f %8.2f %12.2f %8.0f %8s%s\n", cases[i].name, cpu,
                    median(cases[i].wall), frames, median(cases[i].dropped), ratio, perFrame, median(cases[i].peak),
                    i == 0 ? "" : QByteArray::number(budgets[i], 'f', 2).constData(),
                    i == 0 ? "" : (ratio <= budgets[i] && perFrame <= budgets[i] ? "  OK" : "  MISSED"));
    }
    return 0;
}
