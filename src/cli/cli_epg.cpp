// ilo-cli epg FILE_OR_URL [--playlist M3U] [--now TIME]: what the player
// keeps of an XMLTV guide, as a JSON summary (channels, their first
// programmes in UTC, the time span, the playlist's channels that matched
// nothing), with the reading time and peak memory on standard error.

#include "cli_commands.h"
#include "cli_json.h"
#include "core/file_text.h"
#include "core/http_fetch.h"
#include "repositories/guide_match.h"
#include "repositories/guide_repository.h"
#include "repositories/m3u_parser.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QUrl>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cstdio>
#include <optional>
#include <sys/resource.h>

namespace {
namespace json = boost::json;

constexpr int kFirstProgrammes = 5;

// Qt::UTC makes the text end in Z, so 0 becomes 1970-01-01T00:00:00Z whatever the machine's time
// zone.
std::string utc(int64_t secs) {
    return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).toString(Qt::ISODate).toStdString();
}

std::string text(std::string_view s) {
    return std::string(s);
}

bool isWeb(const QString& a) {
    return a.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           a.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// The playlist's channels, from a file or an address (bounded as the player reads it).
QCoro::Task<std::optional<ChannelList>> playlistChannels(QNetworkAccessManager* http, QString source,
                                                         QStringList* guideUrls) {
    // Owns the playlist text in both branches, so parsing can happen after the branch's own
    // download result or file object is gone.
    QByteArray bytes;
    if (isWeb(source)) {
        FetchLimits limits;
        limits.maxBytes = FetchSize::catalogue;
        FetchResult r = co_await httpFetch(http, QUrl(source), std::nullopt, limits);
        // An empty optional means the source could not be read. A readable playlist without
        // channels returns an empty list instead, and the caller treats only the former as an
        // error.
        if (!r.ok()) co_return std::nullopt;
        bytes = std::move(r.body);
    } else {
        FileText file;
        if (file.open(source, FetchSize::catalogue) != FileText::Status::ok) co_return std::nullopt;
        // This constructor copies the bytes, which is needed because file is destroyed at the end
        // of this block.
        bytes = QByteArray(file.text().data(), qsizetype(file.text().size()));
    }
    M3uCatalogue c = M3uParser::parse(std::string_view(bytes.constData(), size_t(bytes.size())));
    *guideUrls = c.guideUrls;
    co_return c.channels;
}

// An empty playlist means no matching was asked for; an unset now leaves the reading limits at
// their defaults.
struct EpgArgs {
    QString source;
    QString playlist;
    std::optional<int64_t> now;
};

// Takes its arguments by value because the coroutine outlives the call that starts it. Every way
// out must call done, since runAsync keeps its event loop running until then; the value passed
// becomes the exit status.
QCoro::Task<void> runEpg(EpgArgs a, std::function<void(int)> done) {
    QNetworkAccessManager http;
    ChannelList channels;
    QStringList playlistGuides;
    if (!a.playlist.isEmpty()) {
        auto got = co_await playlistChannels(&http, a.playlist, &playlistGuides);
        if (!got) {
            std::fprintf(stderr, "ilo-cli: cannot read the playlist %s\n", qPrintable(a.playlist));
            done(1);
            co_return;
        }
        channels = std::move(*got);
    }
    // Without a playlist the default filter is used; with one, the filter is built from its
    // channels, so the playlist has to be loaded before the guide is read.
    GuideWanted wanted = a.playlist.isEmpty() ? GuideWanted{} : GuideMatch::wanted(channels);
    XmltvLimits limits;
    // The window depends on the channels as well as on the given time, because their widest time
    // shift is passed along. Without a playlist that list is empty.
    if (a.now) limits = GuideRepository::window(*a.now, GuideMatch::widestShift(channels));
    XmltvCounts counts;
    // Started after the playlist is loaded, so the reported time covers only fetching and reading
    // the guide.
    QElapsedTimer clock;
    clock.start();
    KeptGuidePtr guide = co_await GuideRepository::read(&http, a.source, wanted, limits, &counts);
    const qint64 ms = clock.elapsed();
    if (!guide) {
        std::fprintf(stderr, "ilo-cli: cannot read the guide %s\n", qPrintable(a.source));
        done(1);
        co_return;
    }

    json::array list;
    for (const KeptChannel& c : guide->channels) {
        json::array first;
        // Stops at the channel's end or after kFirstProgrammes entries. A channel with 200
        // programmes lists 5 here, while its "programmes" value still comes from the full count.
        for (auto* p = guide->begin(c); p != guide->end(c) && first.size() < kFirstProgrammes; ++p) {
            const KeptTexts t = guide->texts(*p);
            json::object o{{"start", utc(p->start)}, {"stop", utc(p->stop)}, {"title", text(t.title)}};
            if (!t.category.empty()) o["category"] = text(t.category);
            if (!t.episode.empty()) o["episode"] = text(t.episode);
            first.push_back(std::move(o));
        }
        // value(0) gives an empty display name when the channel has no names, where plain indexing
        // would be out of range.
        json::object o{{"id", c.id.toStdString()},
                       {"display_name", c.names.value(0).toStdString()},
                       {"programmes", c.count},
                       {"first", std::move(first)}};
        if (!c.icon.isEmpty()) o["icon"] = c.icon.toStdString();
        list.push_back(std::move(o));
    }
    json::object root{{"source", a.source.toStdString()},
                      {"channels", guide->channels.size()},
                      {"programmes", guide->programmes.size()}};
    // The span is left out for a guide with no programmes, as there is no first or last time to
    // report.
    if (!guide->programmes.empty())
        root["span"] = json::object{{"start", utc(guide->spanStart())}, {"end", utc(guide->spanEnd())}};
    if (a.now) root["now"] = utc(*a.now);
    if (!guide->stoppedAt.isEmpty()) root["stopped"] = guide->stoppedAt.toStdString();
    root["channel_list"] = std::move(list);
    // These keys appear only when a playlist was given, so a reader of the JSON can tell "not
    // compared" from "nothing matched".
    if (!a.playlist.isEmpty()) {
        const MatchedGuidePtr m = GuideMatch::match(guide, channels);
        json::array unmatched;
        for (const QString& t : m->unmatched) unmatched.push_back(json::string(t.toStdString()));
        root["playlist_channels"] = channels.size();
        root["matched"] = m->links.size();
        root["unmatched"] = std::move(unmatched);
        json::array urls;
        for (const QString& u : playlistGuides) urls.push_back(json::string(u.toStdString()));
        root["playlist_guides"] = std::move(urls);
    }
    std::string out;
    prettyJson(out, root, 0);
    std::printf("%s\n", out.c_str());
    // On Linux ru_maxrss is the peak of the whole process in kilobytes, hence the division below:
    // 204800 prints as 200 MB. The figure includes loading the playlist and building the JSON. The
    // line goes to stderr so stdout stays parseable.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "read %lld bytes (%lld of XML) in %lld ms; %lld programmes seen, %zu kept (%zu bytes); "
                         "peak memory %ld MB\n",
                 static_cast<long long>(counts.bytesIn), static_cast<long long>(counts.bytesDecoded),
                 static_cast<long long>(ms), static_cast<long long>(counts.programmesSeen),
                 guide->programmes.size(), guide->bytes(), usage.ru_maxrss / 1024);
    done(0);
}

