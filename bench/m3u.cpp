// bench_m3u: parse a generated 100 000-entry M3U (live, movies and series
// mixed, some non-ASCII names) and compare with the npm parsers that peers
// use, on the same file in the same run, with a plain memchr scan of the text
// as the floor. Then two hostile shapes: 40 000 entries of one show
// alternating two seasons (a season list as long as the playlist), and a
// 110 MB playlist of one million distinct series (peak memory against the
// size of the text).

#include "bench_util.h"
#include "repositories/m3u_parser.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <ctime>
#include <random>

namespace {
constexpr int kEntries = 100000;
constexpr int kRuns = 7;

// rich: every entry as providers who check their players write it, with
// stream headers, a channel number and catch-up attributes.
std::string generate(bool rich = false) {
    std::mt19937 rng(42);
    const char* words[] = {"Golden",   "Silent", "River",    "Harbour", "Night", "City", "Storm", "Crimson", "Wild",
                           "Electric", "Ocean",  "Mountain", "Ağaç",    "Żółw",  "Café", "Ночь",  "東京",    "Ünlü"};
    const char* groups[] = {"News",          "Sports", "Movies | Action", "Movies | Drama", "Kids", "Séries Françaises",
                            "Documentaries", "Music",  "Türkçe",          "Adult"};
    auto word = [&] { return std::string(words[rng() % std::size(words)]); };
    std::string out = "#EXTM3U x-tvg-url=\"http://epg.example/guide.xml\"\n";
    out.reserve(size_t(kEntries) * 250);
    int show = 0, season = 1, episode = 0;
    for (int i = 0; i < kEntries; ++i) {
        const int kind = int(rng() % 10); // 0-2 live, 3-6 movie, 7-9 series
        std::string name, address, group = groups[rng() % std::size(groups)];
        if (kind <= 2) {
            name = word() + " " + word() + " HD";
            address = "http://line.example.com:8080/live/user123/pass456/" + std::to_string(100000 + i) + ".ts";
        } else if (kind <= 6) {
            name = word() + " " + word() + " (" + std::to_string(1970 + int(rng() % 55)) + ")";
            address = "http://line.example.com:8080/movie/user123/pass456/" + std::to_string(200000 + i) + ".mkv";
        } else {
            if (++episode > 8) {
                episode = 1;
                if (++season > 3) {
                    season = 1;
                    ++show;
                }
            }
            char mark[16];
            std::snprintf(mark, sizeof mark, "S%02dE%02d", season, episode);
            name = "Show " + std::to_string(show) + " " + mark;
            address = "http://line.example.com:8080/series/user123/pass456/" + std::to_string(300000 + i) + ".mp4";
        }
        if (!rich) {
            out += "#EXTINF:-1 tvg-id=\"id" + std::to_string(i) + "\" tvg-name=\"" + name +
                   "\" tvg-logo=\"http://img.example.com/logos/" + std::to_string(i) + ".png\" group-title=\"" +
                   group + "\"," + name + "\n" + address + "\n";
            continue;
        }
        out += "#EXTINF:-1 tvg-id=\"id" + std::to_string(i) + "\" tvg-chno=\"" + std::to_string(i + 1) +
               "\" tvg-name=\"" + name + "\" tvg-logo=\"http://img.example.com/logos/" + std::to_string(i) +
               ".png\" tvg-shift=\"+1\" user-agent=\"Mozilla/5.0 (SMART-TV; Linux; Tizen 6.0) AppleWebKit/537.36\" "
               "catchup=\"default\" catchup-days=\"7\" catchup-source=\"http://archive.example.com/" +
               std::to_string(i) + "/{utc}-{duration}.ts?token=abc\" group-title=\"" + group + "\"," + name + "\n" +
               "#EXTVLCOPT:http-referrer=http://portal.example.com/player\n" + address + "\n";
    }
    return out;
}

// Entries written as loosely as real playlists are: any duration, no
// attributes, only the display name.
std::string plainEntries(int entries) {
    std::string out = "#EXTM3U\n";
    out.reserve(size_t(entries) * 48);
    for (int i = 0; i < entries; ++i) {
        char line[200];
        std::snprintf(line, sizeof line, "#EXTINF:0,Channel %d\nhttp://line.example.com/live/%d.ts\n", i, i);
        out += line;
    }
    return out;
}

// One show whose episodes alternate between two seasons.
std::string alternatingSeasons(int entries) {
    std::string out = "#EXTM3U\n";
    for (int i = 0; i < entries; ++i) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "#EXTINF:-1 tvg-name=\"Long Show S%02dE%02d\" group-title=\"Drama\",Long Show\n"
                      "http://line.example.com/series/u/p/%d.mp4\n",
                      1 + i % 2, 1 + (i / 2) % 99, 300000 + i);
        out += line;
    }
    return out;
}

