// bench_xmltv: a generated XMLTV guide of 2 000 channels × 7 days × 30
// programmes a day (≈ 420 000 programmes with title, description and
// category; channels with names and icons). Our streaming reader (read +
// parse + keep, in a child process each run so its peak memory is its own)
// against @iptv/xmltv on the same file, the same file gzip-compressed, and a
// plain read + memchr scan of it as the floor. Then what the kept guide
// costs per programme for 3 days, and the longest UI-thread stall while a
// guide arrives over HTTP and is read.

#include "bench_util.h"
#include "core/http_fetch.h"
#include "guide_text.h"
#include "repositories/guide_match.h"
#include "repositories/guide_repository.h"
#include "stall_meter.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroTask>
#include <QDateTime>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <httplib.h>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
int kRuns = 5;          // bench_xmltv N: N runs each
bool kPeer = true;      // bench_xmltv --no-peer: without @iptv/xmltv (quick runs while tuning)
bool kHttpOnly = false; // bench_xmltv --http: only the guide over HTTP and the UI-thread stall

const char* verdict(bool met) { return met ? "OK" : "MISSED"; }

double loadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : 0;
}
constexpr int64_t kStart = 1797292800; // 2026-12-15 00:00 UTC

using GuideText::xmltvTime;

std::string generate(int channels, int days, int perDay) {
    std::mt19937 rng(7);
    const char* words[] = {"Golden", "Silent", "River", "Harbour", "Night", "City", "Storm", "Crimson",
                           "Wild",   "Ocean",  "Café",  "Ünlü",    "Ночь",  "東京", "News",  "Match"};
    const char* cats[] = {"News", "Sports", "Movie", "Series", "Kids", "Documentary", "Music"};
    auto word = [&] { return std::string(words[rng() % std::size(words)]); };
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv generator-info-name=\"bench\">\n";
    for (int c = 0; c < channels; ++c)
        out += "  <channel id=\"ch" + std::to_string(c) + ".bench\">\n    <display-name>" + word() + " " + word() +
               " " + std::to_string(c) + "</display-name>\n    <icon src=\"http://img.example.com/logos/" +
               std::to_string(c) + ".png\" />\n  </channel>\n";
    const int64_t slot = 86400 / perDay;
    for (int c = 0; c < channels; ++c) {
        for (int64_t k = 0; k < int64_t(days) * perDay; ++k) {
            const int64_t s = kStart + k * slot;
            out += "  <programme start=\"" + xmltvTime(s) + "\" stop=\"" + xmltvTime(s + slot) + "\" channel=\"ch" +
                   std::to_string(c) + ".bench\">\n    <title lang=\"en\">" + word() + " " + word() + " &amp; " +
                   word() + "</title>\n    <desc lang=\"en\">" + word() + " " + word() + " " + word() +
                   ": an episode in which " + word() + " meets " + word() + " by the " + word() +
                   " once more, and nothing is quite as it seemed the week before. " + word() + " " + word() + " " +
                   word() + ".</desc>\n    <category lang=\"en\">" + cats[rng() % std::size(cats)] +
                   "</category>\n  </programme>\n";
        }
    }
    out += "</tv>\n";
    return out;
}

bool writeFile(const QString& path, const std::string& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.data(), qint64(text.size())) == qint64(text.size());
}

using GuideText::gzip;

struct Run {
    double wallMs = 0, cpuMs = 0;
    long peakMb = 0;
    size_t kept = 0;
};