// Whole numbers are tried first, so "2026" means 2026 seconds after the epoch, not a year. Text
// such as 2026-12-15T19:00:00Z fails that test and is read as ISO 8601; without a zone or offset,
// Qt takes it as local time. An empty result means neither form fitted.
std::optional<int64_t> parseNow(const QString& t) {
    bool ok = false;
    const qlonglong secs = t.toLongLong(&ok);
    if (ok) return secs;
    const QDateTime d = QDateTime::fromString(t, Qt::ISODate);
    if (d.isValid()) return d.toSecsSinceEpoch();
    return std::nullopt;
}

int epgCommand(const QStringList& args) {
    EpgArgs a;
    bool bad = false;
    for (int i = 0; i < args.size(); ++i) {
        // The ++i consumes the option's value so the loop doesn't see it as a source. When an
        // option comes last with no value, this test and the next fail, and the leading "--" sends
        // it to the final else as an error. A second plain argument ends there too, because source
        // is already filled.
        if (args[i] == QLatin1String("--playlist") && i + 1 < args.size()) a.playlist = args[++i];
        else if (args[i] == QLatin1String("--now") && i + 1 < args.size()) {
            a.now = parseNow(args[++i]);
            if (!a.now) bad = true;
        } else if (a.source.isEmpty() && !args[i].startsWith(QLatin1String("--"))) a.source = args[i];
        else bad = true;
    }
    if (bad || a.source.isEmpty()) {
        std::fprintf(stderr, "usage: ilo-cli epg FILE_OR_URL [--playlist M3U] [--now TIME]\n"
                             "  TIME: seconds since 1970 or ISO 8601 (2026-12-15T19:00:00Z)\n");
        return 2;
    }
    // The lambda keeps its own copy of the arguments, since it runs later from the event loop. The
    // task returned by runEpg is not kept; completion is reported through done alone.
    return runAsync([a](std::function<void(int)> done) { runEpg(a, std::move(done)); });
}

const bool registered = registerCliCommand(
    {"epg",
     "  epg FILE_OR_URL [--playlist M3U] [--now TIME]\n"
     "                               read an XMLTV guide (plain or gzip) and summarise what is kept as JSON\n",
     epgCommand});
} // namespace
