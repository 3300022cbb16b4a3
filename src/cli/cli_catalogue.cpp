// ilo-cli m3u FILE_OR_URL, ilo-cli catalogue --xtream ADDRESS: what the player
// makes of a playlist, as a JSON summary (counts, category names, the first
// items of each list, series with their seasons and episode counts).
// ilo-cli m3u --items FILE_OR_URL: every entry, one JSON object a line.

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
#include <QCoroNetwork>
#include <QCoroTask>
#include <QHash>
#include <QNetworkAccessManager>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>
#include <cmath>
#include <cstdint>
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

const char* catchupName(CatchupKind k) {
    switch (k) {
    case CatchupKind::none: return "";
    case CatchupKind::defaultKind: return "default";
    case CatchupKind::append: return "append";
    case CatchupKind::shift: return "shift";
    case CatchupKind::flussonic: return "flussonic";
    case CatchupKind::xc: return "xc";
    }
    return "";
}

// Whole hours as an integer ("2", not "2E0").
json::value hours(double h) {
    if (h == std::floor(h) && std::abs(h) < 1e6) return json::value(std::int64_t(h));
    return json::value(h);
}

// What an M3U entry declared beyond the basic record. A cookie may be a
// secret: only whether one is sent is shown.
void addExtras(json::object& o, const ChannelExtras& x) {
    if (!x.headers.userAgent.isEmpty()) o["user_agent"] = s(x.headers.userAgent);
    if (!x.headers.referrer.isEmpty()) o["referrer"] = s(maskPlayAddress(x.headers.referrer));
    if (!x.headers.cookie.isEmpty()) o["cookie"] = "(set)";
    if (!x.tvgId.isEmpty()) o["tvg_id"] = s(x.tvgId);
    if (!x.tvgName.isEmpty()) o["tvg_name"] = s(x.tvgName);
    if (x.tvgShiftHours != 0) o["tvg_shift"] = hours(x.tvgShiftHours);
    if (x.number >= 0) o["number"] = x.number;
    if (x.catchup.kind != CatchupKind::none) {
        o["catchup"] = catchupName(x.catchup.kind);
        o["catchup_days"] = x.catchup.days;
        if (!x.catchup.source.isEmpty()) o["catchup_source"] = s(maskPlayAddress(x.catchup.source));
    }
    if (x.radio) o["radio"] = true;
}

json::object item(const SharedItem& i) {
    json::object o{{"id", s(i.id)}, {"title", s(i.title)}, {"category_id", s(i.categoryIdValue())}};
    if (!i.m3uUrl.isEmpty()) o["m3u_url"] = s(maskPlayAddress(i.m3uUrl));
    if (!i.icon.isEmpty()) o["icon"] = s(maskPlayAddress(i.icon));
    if (i.extras) addExtras(o, *i.extras);
    return o;
}