// One read in a child process: its wall and CPU time and its own peak memory.
template <typename Work> Run inChild(Work work) {
    int pipefd[2];
    if (pipe(pipefd) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipefd[0]);
        const auto t0 = std::chrono::steady_clock::now();
        const size_t kept = work();
        Run r;
        r.wallMs = bench::msSince(t0);
        r.kept = kept;
        (void)!write(pipefd[1], &r, sizeof r);
        _exit(0);
    }
    close(pipefd[1]);
    Run r;
    (void)!read(pipefd[0], &r, sizeof r);
    close(pipefd[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
              double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    r.peakMb = usage.ru_maxrss / 1024;
    return r;
}

void reportRuns(const char* what, const std::vector<Run>& runs) {
    std::vector<double> wall, cpu;
    long peak = 0;
    for (const Run& r : runs) {
        wall.push_back(r.wallMs);
        cpu.push_back(r.cpuMs);
        peak = std::max(peak, r.peakMb);
    }
    bench::report(what, bench::stats(wall), peak);
    const auto c = bench::stats(cpu);
    std::printf("  %-44s cpu median %5.1f ms   kept %zu programmes\n", "", c.median, runs.front().kept);
}

size_t memchrScan(const QString& path) {
    const int fd = open(path.toLocal8Bit().constData(), O_RDONLY);
    std::vector<char> buf(1 << 20);
    size_t n = 0;
    for (;;) {
        const ssize_t got = read(fd, buf.data(), buf.size());
        if (got <= 0) break;
        const char* p = buf.data();
        const char* end = p + got;
        while ((p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p))))) {
            ++n;
            ++p;
        }
    }
    close(fd);
    return n;
}

// The UI thread's own work between two ticks of a 5 ms timer, in CPU time
// of the thread: what our code holds the thread for, whether or not the
// machine lets it run (a wall-clock gap also counts the time other programs
// had the processor).
struct WorkMeter {
    QTimer timer;
    double last = 0, worst = 0;
    static double threadCpuMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
    WorkMeter() {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const double now = threadCpuMs();
            worst = std::max(worst, now - last);
            last = now;
        });
    }
    void start() {
        last = threadCpuMs();
        worst = 0;
        timer.start();
    }
    double stop() {
        timer.stop();
        return std::max(worst, threadCpuMs() - last);
    }
};

// Both meters over an idle event loop while another thread of the process
// keeps a processor busy (as the guide reader does): the floor of the
// wall-clock figure on this machine at this load.
void idleFloor(int ms, qint64* wall, double* work) {
    std::atomic<bool> done{false};
    std::thread busy([&] {
        volatile uint64_t x = 0;
        while (!done.load(std::memory_order_relaxed))
            x = x + 1;
    });
    bench::StallMeter stall;
    WorkMeter meter;
    stall.start();
    meter.start();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    *wall = stall.stop();
    *work = meter.stop();
    done = true;
    busy.join();
}

