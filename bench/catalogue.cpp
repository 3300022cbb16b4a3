// bench_catalogue: a demo panel in-process with 150 000 movies, 30 000 series
// and 20 000 channels. Times LoadContents from the request to LOADED (empty
// cache, then from the cache), the UI thread's longest stall meanwhile, peak
// memory, and our parse + records of the movie list against Node's bare
// JSON.parse of the same text.

#include "bench_util.h"
#include "blocs/content/content_bloc.h"
#include "core/app_values.h"
#include "core/service_registry.h"
#include "dev_server.h"
#include "repositories/content_repository.h"
#include "repositories/start_up.h"
#include "repositories/storage_repository.h"
#include "storage/box_store.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>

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

// The longest gap between ticks of a 5 ms timer on the UI thread.
struct StallMeter {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0, worst = 0;
    StallMeter() {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            worst = std::max(worst, now - last);
            last = now;
        });
    }
    void start() {
        clock.start();
        last = 0;
        worst = 0;
        timer.start();
    }
    qint64 stop() {
        timer.stop();
        return worst;
    }
};

void clearCache(StorageRepository& storage) {
    storage.saveCoreData(QString::fromLatin1(ContentRepository::updateDateKey), QString());
    for (const char* key : {"saved-movie-categories", "saved-movies", "saved-series-categories", "saved-series",
                            "saved-channel-categories", "saved-channels"})
        storage.saveStringData(QString::fromLatin1(key), QString());
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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
    xtreamApiUrl = server.panelUrl() + QStringLiteral("/player_api.php?username=") + server.demoUser() +
                   QStringLiteral("&password=") + server.demoPassword();
    isM3u = false;

    // Our parse + records of the movie list against Node's bare JSON.parse.
    const QByteArray movies = QCoro::waitFor(fetch(xtreamApiUrl + QStringLiteral("&action=get_vod_streams")));
    const QString moviesFile = dir.filePath(QStringLiteral("get_vod_streams.json"));
    {
        QFile f(moviesFile);
        f.open(QIODevice::WriteOnly);
        f.write(movies);
    }
    std::printf("  get_vod_streams: %.1f MB\n", double(movies.size()) / 1e6);
    std::vector<double> parse;
    qsizetype built = 0;
    // The parse's own peak: from just before it to its highest point.
    const long rssBeforeParse = bench::rssMb();
    bench::resetPeakRss();
    long parsePeak = 0;
    for (int r = 0; r < kParseRuns; ++r) {
        t0 = std::chrono::steady_clock::now();
        ContentList list =
            ContentRepository::contentsFromJson(std::string_view(movies.constData(), size_t(movies.size())),
                                                ContentsType::movie);
        parse.push_back(bench::msSince(t0));
        built = list.size();
        if (r == 0) parsePeak = bench::peakRssMb() - rssBeforeParse;
    }
    std::printf("  records built: %lld\n", (long long)built);
    std::vector<double> parseOnly;
    for (int r = 0; r < kParseRuns; ++r) {
        t0 = std::chrono::steady_clock::now();
        boost::json::monotonic_resource mr;
        boost::json::error_code ec;
        auto v = boost::json::parse(std::string_view(movies.constData(), size_t(movies.size())), ec, &mr);
        parseOnly.push_back(bench::msSince(t0));
    }
    bench::report("for comparison: a Boost.JSON tree alone", bench::stats(parseOnly));
    const bench::Stats ours = bench::stats(parse);
    bench::report("parse + records, get_vod_streams", ours);

    const QJsonObject node = bench::runPeers(QStringLiteral("json"), moviesFile, kParseRuns);
    if (node.isEmpty()) return 1;
    const bench::Stats js = bench::stats(node.value(QStringLiteral("json_parse_ms")).toArray());
    bench::report("node JSON.parse, get_vod_streams", js);
    std::printf("  peak memory of one parse: ours (parse + records) %ld MB, node JSON.parse %d MB (node process "
                "%d MB)\n",
                parsePeak, node.value(QStringLiteral("parse_peak_mb")).toInt(),
                node.value(QStringLiteral("max_rss_mb")).toInt());
    const double ratio = ours.median / js.median;
    std::printf("  ratio: ours takes %.2f of JSON.parse's time (budget <= 0.25) %s\n", ratio,
                ratio <= 0.25 ? "OK" : "MISSED");
    // --parse: the parse comparison alone, without the loads.
    if (QCoreApplication::arguments().contains(QStringLiteral("--parse"))) return 0;

    // The whole load through the state machine.
    ContentBloc bloc;
    StallMeter stall;
    std::vector<double> cold, warm;
    qint64 coldStall = 0, warmStall = 0;
    for (int r = 0; r < kRuns; ++r) {
        clearCache(storage);
        stall.start();
        t0 = std::chrono::steady_clock::now();
        QCoro::waitFor(bloc.add(LoadContents{}));
        cold.push_back(bench::msSince(t0));
        coldStall = std::max(coldStall, stall.stop());
        if (bloc.state().movies.size() != 150000) std::printf("  unexpected movie count %lld\n",
                                                             (long long)bloc.state().movies.size());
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
    std::printf("  loaded: %lld movies, %lld series, %lld channels, %lld+%lld+%lld categories\n",
                (long long)st.movies.size(), (long long)st.series.size(), (long long)st.channels.size(),
                (long long)st.movieCategories.size(), (long long)st.seriesCategories.size(),
                (long long)st.channelCategories.size());
    bench::report("LoadContents, panel (request to LOADED)", bench::stats(cold));
    bench::report("LoadContents, from cache", bench::stats(warm));
    std::printf("  longest UI-thread stall: %lld ms (panel), %lld ms (cache)\n", (long long)coldStall,
                (long long)warmStall);
    std::printf("  peak memory (whole process, server included): %ld MB\n", bench::peakRssMb());

    BoxStore::closeAll();
    return 0;
}