// One line of `m3u --items`: every field, empty ones included, so that a
// script reads the same keys on every line.
void printEntry(const M3uEntry& e) {
    const auto& x = e.extras;
    json::object o;
    o["kind"] = e.kind == ContentsType::movie ? "movie" : e.kind == ContentsType::episod ? "episode" : "channel";
    o["id"] = s(e.id);
    o["title"] = s(e.title);
    o["display_name"] = s(e.displayName);
    o["group"] = s(e.group);
    o["address"] = s(maskPlayAddress(e.address));
    o["user_agent"] = s(x.headers.userAgent);
    o["referrer"] = s(maskPlayAddress(x.headers.referrer));
    o["cookie"] = x.headers.cookie.isEmpty() ? "" : "(set)";
    o["tvg_id"] = s(x.tvgId);
    o["tvg_name"] = s(x.tvgName);
    o["tvg_shift"] = hours(x.tvgShiftHours);
    o["number"] = x.number;
    o["logo"] = s(maskPlayAddress(e.logo));
    o["catchup"] = catchupName(x.catchup.kind);
    o["catchup_days"] = x.catchup.days;
    o["catchup_source"] = s(maskPlayAddress(x.catchup.source));
    o["radio"] = x.radio;
    std::string line = json::serialize(o);
    line += '\n';
    std::fputs(line.c_str(), stdout);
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
           const ChannelList& channels, const QStringList& guideUrls = {}) {
    json::object root;
    if (!guideUrls.isEmpty()) {
        json::array guides;
        for (const QString& g : guideUrls)
            guides.push_back(json::string(s(maskPlayAddress(g))));
        root["guide_urls"] = std::move(guides);
    }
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

// Why a download failed, for the user of the command.
QString failureReason(const FetchResult& r) {
    switch (r.error) {
    case FetchError::none: break;
    case FetchError::refused: return QStringLiteral("answered with a video stream, not a playlist");
    case FetchError::timedOut: return QStringLiteral("stopped answering");
    case FetchError::tooLarge: return QStringLiteral("answered with more than the largest playlist the player reads");
    case FetchError::status: return QStringLiteral("answered with HTTP status %1").arg(r.status);
    case FetchError::connection: return QStringLiteral("could not be reached");
    }
    return QStringLiteral("could not be downloaded");
}

// Downloads a playlist as the player does (the same size bound and the same
// look at its first bytes).
QCoro::Task<FetchResult> fetchPlaylist(const QString& address) {
    FetchLimits limits;
    limits.maxBytes = FetchSize::catalogue;
    FetchHeadCheck head{ContentRepository::m3uHeadBytes, &ContentRepository::looksLikeM3u};
    QNetworkAccessManager http;
    co_return co_await httpFetch(&http, QUrl(address), std::nullopt, limits, head);
}

QCoro::Task<void> loadAndPrint(QString m3uUrl, std::function<void(int)> done) {
    ContentBloc bloc;
    bool refused = false;
    QString refusal;
    QObject::connect(&bloc, &ContentBloc::loadRefused, [&](const QString& message) {
        refused = true;
        refusal = message;
    });
    // A braced temporary inside co_await is destroyed twice by GCC 12: name it.
    LoadContents event{m3uUrl};
    QCoro::Task<void> load = bloc.add(std::move(event));
    co_await load;
    const ContentState& st = bloc.state();
    const bool nothing = st.movies.isEmpty() && st.series.isEmpty() && st.channels.isEmpty();
    if (!m3uUrl.isEmpty() && (refused || nothing)) {
        // The window says a refusal in its own words and shows an empty list
        // for a playlist it could not download; a script wants the reason and
        // a failing exit status. Ask once more to learn it (a playlist that
        // downloads and has no entries is an empty summary, not a failure).
        const FetchResult r = co_await fetchPlaylist(m3uUrl);
        if (!r.ok()) {
            std::fprintf(stderr, "ilo-cli: %s %s\n", qPrintable(maskPlayAddress(m3uUrl)), qPrintable(failureReason(r)));
            done(1);
            co_return;
        }
    }
    if (refused && m3uUrl.isEmpty()) {
        std::fprintf(stderr, "ilo-cli: %s\n", qPrintable(refusal));
        done(1);
        co_return;
    }
    print(st.movieCategories, st.seriesCategories, st.channelCategories, st.movies, st.series,
          st.channels);
    done(0);
}

// `--items` of a playlist on the network: downloaded as the player does
// (the same size bound and the same look at its first bytes).
QCoro::Task<void> downloadItems(QString address, std::function<void(int)> done) {
    const FetchResult r = co_await fetchPlaylist(address);
    if (!r.ok()) {
        std::fprintf(stderr, "ilo-cli: %s %s\n", qPrintable(maskPlayAddress(address)), qPrintable(failureReason(r)));
        done(1);
        co_return;
    }
    M3uParser::Options options;
    options.baseAddress = address;
    options.onEntry = printEntry;
    M3uParser::parse(std::string_view(r.body.constData(), size_t(r.body.size())), {}, {},
                     [](int entry, const QString& e) { std::fprintf(stderr, "parsing m3u error %d, %s\n", entry, qPrintable(e)); },
                     options);
    std::fflush(stdout);
    done(0);
}

int m3uCommand(const QStringList& arguments) {
    QStringList args = arguments;
    const bool items = args.removeAll(QStringLiteral("--items")) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: ilo-cli m3u [--items] FILE_OR_URL\n");
        return 2;
    }
    const QString source = args[0];
    if (source.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        source.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        if (items)
            return runAsync([source](std::function<void(int)> done) { downloadItems(source, std::move(done)); });
        CliScratchDir dir;
        if (!scratchServices(dir)) return 1;
        SelectedPlaylist m3u;
        m3u.isM3u = true;
        locator<ContentRepository>().useSelection(m3u);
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
    M3uParser::Options options;
    if (items) options.onEntry = printEntry;
    const M3uCatalogue c = M3uParser::parse(
        file.text(), {}, {},
        [](int entry, const QString& e) { std::fprintf(stderr, "parsing m3u error %d, %s\n", entry, qPrintable(e)); },
        options);
    if (items) {
        std::fflush(stdout);
        return 0;
    }
    print(c.movieCategories, c.seriesCategories, c.channelCategories, c.movies, c.series,
          c.channels, c.guideUrls);
    return 0;
}

QCoro::Task<void> xtreamCatalogue(QString address, std::function<void(int)> done) {
    const SelectedPlaylist panel = co_await locator<PlaylistRepository>().checkIsXtreme(address);
    if (panel.isM3u) {
        std::fprintf(stderr, "ilo-cli: the panel did not accept the login\n");
        done(1);
        co_return;
    }
    locator<ContentRepository>().useSelection(panel);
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
     "  m3u [--items] FILE_OR_URL    parse an M3U playlist and summarise the catalogue as JSON\n"
     "                               (--items: every entry, one JSON object a line)\n",
     m3uCommand});
const bool registeredCatalogue =
    registerCliCommand({"catalogue",
                        "  catalogue --xtream ADDRESS   log into a panel, load its catalogue and "
                        "summarise it as JSON\n",
                        catalogueCommand});
} // namespace