QCoro::Task<void> overHttp(QNetworkAccessManager* httpIn, QString url, int64_t now, bench::StallMeter* stall,
                           WorkMeter* meter, double* ms, size_t* kept, qint64* worst, double* worstWork) {
    QNetworkAccessManager& http = *httpIn;
    // The playlist's channels, there before the guide is asked for.
    ChannelList channels;
    for (int c = 0; c < 2000; ++c) {
        auto ch = std::make_shared<ChannelModel>(RecordText(QString::number(c)), RecordText(QString()), RecordText(),
                                                 RecordText(), RecordText(), RecordText("1"), RecordText("http://x"),
                                                 false, false);
        auto x = std::make_shared<ChannelExtras>();
        x->tvgId = QStringLiteral("ch%1.bench").arg(c);
        ch->extras = x;
        channels.append(ch);
    }
    const auto t0 = std::chrono::steady_clock::now();
    stall->start();
    meter->start();
    const GuideWanted all;
    QCoro::Task<KeptGuidePtr> reading = GuideRepository::read(&http, url, all, GuideRepository::window(now));
    KeptGuidePtr g = co_await reading;
    // Matching and one channel's programmes, as the player does next.
    QFuture<MatchedGuidePtr> job = QtConcurrent::run([g, channels] { return GuideMatch::match(g, channels); });
    MatchedGuidePtr m = co_await job;
    const GuideProgrammes p = GuideRepository::programmes(*m, QStringLiteral("7"), now);
    *ms = bench::msSince(t0);
    *worst = stall->stop();
    *worstWork = meter->stop();
    *kept = g ? g->programmes.size() : 0;
    (void)p;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-peer") == 0)
            kPeer = false;
        else if (std::strcmp(argv[i], "--http") == 0)
            kHttpOnly = true;
        else
            kRuns = std::max(1, std::atoi(argv[i]));
    }
    std::printf("bench_xmltv: load average at start %.2f\n", loadAverage());
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("guide.xml"));
    const QString packed = dir.filePath(QStringLiteral("guide.xml.gz"));
    {
        const std::string text = generate(2000, 7, 30);
        const std::string gz = gzip(text);
        if (!writeFile(plain, text) || !writeFile(packed, gz)) return 1;
        std::printf("bench_xmltv: 2 000 channels × 7 days × 30 a day: %.1f MB (gzip %.1f MB)\n",
                    double(text.size()) / 1048576, double(gz.size()) / 1048576);
    }
    // The whole week is inside the window of a now on its first day.
    const int64_t now = kStart + 3600;
    const XmltvLimits window = GuideRepository::window(now);

    if (!kHttpOnly) {
        std::vector<Run> floor, ours, oursGz;
        for (int i = 0; i < kRuns; ++i) {
            floor.push_back(inChild([&] { return memchrScan(plain); }));
            ours.push_back(inChild([&] { return GuideRepository::readFile(plain, {}, window)->programmes.size(); }));
            oursGz.push_back(inChild([&] { return GuideRepository::readFile(packed, {}, window)->programmes.size(); }));
        }
        reportRuns("read + memchr scan (the floor)", floor);
        reportRuns("ours, plain", ours);
        reportRuns("ours, gzip", oursGz);

        const QJsonObject peer = kPeer ? bench::runPeers(QStringLiteral("xmltv"), plain, 3) : QJsonObject();
        const double oursMs = bench::stats([&] {
                                  std::vector<double> v;
                                  for (const Run& r : ours)
                                      v.push_back(r.wallMs);
                                  return v;
                              }())
                                  .median;
        const double oursCpu = bench::stats([&] {
                                   std::vector<double> v;
                                   for (const Run& r : ours)
                                       v.push_back(r.cpuMs);
                                   return v;
                               }())
                                   .median;
        const double gzMs = bench::stats([&] {
                                std::vector<double> v;
                                for (const Run& r : oursGz)
                                    v.push_back(r.wallMs);
                                return v;
                            }())
                                .median;
        const double floorMs = bench::stats([&] {
                                   std::vector<double> v;
                                   for (const Run& r : floor)
                                       v.push_back(r.wallMs);
                                   return v;
                               }())
                                   .median;
        long oursPeak = 0;
        for (const Run& r : ours)
            oursPeak = std::max(oursPeak, r.peakMb);
        if (!peer.isEmpty()) {
            const auto p = bench::stats(peer.value(QStringLiteral("xmltv_ms")).toArray());
            const auto pc = bench::stats(peer.value(QStringLiteral("xmltv_cpu_ms")).toArray());
            const long peerPeak = peer.value(QStringLiteral("max_rss_mb")).toInt();
            bench::report("@iptv/xmltv 1.0.1 (node, whole process)", p, peerPeak);
            std::printf("  %-44s cpu median %5.1f ms   %d programmes\n", "", pc.median,
                        peer.value(QStringLiteral("items")).toInt());
            // CPU time decides: on a shared machine the wall clock also counts other programs.
            const double cpuRatio = pc.median / oursCpu;
            std::printf("  speed: %.1fx faster (wall), %.1fx (cpu)   budget >= 20x (cpu)   %s\n", p.median / oursMs,
                        cpuRatio, verdict(cpuRatio >= 20));
            const double memRatio = double(peerPeak) / double(std::max(oursPeak, 1L));
            std::printf("  memory: ours %ld MB = 1/%.1f of its %ld MB   budget <= 1/10   %s\n", oursPeak, memRatio,
                        peerPeak, verdict(memRatio >= 10));
        } else {
            std::printf("  (@iptv/xmltv not run: %s)\n", kPeer ? "node or bench/node_modules missing" : "--no-peer");
        }
        std::printf("  gzip / plain: %.2f   budget <= 1.5   %s;   ours / floor: %.1f\n", gzMs / oursMs,
                    verdict(gzMs / oursMs <= 1.5), oursMs / floorMs);

        // What the kept guide costs: 2 000 channels × 3 days.
        {
            const QString three = dir.filePath(QStringLiteral("three.xml"));
            if (!writeFile(three, generate(2000, 3, 30))) return 1;
            const KeptGuidePtr g = GuideRepository::readFile(three, {}, window);
            const size_t bytes = g->bytes();
            std::printf("  kept guide, 2 000 channels × 3 days: %zu programmes, %.1f MB, %.0f bytes per programme "
                        "(%zu of them the fixed part)\n",
                        g->programmes.size(), double(bytes) / 1048576, double(bytes) / double(g->programmes.size()),
                        sizeof(KeptProgramme));
        }
    }

    // The UI thread while the 125 MB guide arrives over HTTP and is read.
    {
        // The files go as they are, in pieces, as a file server sends them
        // (httplib's own file route would compress a whole body before its
        // first byte).
        httplib::Server server;
        const std::string root = dir.path().toStdString();
        server.Get(R"(/(guide\.xml(\.gz)?))", [&root](const httplib::Request& req, httplib::Response& res) {
            auto file = std::make_shared<std::ifstream>(root + "/" + req.matches[1].str(), std::ios::binary);
            file->seekg(0, std::ios::end);
            const size_t size = size_t(file->tellg());
            res.set_content_provider(size, "application/octet-stream",
                                     [file](size_t at, size_t length, httplib::DataSink& sink) {
                                         std::vector<char> piece(std::min<size_t>(length, 1 << 16));
                                         file->seekg(std::streamoff(at));
                                         file->read(piece.data(), std::streamsize(piece.size()));
                                         return sink.write(piece.data(), size_t(file->gcount()));
                                     });
        });
        const int port = server.bind_to_any_port("127.0.0.1");
        std::thread serving([&] { server.listen_after_bind(); });
        // The player's network access is warm when a guide loads: a first
        // request here sets it up before the meter runs.
        QNetworkAccessManager http;
        {
            FetchLimits small;
            QCoro::waitFor(
                httpFetch(&http, QUrl(QStringLiteral("http://127.0.0.1:%1/none").arg(port)), std::nullopt, small));
        }
        bench::StallMeter stall;
        WorkMeter meter;
        double ms = 0, worstWork = 0;
        size_t kept = 0;
        qint64 worst = 0;
        for (const char* name : {"guide.xml", "guide.xml.gz"}) {
            const QString url = QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(QLatin1String(name));
            QCoro::waitFor(overHttp(&http, url, now, &stall, &meter, &ms, &kept, &worst, &worstWork));
            std::printf("  over HTTP (%s): %.0f ms, %zu kept\n", name, ms, kept);
            std::printf("    longest UI-thread stall %lld ms (wall clock)   budget <= 16 ms   %s\n",
                        static_cast<long long>(worst), verdict(worst <= 16 && kept > 0));
            std::printf("    longest UI-thread work between two frames %.1f ms (thread CPU)   budget <= 16 ms   %s\n",
                        worstWork, verdict(worstWork <= 16 && kept > 0));
        }
        qint64 floorWall = 0;
        double floorWork = 0;
        idleFloor(3000, &floorWall, &floorWork);
        std::printf("    the meters' floor: an idle event loop beside a busy thread for 3 s: %lld ms wall, %.1f ms "
                    "work\n",
                    static_cast<long long>(floorWall), floorWork);
        server.stop();
        serving.join();
    }
    std::printf("bench_xmltv: load average at end %.2f\n", loadAverage());
    return 0;
}
