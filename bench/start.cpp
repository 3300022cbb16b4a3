// bench_start: the real ilo-player started under X against the dev server
// (150 000 movies, 30 000 series, 20 000 channels) with a warm cache (a first
// run loads the panel and fills the playlist's box and the picture cache;
// the timed runs start from them). The player prints its start-up marks
// (ILO_START_MARKS, core/start_marks.h) on the monotonic clock, which this
// program compares with the moment it started the process:
//
//   splash painted            budget: within 150 ms of a bare Qt window
//                             (bench_bare_window: a program linked with Qt
//                             alone that shows one empty 1280 × 720 window:
//                             loading Qt, connecting to X, the first paint;
//                             the floor for any Qt program)
//   the start-up selection's fixed 5 s wait over ("home-due")
//   home painted, then with its latest items    budget: within 1 s of the wait
//   Movies clicked -> the movies grid painted   budget: within 250 ms
//
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_start [--runs N]
//
// Needs xdotool (the click). The player is the one of the same build
// (../src/ilo-player next to this program) unless --player PATH says.

#include "bench_util.h"
#include "dev_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <ctime>

namespace {
qint64 nowUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// A started process whose "ilo-mark NAME US" lines on stderr are collected.
class Marked {
public:
    Marked(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
        p_.setProcessEnvironment(env);
        p_.setProcessChannelMode(QProcess::SeparateChannels);
        p_.setStandardOutputFile(QProcess::nullDevice());
        QObject::connect(&p_, &QProcess::readyReadStandardError, [this] { readLines(); });
        started_ = nowUs();
        p_.start(program, args);
    }
    ~Marked() { stop(); }

    qint64 started() const { return started_; }
    // Microseconds on the monotonic clock, or -1 when not (yet) marked.
    qint64 mark(const QString& name) const { return marks_.value(name, -1); }
    // Runs the event loop until `name` is marked; false on time-out or exit.
    bool waitFor(const QString& name, int timeoutMs) {
        QElapsedTimer t;
        t.start();
        while (mark(name) < 0 && t.elapsed() < timeoutMs && p_.state() != QProcess::NotRunning)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        readLines();
        return mark(name) >= 0;
    }
    // Ends the process as a user's closing would (SIGTERM: accepted box
    // writes reach the disk).
    void stop() {
        if (p_.state() == QProcess::NotRunning) return;
        ::kill(pid_t(p_.processId()), SIGTERM);
        if (!p_.waitForFinished(15000)) {
            p_.kill();
            p_.waitForFinished(5000);
        }
    }
    QByteArray otherOutput() const { return other_; }

private:
    void readLines() {
        buffer_ += p_.readAllStandardError();
        qsizetype nl;
        while ((nl = buffer_.indexOf('\n')) >= 0) {
            const QByteArray line = buffer_.left(nl);
            buffer_.remove(0, nl + 1);
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 3 && parts[0] == "ilo-mark") marks_.insert(QString::fromLatin1(parts[1]), parts[2].toLongLong());
            else if (other_.size() < 4096) other_ += line + '\n';
        }
    }
    QProcess p_;
    qint64 started_ = 0;
    QByteArray buffer_, other_;
    QHash<QString, qint64> marks_;
};

