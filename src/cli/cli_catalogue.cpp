// ilo-cli m3u FILE_OR_URL, ilo-cli catalogue --xtream ADDRESS: what the player
// makes of a playlist, as a JSON summary (counts, category names, the first
// items of each list, series with their seasons and episode counts).

#include "blocs/content/content_bloc.h"
#include "cli_commands.h"
#include "cli_json.h"
#include "core/app_values.h"
#include "core/file_text.h"
#include "core/http_fetch.h"
#include "core/service_registry.h"
#include "core/address_mask.h"
#include "repositories/content_repository.h"
#include "repositories/m3u_parser.h"
#include "repositories/playlist_repository.h"
#include "repositories/start_up.h"
#include "repositories/storage_repository.h"
#include "storage/box_store.h"

#include "cli_scratch.h"
#include <QCoroTask>
#include <QHash>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>
#include <cstdio>

namespace {
namespace json = boost::json;

constexpr int kFirstItems = 5;

std::string s(const QString& t) {
    return t.toStdString();
}

json::object categories(const CategoryList& list) {
    json::array names;
    for (const auto& c : list)
        names.push_back(json::string(s(c->title)));
    return json::object{{"count", list.size()}, {"names", names}};
}

json::object item(const SharedItem& i) {
    json::object o{{"id", s(i.id)}, {"title", s(i.title)}, {"category_id", s(i.categoryIdValue())}};
    if (!i.m3uUrl.isEmpty()) o["m3u_url"] = s(maskPlayAddress(i.m3uUrl));
    if (!i.icon.isEmpty()) o["icon"] = s(maskPlayAddress(i.icon));
    return o;
}

template <typename List> json::array firstItems(const List& list) {
    json::array a;
    for (qsizetype i = 0; i < list.size() && i < kFirstItems; ++i)
        a.push_back(item(*list[i]));
    return a;
}

// One series with its seasons and the episodes of each (episodes counted once
// per series, not once per season: a show of 40 000 alternating seasons).
json::object seriesDetail(const ContentModel& series) {
    QHash<QString, qsizetype> perSeason;
    for (const auto& e : series.m3uSeasons->episods)
        ++perSeason[e->season];
    json::array seasons;
    for (const auto& season : series.m3uSeasons->seasons)
        seasons.push_back(json::object{{"title", s(season->title)},
                                       {"season_number", s(season->seasonNumber)},
                                       {"episodes", perSeason.value(season->seasonNumber)}});
    return json::object{{"id", s(series.id)},
                        {"title", s(series.title)},
                        {"episodes", series.m3uSeasons->episods.size()},
                        {"seasons", std::move(seasons)}};
}

// Prints text, every address in it masked.
void printMasked(const std::string& text) {
    const QString masked = maskPlayAddress(QString::fromStdString(text));
    std::fputs(masked.toUtf8().constData(), stdout);
}

void print(const CategoryList& movieCats, const CategoryList& seriesCats,
           const CategoryList& channelCats, const ContentList& movies, const ContentList& series,
           const ChannelList& channels) {
    json::object root;
    root["categories"] = json::object{{"movie", categories(movieCats)},
                                      {"series", categories(seriesCats)},
                                      {"channel", categories(channelCats)}};
    root["items"] = json::object{
        {"movies", movies.size()}, {"series", series.size()}, {"channels", channels.size()}};
    root["first"] = json::object{{"movies", firstItems(movies)},
                                 {"series", firstItems(series)},
                                 {"channels", firstItems(channels)}};
    std::string out;
    prettyJson(out, root, 0);
    out.resize(out.size() - 2); // the closing "\n}": the series follow, one at a time
    printMasked(out);
    // A playlist of a million series prints a million entries: they are
    // written as they are made instead of as one tree.
    bool first = true;
    for (const auto& sr : series) {
        if (!sr->m3uSeasons) continue;
        std::string one = first ? ",\n  \"series\": [\n    " : ",\n    ";
        first = false;
        prettyJson(one, seriesDetail(*sr), 2);
        printMasked(one);
    }
    printMasked(first ? "\n}\n" : "\n  ]\n}\n");
    std::fflush(stdout);
}

// The services on a throw-away data directory: a check never touches what
// the player has stored, and every run reads the playlist afresh.
bool scratchServices(QTemporaryDir& dir) {
    QCoro::waitFor(setUpServices());
    localDataPath = dir.path();
    BoxStore::init(localDataPath);
    QString error;
    auto& storage = locator<StorageRepository>();
    if (!QCoro::waitFor(storage.initCoreStorage(&error)) ||
        !QCoro::waitFor(storage.initDataStroage(QStringLiteral("cli"), &error))) {
        std::fprintf(stderr, "ilo-cli: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

QCoro::Task<void> loadAndPrint(QString m3uUrl, std::function<void(int)> done) {
    ContentBloc bloc;
    // A braced temporary inside co_await is destroyed twice by GCC 12: name it.
    LoadContents event{m3uUrl};
    QCoro::Task<void> load = bloc.add(std::move(event));
    co_await load;
    const ContentState& st = bloc.state();
    print(st.movieCategories, st.seriesCategories, st.channelCategories, st.movies, st.series,
          st.channels);
    done(0);
}

int m3uCommand(const QStringList& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: ilo-cli m3u FILE_OR_URL\n");
        return 2;
    }
    const QString source = args[0];
    if (source.startsWith(QLatin1String("http://")) ||
        source.startsWith(QLatin1String("https://"))) {
        CliScratchDir dir;
        if (!scratchServices(dir)) return 1;
        isM3u = true;
        const int rc = runAsync(
            [source](std::function<void(int)> done) { loadAndPrint(source, std::move(done)); });
        BoxStore::closeAll();
        return rc;
    }
    // A local file gets the bound of a downloaded playlist.
    FileText file;
    switch (file.open(source, FetchSize::catalogue)) {
    case FileText::Status::ok: break;
    case FileText::Status::cannotRead: std::fprintf(stderr, "ilo-cli: cannot read %s\n", qPrintable(source)); return 1;
    case FileText::Status::tooLarge:
        std::fprintf(stderr, "ilo-cli: %s is larger than %lld MB, the largest playlist the player reads\n",
                     qPrintable(source), FetchSize::catalogue >> 20);
        return 1;
    }
    const M3uCatalogue c = M3uParser::parse(file.text(), {}, {}, [](int entry, const QString& e) {
        std::fprintf(stderr, "parsing m3u error %d, %s\n", entry, qPrintable(e));
    });
    print(c.movieCategories, c.seriesCategories, c.channelCategories, c.movies, c.series,
          c.channels);
    return 0;
}

QCoro::Task<void> xtreamCatalogue(QString address, std::function<void(int)> done) {
    const bool ok = co_await locator<PlaylistRepository>().checkIsXtreme(address);
    if (!ok) {
        std::fprintf(stderr, "ilo-cli: the panel did not accept the login\n");
        done(1);
        co_return;
    }
    isM3u = false;
    QCoro::Task<void> load = loadAndPrint(QString(), std::move(done));
    co_await load;
}

int catalogueCommand(const QStringList& args) {
    if (args.size() != 2 || args[0] != QLatin1String("--xtream")) {
        std::fprintf(stderr, "usage: ilo-cli catalogue --xtream ADDRESS\n");
        return 2;
    }
    CliScratchDir dir;
    if (!scratchServices(dir)) return 1;
    const QString address = args[1];
    const int rc = runAsync(
        [address](std::function<void(int)> done) { xtreamCatalogue(address, std::move(done)); });
    BoxStore::closeAll();
    return rc;
}

const bool registeredM3u = registerCliCommand(
    {"m3u",
     "  m3u FILE_OR_URL              parse an M3U playlist and summarise the catalogue as JSON\n",
     m3uCommand});
const bool registeredCatalogue =
    registerCliCommand({"catalogue",
                        "  catalogue --xtream ADDRESS   log into a panel, load its catalogue and "
                        "summarise it as JSON\n",
                        catalogueCommand});
} // namespace
