// bench_m3u: parse a generated 100 000-entry M3U (live, movies and series
// mixed, some non-ASCII names) and compare with the npm parsers that peers
// use, on the same file in the same run.

#include "bench_util.h"
#include "repositories/m3u_parser.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <random>

namespace {
constexpr int kEntries = 100000;
constexpr int kRuns = 7;

std::string generate() {
    std::mt19937 rng(42);
    const char* words[] = {"Golden", "Silent", "River", "Harbour", "Night", "City", "Storm", "Crimson", "Wild",
                           "Electric", "Ocean", "Mountain", "Ağaç", "Żółw", "Café", "Ночь", "東京", "Ünlü"};
    const char* groups[] = {"News", "Sports", "Movies | Action", "Movies | Drama", "Kids", "Séries Françaises",
                            "Documentaries", "Music", "Türkçe", "Adult"};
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
        out += "#EXTINF:-1 tvg-id=\"id" + std::to_string(i) + "\" tvg-name=\"" + name +
               "\" tvg-logo=\"http://img.example.com/logos/" + std::to_string(i) + ".png\" group-title=\"" + group +
               "\"," + name + "\n" + address + "\n";
    }
    return out;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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

    std::vector<double> ours;
    M3uCatalogue last;
    for (int r = 0; r < kRuns; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        M3uCatalogue c = M3uParser::parse(text);
        ours.push_back(bench::msSince(t0));
        if (r == kRuns - 1) last = std::move(c);
    }
    qsizetype episodes = 0;
    for (const auto& s : last.series) episodes += s->episods ? s->episods->size() : 0;
    std::printf("  ours: %lld channels, %lld movies, %lld series (%lld episodes)\n", (long long)last.channels.size(),
                (long long)last.movies.size(), (long long)last.series.size(), (long long)episodes);
    const bench::Stats our = bench::stats(ours);
    bench::report("parseM3U (text to catalogue)", our);

    const QJsonObject peers = bench::runPeers(QStringLiteral("m3u"), file, kRuns);
    if (peers.isEmpty()) {
        std::printf("  npm peers not available (run npm ci in bench/)\n");
        return 1;
    }
    const bench::Stats gen = bench::stats(peers.value(QStringLiteral("m3u_parser_generator_ms")).toArray());
    const bench::Stats iptv = bench::stats(peers.value(QStringLiteral("iptv_playlist_parser_ms")).toArray());
    bench::report("m3u-parser-generator (node)", gen);
    bench::report("iptv-playlist-parser (node)", iptv);
    const double r1 = gen.median / our.median, r2 = iptv.median / our.median;
    std::printf("  ratio vs m3u-parser-generator: %.1fx (budget >= 3x) %s\n", r1, r1 >= 3 ? "OK" : "MISSED");
    std::printf("  ratio vs iptv-playlist-parser: %.1fx (budget >= 10x) %s\n", r2, r2 >= 10 ? "OK" : "MISSED");
    std::printf("  peak memory: ours %ld MB, node %d MB\n", bench::peakRssMb(),
                peers.value(QStringLiteral("max_rss_mb")).toInt());
    return 0;
}