// A million series of one episode each: as many series records as entries.
std::string distinctSeries(int entries) {
    std::string out = "#EXTM3U\n";
    out.reserve(size_t(entries) * 96);
    for (int i = 0; i < entries; ++i) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "#EXTINF:-1 tvg-name=\"Series %07d S01E01\" group-title=\"G%d\",x\n"
                      "http://line.example.com/series/u/p/%d.mp4\n",
                      i, i % 40, i);
        out += line;
    }
    return out;
}

// The lines of the text, found with memchr: no parser reads it faster.
size_t memchrLines(const std::string& text) {
    size_t lines = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (const void* nl = std::memchr(p, '\n', size_t(end - p))) {
        ++lines;
        p = static_cast<const char*>(nl) + 1;
    }
    return lines;
}

// Parses once and reports the parse's own peak memory against the text.
void peakOfOneParse(const char* what, const std::string& text) {
    const long before = bench::rssMb();
    bench::resetPeakRss();
    const auto t0 = std::chrono::steady_clock::now();
    {
        const M3uCatalogue c = M3uParser::parse(text);
        std::printf("  %s: %.1f MB, %lld series, parsed in %.0f ms\n", what, double(text.size()) / 1e6,
                    (long long)c.series.size(), bench::msSince(t0));
    }
    const double peak = double(bench::peakRssMb() - before);
    std::printf("    peak memory of the parse: %.0f MB = %.1fx the text (budget: a small multiple, "
                "<= 16x) %s\n",
                peak, peak * 1048576 / double(text.size()),
                peak * 1048576 <= 16.0 * double(text.size()) ? "OK" : "MISSED");
}
// Our parse against the memchr floor on the same text, both in CPU time;
// returns our median CPU time.
double againstFloor(const char* what, const std::string& t) {
    std::vector<double> cpu, wall, floorWall, floorCpu;
    size_t n = 0, lines = 0;
    for (int r = 0; r < kRuns; ++r) {
        const double c0 = bench::threadCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        const M3uCatalogue c = M3uParser::parse(t);
        wall.push_back(bench::msSince(t0));
        cpu.push_back(bench::threadCpuMs() - c0);
        n = size_t(c.channels.size() + c.movies.size()) + size_t(c.series.size());
        const double fc = bench::threadCpuMs();
        const auto f0 = std::chrono::steady_clock::now();
        lines = memchrLines(t); // printed below, so the scan is not left out
        floorWall.push_back(bench::msSince(f0));
        floorCpu.push_back(bench::threadCpuMs() - fc);
    }
    std::printf("  %s: %.1f MB, %zu lines, %zu records\n", what, double(t.size()) / 1e6, lines, n);
    bench::report("parseM3U", bench::stats(wall));
    bench::report("parseM3U, CPU time", bench::stats(cpu));
    bench::report("memchr scan (floor)", bench::stats(floorWall));
    const double ratio = bench::stats(cpu).median / bench::stats(floorCpu).median;
    std::printf("  parse vs the memchr floor, CPU time: %.1fx (budget <= 5x) %s; wall clock %.1fx\n", ratio,
                ratio <= 5 ? "OK" : "MISSED", bench::stats(wall).median / bench::stats(floorWall).median);
    return bench::stats(cpu).median;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // --profile plain|rich|million [RUNS]: that text parsed RUNS times (40),
    // nothing else (for perf record, or valgrind --tool=callgrind with a few).
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--profile")); at >= 0) {
        const QString which = args.value(at + 1);
        const std::string t = which == QLatin1String("rich")      ? generate(true)
                              : which == QLatin1String("million") ? plainEntries(1000000)
                                                                  : generate();
        size_t n = 0;
        const int runs = args.value(at + 2, QStringLiteral("40")).toInt();
        for (int r = 0; r < runs; ++r)
            n += size_t(M3uParser::parse(t).channels.size());
        std::printf("%zu channels\n", n);
        return 0;
    }
    // --floors: only our parse against the floor, for the three texts.
    if (args.contains(QStringLiteral("--floors"))) {
        againstFloor("plain entries", generate());
        againstFloor("headers and catch-up on every entry", generate(true));
        againstFloor("one million \"#EXTINF:0\" entries", plainEntries(1000000));
        return 0;
    }
    std::printf("bench_m3u: %d entries\n", kEntries);
    const std::string text = generate();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.m3u"));
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(text.data(), qint64(text.size()));
    }
    std::printf("  playlist: %.1f MB\n", double(text.size()) / 1e6);

    std::vector<double> ours, oursCpu;
    M3uCatalogue last;
    const long rssBefore = bench::rssMb();
    bench::resetPeakRss();
    for (int r = 0; r < kRuns; ++r) {
        const double c0 = bench::threadCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        M3uCatalogue c = M3uParser::parse(text);
        ours.push_back(bench::msSince(t0));
        oursCpu.push_back(bench::threadCpuMs() - c0);
        if (r == kRuns - 1) last = std::move(c);
    }
    qsizetype episodes = 0;
    for (const auto& s : last.series)
        episodes += s->m3uSeasons ? s->m3uSeasons->episods.size() : 0;
    std::printf("  ours: %lld channels, %lld movies, %lld series (%lld episodes)\n", (long long)last.channels.size(),
                (long long)last.movies.size(), (long long)last.series.size(), (long long)episodes);
    const bench::Stats our = bench::stats(ours);
    // Our peak: the parse above the process before it (two catalogues at once
    // at most: the one kept and the one being built).
    const long ourPeak = bench::peakRssMb() - rssBefore;
    bench::report("parseM3U (text to catalogue)", our, ourPeak);
    std::vector<double> floors, floorsCpu;
    size_t lines = 0;
    for (int r = 0; r < kRuns; ++r) {
        const double c0 = bench::threadCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        lines = memchrLines(text);
        floors.push_back(bench::msSince(t0));
        floorsCpu.push_back(bench::threadCpuMs() - c0);
    }
    const bench::Stats floor = bench::stats(floors);
    std::printf("  floor: %zu lines\n", lines);
    bench::report("memchr scan of the same text (floor)", floor, 0);

    const QJsonObject peers = bench::runPeers(QStringLiteral("m3u"), file, kRuns);
    if (peers.isEmpty()) {
        std::printf("  npm peers not available (run npm ci in bench/)\n");
        return 1;
    }
    const bench::Stats gen = bench::stats(peers.value(QStringLiteral("m3u_parser_generator_ms")).toArray());
    const bench::Stats iptv = bench::stats(peers.value(QStringLiteral("iptv_playlist_parser_ms")).toArray());
    const long nodeMb = peers.value(QStringLiteral("max_rss_mb")).toInt();
    bench::report("m3u-parser-generator (node)", gen, nodeMb);
    bench::report("iptv-playlist-parser (node)", iptv, nodeMb);
    // The machine is shared: CPU time per run is the steadier measure; the
    // budget is checked on it, with the wall-clock ratios beside.
    const bench::Stats ourCpu = bench::stats(oursCpu);
    const bench::Stats genCpu = bench::stats(peers.value(QStringLiteral("m3u_parser_generator_cpu_ms")).toArray());
    const bench::Stats iptvCpu = bench::stats(peers.value(QStringLiteral("iptv_playlist_parser_cpu_ms")).toArray());
    bench::report("parseM3U, CPU time", ourCpu, ourPeak);
    bench::report("m3u-parser-generator (node), CPU time", genCpu, nodeMb);
    bench::report("iptv-playlist-parser (node), CPU time", iptvCpu, nodeMb);
    std::printf("  wall-clock ratios: %.1fx and %.1fx\n", gen.median / our.median, iptv.median / our.median);
    const double r1 = genCpu.median / ourCpu.median, r2 = iptvCpu.median / ourCpu.median;
    std::printf("  ratio vs m3u-parser-generator: %.1fx (budget >= 10x) %s\n", r1, r1 >= 10 ? "OK" : "MISSED");
    std::printf("  ratio vs iptv-playlist-parser: %.1fx (budget >= 20x) %s\n", r2, r2 >= 20 ? "OK" : "MISSED");
    // Against the floor in CPU time too: a parse descheduled on a busy
    // machine is not slower (the wall-clock ratio is printed beside).
    const double vsFloor = ourCpu.median / bench::stats(floorsCpu).median;
    std::printf("  parse vs the memchr floor, CPU time: %.1fx (budget <= 5x) %s; wall clock %.1fx\n", vsFloor,
                vsFloor <= 5 ? "OK" : "MISSED", our.median / floor.median);
    std::printf("  peak memory: ours %ld MB (the parses), node %ld MB (its whole process, both peers)\n", ourPeak,
                nodeMb);

    // The same comparison for the same entries with headers and catch-up
    // on every one, and for a million bare "#EXTINF:0" entries.
    const std::string rich = generate(true);
    const double richCpu = againstFloor("headers and catch-up on every entry", rich);
    // The peers on the same text (they read the headers and catch-up too).
    const QString richFile = dir.filePath(QStringLiteral("rich.m3u"));
    {
        QFile f(richFile);
        f.open(QIODevice::WriteOnly);
        f.write(rich.data(), qint64(rich.size()));
    }
    const QJsonObject richPeers = bench::runPeers(QStringLiteral("m3u"), richFile, kRuns);
    const bench::Stats richGen =
        bench::stats(richPeers.value(QStringLiteral("m3u_parser_generator_cpu_ms")).toArray());
    const bench::Stats richIptv =
        bench::stats(richPeers.value(QStringLiteral("iptv_playlist_parser_cpu_ms")).toArray());
    bench::report("m3u-parser-generator (node), CPU time", richGen, nodeMb);
    bench::report("iptv-playlist-parser (node), CPU time", richIptv, nodeMb);
    const double r3 = richGen.median / richCpu, r4 = richIptv.median / richCpu;
    std::printf("  with headers and catch-up, against the peers on the same text: %.1fx (budget >= 10x) %s, %.1fx "
                "(budget >= 20x) %s\n",
                r3, r3 >= 10 ? "OK" : "MISSED", r4, r4 >= 20 ? "OK" : "MISSED");
    againstFloor("one million \"#EXTINF:0\" entries", plainEntries(1000000));

    const std::string alternating = alternatingSeasons(40000);
    std::vector<double> alt;
    for (int r = 0; r < kRuns; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        const M3uCatalogue c = M3uParser::parse(alternating);
        alt.push_back(bench::msSince(t0));
        if (r == 0)
            std::printf("  one show, 40 000 episodes alternating two seasons: %lld series, %lld seasons\n",
                        (long long)c.series.size(), (long long)c.series.first()->m3uSeasons->seasons.size());
    }
    bench::report("parseM3U, alternating seasons", bench::stats(alt));

    peakOfOneParse("one million distinct series", distinctSeries(1000000));
    return 0;
}
