// bench_catalogue: a demo panel in-process with 150 000 movies, 30 000 series
// and 20 000 channels. Times LoadContents from the request to LOADED (empty
// cache, then from the cache), the UI thread's longest stall meanwhile, peak
// memory, and our parse + records of the movie list against Node's bare
// JSON.parse of the same text.
//
// The memory of a load is measured in a child process (this program run with
// --child), the way the player holds it, without the panel in the process:
// the catalogue loaded from the panel, then a start that selects the
// playlist (its data box padded to 100 MB) and loads from its cache.

#include "bench_util.h"
#include "blocs/content/content_bloc.h"
#include "core/app_values.h"
#include "core/service_registry.h"
#include "dev_server.h"
#include "records/record_blocks.h"
#include "records/record_text.h"
#include "repositories/content_repository.h"
#include "repositories/start_up.h"
#include "repositories/storage_repository.h"
#include "repositories/xtream_list_parser.h"
#include "stall_meter.h"
#include "storage/box.h"
#include "storage/box_store.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <algorithm>
#include <cstring>
#include <ctime>

namespace {
constexpr int kRuns = 3;
constexpr int kParseRuns = 5;

QCoro::Task<QByteArray> fetch(QString url) {
    QNetworkAccessManager nam;
    QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(url)));
    co_await reply;
    QByteArray body = reply->readAll();
    delete reply;
    co_return body;
}

void clearCache(StorageRepository& storage) {
    storage.saveCoreData(QString::fromLatin1(ContentRepository::updateDateKey), QString());
    for (const char* key : {"saved-movie-categories", "saved-movies", "saved-series-categories", "saved-series",
                            "saved-channel-categories", "saved-channels"})
        storage.saveStringData(QString::fromLatin1(key), QString());
}

// Child: one step of a player's life against the panel at apiUrl, with its
// data in dir. Prints one line of figures.
//   panel:  LoadContents with an empty cache; "rss-before rss-after peak stall ms" (MB, ms)
//   select: the playlist "b" (a 100 MB data box) selected while "a" is open,
//           then LoadContents from its cache; "rss-before rss-after peak
//           select-stall select-ms load-stall load-ms"
int child(const QString& mode, const QString& apiUrl, const QString& dir) {
    QCoro::waitFor(setUpServices());
    localDataPath = dir;
    BoxStore::init(localDataPath);
    SelectedPlaylist panel;
    panel.xtreamApiUrl = apiUrl;
    locator<ContentRepository>().useSelection(panel);
    auto& storage = locator<StorageRepository>();
    const QString current = mode == QLatin1String("select") ? QStringLiteral("a") : QStringLiteral("b");
    if (!QCoro::waitFor(storage.initCoreStorage()) || !QCoro::waitFor(storage.initDataStroage(current))) return 1;
    ContentBloc bloc;
    bench::StallMeter stall;
    const long before = bench::rssMb();
    qint64 selectStall = 0;
    double selectMs = 0;
    if (mode == QLatin1String("select")) {
        stall.start();
        const auto t0 = std::chrono::steady_clock::now();
        if (!QCoro::waitFor(storage.initDataStroage(QStringLiteral("b")))) return 1;
        selectMs = bench::msSince(t0);
        selectStall = stall.stop();
    }
    stall.start();
    const auto t0 = std::chrono::steady_clock::now();
    QCoro::waitFor(bloc.add(LoadContents{}));
    const double loadMs = bench::msSince(t0);
    const qint64 loadStall = stall.stop();
    if (bloc.state().movies.size() != 150000) return 2;
    BoxStore::flushAll();
    if (mode == QLatin1String("select"))
        std::printf("%ld %ld %ld %lld %.1f %lld %.1f\n", before, bench::rssMb(), bench::peakRssMb(),
                    (long long)selectStall, selectMs, (long long)loadStall, loadMs);
    else
        std::printf("%ld %ld %ld %lld %.1f\n", before, bench::rssMb(), bench::peakRssMb(), (long long)loadStall,
                    loadMs);
    BoxStore::closeAll();
    return 0;
}

std::vector<double> runChild(const QString& mode, const QString& apiUrl, const QString& dir) {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode, apiUrl, dir});
    p.waitForFinished(-1);
    std::vector<double> out;
    for (const QByteArray& n : p.readAllStandardOutput().trimmed().split(' '))
        if (!n.isEmpty()) out.push_back(n.toDouble());
    if (p.exitCode() != 0) std::fprintf(stderr, "child %s failed (%d)\n", qPrintable(mode), p.exitCode());
    return out;
}