void waitMs(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool xdotool(const QStringList& args) { return QProcess::execute(QStringLiteral("xdotool"), args) == 0; }

// The Movies item of the home menu in the 1280 × 720 window at the screen's
// top left corner (the third of six items on the menu panel).
constexpr int kMoviesX = 170, kMoviesY = 348;

struct Run {
    double window = -1, main = -1, loop = -1, core = -1, root = -1, splash = -1, due = -1, home = -1, latest = -1, grid = -1;
};

void line(const char* what, const std::vector<double>& v, const char* budget = nullptr, double limit = 0) {
    if (v.empty()) {
        std::printf("  %-52s no figure%s\n", what, budget ? "   MISSED" : "");
        return;
    }
    const bench::Stats s = bench::stats(v);
    std::printf("  %-52s median %8.1f ms   range %8.1f – %8.1f ms", what, s.median, s.min, s.max);
    if (budget) std::printf("   %s %s", budget, s.median <= limit ? "OK" : "MISSED");
    std::printf("\n");
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    int runs = 5;
    QString player = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/ilo-player");
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs")) runs = qMax(1, args[i + 1].toInt());
        if (args[i] == QLatin1String("--player")) player = args[i + 1];
    }
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::printf("bench_start: skipped, it needs an X display (run it under xvfb-run)\n");
        return 0;
    }

    QTemporaryDir serverData, home;
    DevServerOptions options;
    options.dataDir = serverData.path();
    options.movies = 150000;
    options.series = 30000;
    options.channels = 20000;
    DevServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "dev server did not start: %s\n", qPrintable(server.errorString()));
        return 2;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ILO_START_MARKS"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QStringList playerArgs{QStringLiteral("--portal"), server.portalApiUrl(), QStringLiteral("--portal-site"),
                                 server.webSiteUrl()};

    std::printf("bench_start: the player against the dev server (%d movies, %d series, %d channels), warm cache, "
                "%d runs\n",
                options.movies, options.series, options.channels, runs);
    std::fflush(stdout);
    {
        // The cold start fills the playlist's box and the picture cache.
        Marked first(player, playerArgs, env);
        if (!first.waitFor(QStringLiteral("latest"), 120000)) {
            std::fprintf(stderr, "the player never showed its home screen with items:\n%s\n",
                         first.otherOutput().constData());
            return 1;
        }
        std::printf("  cold start (empty data folder) to the home with items: %.0f ms\n",
                    (first.mark(QStringLiteral("latest")) - first.started()) / 1e3);
        waitMs(3000); // posters of the latest items into the cache
    }

    std::vector<Run> all;
    for (int r = 0; r < runs; ++r) {
        Run run;
        {
            Marked bare(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_bare_window"), {}, env);
            if (bare.waitFor(QStringLiteral("window"), 20000))
                run.window = (bare.mark(QStringLiteral("window")) - bare.started()) / 1e3;
        }
        Marked p(player, playerArgs, env);
        const auto since = [&p](const char* name, qint64 from) {
            const qint64 m = p.mark(QString::fromLatin1(name));
            return m < 0 || from < 0 ? -1.0 : (m - from) / 1e3;
        };
        if (!p.waitFor(QStringLiteral("latest"), 60000)) {
            std::fprintf(stderr, "run %d: no home with items:\n%s\n", r, p.otherOutput().constData());
            all.push_back(run);
            continue;
        }
        p.waitFor(QStringLiteral("home-due"), 1000);
        const qint64 due = p.mark(QStringLiteral("home-due"));
        run.main = since("main", p.started());
        run.loop = since("event-loop", p.started());
        run.core = since("core-ready", p.started());
        run.root = since("root-start", p.started());
        run.splash = since("splash", p.started());
        run.due = since("home-due", p.started());
        run.home = since("home", due);
        run.latest = since("latest", due);
        waitMs(1000); // the home settled, nothing loading
        const qint64 click = nowUs();
        xdotool({QStringLiteral("mousemove"), QString::number(kMoviesX), QString::number(kMoviesY),
                 QStringLiteral("click"), QStringLiteral("1")});
        if (p.waitFor(QStringLiteral("movies-grid"), 20000)) run.grid = since("movies-grid", click);
        else std::fprintf(stderr, "run %d: the movies grid never painted after the click\n", r);
        all.push_back(run);
    }

    const auto column = [&all](double Run::*field) {
        std::vector<double> v;
        for (const Run& r : all)
            if (r.*field >= 0) v.push_back(r.*field);
        return v;
    };
    std::vector<double> overFloor;
    for (const Run& r : all)
        if (r.splash >= 0 && r.window >= 0) overFloor.push_back(r.splash - r.window);
    std::vector<double> overMain;
    for (const Run& r : all)
        if (r.splash >= 0 && r.main >= 0) overMain.push_back(r.splash - r.main);
    std::vector<double> toSelection;
    for (const Run& r : all)
        if (r.due >= 0 && r.splash >= 0) toSelection.push_back(r.due - 5000 - r.splash);

    std::printf("  from the process's start (exec) unless said:\n");
    line("bare Qt window painted (floor)", column(&Run::window));
    line("main() entered (libraries loaded and relocated)", column(&Run::main));
    line("event loop running", column(&Run::loop));
    line("core start-up done (services, data folder, box)", column(&Run::core));
    line("window set up, splash made", column(&Run::root));
    line("splash painted", column(&Run::splash));
    line("splash painted, from main()", overMain, "budget 150 ms", 150);
    line("splash painted, over the bare window", overFloor, "budget 150 ms", 150);
    line("splash -> start-up selection (portal, box), less 5 s", toSelection);
    line("fixed 5 s wait over (home due)", column(&Run::due));
    line("home due -> home painted", column(&Run::home));
    line("home due -> home painted with its latest items", column(&Run::latest), "budget 1000 ms", 1000);
    line("Movies clicked -> movies grid painted", column(&Run::grid), "budget 250 ms", 250);
    return 0;
}