// Pads the data box of playlist id in dir to at least bytes, with a key the
// player never reads: a data box as big as a large provider's.
void padBox(const QString& dir, const QString& id, qint64 bytes) {
    const QString file = dir + QLatin1Char('/') + StorageRepository::setBoxName(id) + QStringLiteral(".ilobox");
    const qint64 size = QFileInfo(file).size();
    if (size >= bytes) return;
    Box* box = BoxStore::openBoxIn(dir, StorageRepository::setBoxName(id));
    if (!box) return;
    box->putUtf8(QStringLiteral("bench-padding"), QByteArray(qsizetype(bytes - size), 'x'));
    box->flush();
    BoxStore::closeBox(box);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--child")) return child(args[2], args[3], args[4]);
    QTemporaryDir dir;
    QCoro::waitFor(setUpServices());
    localDataPath = dir.filePath(QStringLiteral("localData"));
    QDir().mkpath(localDataPath);
    BoxStore::init(localDataPath);
    auto& storage = locator<StorageRepository>();
    if (!QCoro::waitFor(storage.initCoreStorage()) || !QCoro::waitFor(storage.initDataStroage(QStringLiteral("b"))))
        return 1;

    DevServerOptions options;
    options.dataDir = dir.filePath(QStringLiteral("server"));
    options.movies = 150000;
    options.series = 30000;
    options.channels = 20000;
    auto t0 = std::chrono::steady_clock::now();
    DevServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "cannot start the demo panel: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    std::printf("bench_catalogue: 150000 movies, 30000 series, 20000 channels (panel ready in %.0f ms)\n",
                bench::msSince(t0));
    const QString xtreamApiUrl = server.panelUrl() + QStringLiteral("/player_api.php?username=") +
                                 server.demoUser() + QStringLiteral("&password=") + server.demoPassword();

    // Our parse + records of the movie list against Node's bare JSON.parse.
    const QByteArray movies = QCoro::waitFor(fetch(xtreamApiUrl + QStringLiteral("&action=get_vod_streams")));
    const QString moviesFile = dir.filePath(QStringLiteral("get_vod_streams.json"));
    {
        QFile f(moviesFile);
        f.open(QIODevice::WriteOnly);
        f.write(movies);
    }
    std::printf("  get_vod_streams: %.1f MB\n", double(movies.size()) / 1e6);
    // --profile [RUNS]: the parse + records alone, many times (for perf record).
    if (const qsizetype at = args.indexOf(QStringLiteral("--profile")); at >= 0) {
        const int runs = at + 1 < args.size() ? std::max(1, args[at + 1].toInt()) : 20;
        for (int r = 0; r < runs; ++r)
            ContentRepository::contentsFromJson(std::string_view(movies.constData(), size_t(movies.size())),
                                                ContentsType::movie);
        return 0;
    }
    std::vector<double> parse, parseCpu, floors, floorsCpu, perElementCpu;
    qsizetype built = 0;
    const XtreamListParser::Keys movieKeys{ContentsType::movie, "stream_id", "stream_icon", "trailer"};
    // The parse's own peak: from just before it to its highest point.
    const long rssBeforeParse = bench::rssMb();
    bench::resetPeakRss();
    long parsePeak = 0;
    size_t elements = 0;
    bool scanned = false;
    for (int r = 0; r < kParseRuns; ++r) {
        // The floor: one memchr pass over the whole text, a single call for
        // a byte the text does not hold.
        double cpu0 = bench::threadCpuMs();
        t0 = std::chrono::steady_clock::now();
        scanned = std::memchr(movies.constData(), '\0', size_t(movies.size())) == nullptr;
        floors.push_back(bench::msSince(t0));
        floorsCpu.push_back(bench::threadCpuMs() - cpu0);
        // For comparison: the same pass as a call per element.
        cpu0 = bench::threadCpuMs();
        elements = 0;
        for (const char *p = movies.constData(), *end = p + movies.size();;) {
            const void* brace = std::memchr(p, '{', size_t(end - p));
            if (!brace) break;
            ++elements;
            p = static_cast<const char*>(brace) + 1;
        }
        perElementCpu.push_back(bench::threadCpuMs() - cpu0);
        cpu0 = bench::threadCpuMs();
        t0 = std::chrono::steady_clock::now();
        ContentList list = XtreamListParser::parse(std::string_view(movies.constData(), size_t(movies.size())),
                                                   movieKeys, {}, {}, {});
        parse.push_back(bench::msSince(t0));
        parseCpu.push_back(bench::threadCpuMs() - cpu0);
        built = list.size();
        if (r == 0) parsePeak = bench::peakRssMb() - rssBeforeParse;
    }
    std::printf("  records built: %lld (%zu braces found by the memchr calls; whole text scanned: %s)\n",
                (long long)built, elements, scanned ? "yes" : "no");
    {
        // What one movie record costs: the blocks its records and texts are
        // carved from, plus its place in the list.
        const std::size_t blocks0 = RecordBlocks::liveBlocks();
        ContentList list = ContentRepository::contentsFromJson(
            std::string_view(movies.constData(), size_t(movies.size())), ContentsType::movie);
        const double blockBytes = double(RecordBlocks::liveBlocks() - blocks0) * double(RecordBlocks::blockSize);
        std::printf("  memory per movie record: %.0f B in record blocks + %zu B in the list (sizeof(ContentModel) "
                    "%zu B, sizeof(RecordText) %zu B)\n",
                    blockBytes / double(list.size()), sizeof(ContentPtr), sizeof(ContentModel), sizeof(RecordText));
    }
    {
        // What the quick reader buys: the same list read by the full parser alone.
        std::vector<double> fullCpu;
        for (int r = 0; r < kParseRuns; ++r) {
            const double cpu0 = bench::threadCpuMs();
            const ContentList list =
                XtreamListParser::parse(std::string_view(movies.constData(), size_t(movies.size())), movieKeys, {},
                                        {}, {}, XtreamListParser::Reader::FullParserOnly);
            fullCpu.push_back(bench::threadCpuMs() - cpu0);
        }
        bench::report("for comparison: parse + records by the full parser alone (CPU)", bench::stats(fullCpu), 0);
    }
    std::vector<double> parseOnly;
    bench::resetPeakRss();
    const long rssBeforeTree = bench::rssMb();
    for (int r = 0; r < kParseRuns; ++r) {
        t0 = std::chrono::steady_clock::now();
        boost::json::monotonic_resource mr;
        boost::json::error_code ec;
        auto v = boost::json::parse(std::string_view(movies.constData(), size_t(movies.size())), ec, &mr);
        parseOnly.push_back(bench::msSince(t0));
    }
    bench::report("for comparison: a Boost.JSON tree alone", bench::stats(parseOnly),
                  bench::peakRssMb() - rssBeforeTree);
    const bench::Stats ours = bench::stats(parse), oursCpu = bench::stats(parseCpu);
    bench::report("parse + records, get_vod_streams", ours, parsePeak);
    bench::report("  the same in CPU time", oursCpu, parsePeak);

    const QJsonObject node = bench::runPeers(QStringLiteral("json"), moviesFile, kParseRuns);
    if (node.isEmpty()) return 1;
    const int nodePeak = node.value(QStringLiteral("parse_peak_mb")).toInt();
    const bench::Stats js = bench::stats(node.value(QStringLiteral("json_parse_ms")).toArray());
    const bench::Stats jsCpu = bench::stats(node.value(QStringLiteral("json_parse_cpu_ms")).toArray());
    bench::report("node JSON.parse, get_vod_streams", js, nodePeak);
    bench::report("  the same in CPU time (all of node's threads)", jsCpu, nodePeak);
    std::printf("  peak memory of one parse: ours (parse + records) %ld MB, node JSON.parse %d MB (node process "
                "%d MB)\n",
                parsePeak, nodePeak, node.value(QStringLiteral("max_rss_mb")).toInt());
    const bench::Stats floor = bench::stats(floors), floorCpu = bench::stats(floorsCpu);
    bench::report("one memchr pass over the same text (floor)", floor, 0);
    bench::report("  the same in CPU time", floorCpu, 0);
    bench::report("  for comparison: memchr a call per element, CPU time", bench::stats(perElementCpu), 0);
    const double ratio = ours.median / js.median, cpuRatio = oursCpu.median / jsCpu.median;
    std::printf("  ratio: ours takes %.2f of JSON.parse's time, %.2f in CPU time (budget <= 0.25, aim <= 0.2) "
                "%s\n",
                ratio, cpuRatio, cpuRatio <= 0.25 ? "OK" : "MISSED");
    const double floorRatio = oursCpu.median / floorCpu.median;
    std::printf("  ratio: ours takes %.1fx the memchr floor in CPU time (budget <= 5x) %s (%.1fx a call per "
                "element)\n",
                floorRatio, floorRatio <= 5.0 ? "OK" : "MISSED", oursCpu.median / bench::stats(perElementCpu).median);
    {
        // The live channels and series on the same path.
        const QByteArray live = QCoro::waitFor(fetch(xtreamApiUrl + QStringLiteral("&action=get_live_streams")));
        const QByteArray shows = QCoro::waitFor(fetch(xtreamApiUrl + QStringLiteral("&action=get_series")));
        std::vector<double> liveCpu, showsCpu;
        for (int r = 0; r < kParseRuns; ++r) {
            double cpu0 = bench::threadCpuMs();
            const ChannelList c =
                XtreamListParser::parseChannels(std::string_view(live.constData(), size_t(live.size())), {}, {});
            liveCpu.push_back(bench::threadCpuMs() - cpu0);
            cpu0 = bench::threadCpuMs();
            const ContentList s = XtreamListParser::parse(std::string_view(shows.constData(), size_t(shows.size())),
                                                          {ContentsType::series, "series_id", "cover", "youtube_trailer"},
                                                          {}, {}, {});
            showsCpu.push_back(bench::threadCpuMs() - cpu0);
        }
        std::printf("  get_live_streams %.1f MB, get_series %.1f MB:\n", double(live.size()) / 1e6,
                    double(shows.size()) / 1e6);
        bench::report("  parse + records, live channels (CPU)", bench::stats(liveCpu), 0);
        bench::report("  parse + records, series (CPU)", bench::stats(showsCpu), 0);
    }
    // --parse: the parse comparison alone, without the loads.
    if (args.contains(QStringLiteral("--parse"))) return 0;

    // The player's memory and UI thread, each in a process of its own.
    const QString childDir = dir.filePath(QStringLiteral("child"));
    QDir().mkpath(childDir);
    const std::vector<double> panel = runChild(QStringLiteral("panel"), xtreamApiUrl, childDir);
    padBox(childDir, QStringLiteral("b"), 100LL << 20);
    const qint64 boxSize = QFileInfo(childDir + QStringLiteral("/ilo-b.ilobox")).size();
    const std::vector<double> select = runChild(QStringLiteral("select"), xtreamApiUrl, childDir);
    if (panel.size() == 5 && select.size() == 7) {
        std::printf("  a player process (no panel inside), against node's JSON.parse peak of the movie list alone "
                    "(%d MB):\n",
                    nodePeak);
        std::printf("    loaded from the panel: RSS %.0f MB (%.0f MB above the process at rest), peak %.0f MB  "
                    "%s\n",
                    panel[1], panel[1] - panel[0], panel[2], panel[2] < nodePeak ? "OK" : "MISSED");
        std::printf("    selected and loaded from the cache: RSS %.0f MB (%.0f MB above the process at rest), peak "
                    "%.0f MB  %s\n",
                    select[1], select[1] - select[0], select[2], select[2] < nodePeak ? "OK" : "MISSED");
        std::printf("    longest UI-thread stall: %.0f ms loading from the panel (%.0f ms), %.0f ms loading from "
                    "the cache (%.0f ms)  %s\n",
                    panel[3], panel[4], select[5], select[6], std::max(panel[3], select[5]) <= 16 ? "OK" : "MISSED");
        std::printf("    selecting the playlist with a %.0f MB data box: longest UI-thread stall %.0f ms (the "
                    "selection took %.0f ms)  %s\n",
                    double(boxSize) / 1048576.0, select[3], select[4], select[3] <= 16 ? "OK" : "MISSED");
    }

    // The whole load through the state machine, timed, from the same panel.
    SelectedPlaylist panelSelection;
    panelSelection.xtreamApiUrl = xtreamApiUrl;
    locator<ContentRepository>().useSelection(panelSelection);
    ContentBloc bloc;
    bench::StallMeter stall;
    std::vector<double> cold, warm, coldCpu, warmCpu;
    qint64 coldStall = 0, warmStall = 0;
    for (int r = 0; r < kRuns; ++r) {
        clearCache(storage);
        stall.start();
        t0 = std::chrono::steady_clock::now();
        QCoro::waitFor(bloc.add(LoadContents{}));
        cold.push_back(bench::msSince(t0));
        coldStall = std::max(coldStall, stall.stop());
        if (bloc.state().movies.size() != 150000)
            std::printf("  unexpected movie count %lld\n", (long long)bloc.state().movies.size());
        BoxStore::flushAll(); // the next run starts with the cache on disk
    }
    for (int r = 0; r < kRuns; ++r) {
        stall.start();
        t0 = std::chrono::steady_clock::now();
        QCoro::waitFor(bloc.add(LoadContents{}));
        warm.push_back(bench::msSince(t0));
        warmStall = std::max(warmStall, stall.stop());
    }
    const ContentState& st = bloc.state();
    std::printf("  loaded in this process: %lld movies, %lld series, %lld channels, %lld+%lld+%lld categories\n",
                (long long)st.movies.size(), (long long)st.series.size(), (long long)st.channels.size(),
                (long long)st.movieCategories.size(), (long long)st.seriesCategories.size(),
                (long long)st.channelCategories.size());
    bench::report("LoadContents, panel (request to LOADED)", bench::stats(cold));
    bench::report("LoadContents, from cache", bench::stats(warm));
    std::printf("  longest UI-thread stall, panel in the same process: %lld ms (panel), %lld ms (cache)\n",
                (long long)coldStall, (long long)warmStall);
    std::printf("  peak memory (whole process, server included): %ld MB\n", bench::peakRssMb());

    BoxStore::closeAll();
    return 0;
}
