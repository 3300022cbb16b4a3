#include "content_repository.h"

#include "core/app_values.h"
#include "core/drop_off_thread.h"
#include "core/http_fetch.h"
#include "core/json_budget.h"
#include "core/json_utf8.h"
#include "records/category_ids.h"
#include "records/json_text.h"
#include "records/url_text.h"
#include "repositories/storage_repository.h"
#include "repositories/xtream_list_parser.h"
#include "storage/box.h"

#include <QCoroFuture>
#include <QFile>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <cstdio>

namespace json = boost::json;
using namespace JsonText;

namespace {

const QString kDatePattern = QStringLiteral("yyyy-MM-dd HH");

// A word of the current language's table, or the fallback.
QString word(const char* key, const char* fallback) {
    const QString k = QString::fromLatin1(key);
    const auto it = LanguageStrings::data.constFind(k);
    return it != LanguageStrings::data.constEnd() ? *it : QString::fromLatin1(fallback);
}

// The one error line of a loader; never prints the address (it holds the password).
void logError(const QString& text) {
    std::printf("%s\n", qPrintable(text));
}

QSet<QString> toSet(const QStringList& list) {
    return QSet<QString>(list.begin(), list.end());
}

QStringList splitAll(const QString& text) {
    return text.split(QLatin1Char(','));
}

// Parses a JSON text; nullopt when it is not JSON.
std::optional<json::value> parseJson(std::string_view text, json::storage_ptr sp = {}) {
    json::error_code ec;
    json::value v = JsonText::parsePanelJson(text, ec, std::move(sp));
    if (ec) return std::nullopt;
    return v;
}

// The JSON encoding of a text (one JSON string), as UTF-8 for the box.
QByteArray jsonQuote(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const std::string quoted = json::serialize(json::string_view(utf8.constData(), size_t(utf8.size())));
    return QByteArray(quoted.data(), qsizetype(quoted.size()));
}

// Bytes that always read back as the same text: invalid UTF-8 is replaced.
QByteArray validUtf8(const QByteArray& bytes) {
    return bytes.isValidUtf8() ? bytes : QString::fromUtf8(bytes).toUtf8();
}

// The progress of a movie from "continue-watch-movies": the first entry whose
// text before its first "-" is the id; the text after its last "-" as a real.
struct ProgressIndex {
    QHash<QString, double> byId;
    explicit ProgressIndex(const QStringList& entries) {
        for (const QString& e : entries) {
            const qsizetype dash = e.indexOf(QLatin1Char('-'));
            const QString id = dash < 0 ? e : e.left(dash);
            if (byId.contains(id)) continue;
            bool ok = false;
            const double p = e.mid(e.lastIndexOf(QLatin1Char('-')) + 1).toDouble(&ok);
            // A text that is not a number fails the list when a record asks for it.
            byId.insert(id, ok ? p : std::numeric_limits<double>::quiet_NaN());
        }
    }
};

struct ContentKeys {
    ContentsType kind;
    std::string_view id, icon, trailer;
};

CategoryList buildCategories(const json::array& list) {
    CategoryList out;
    out.reserve(list.size());
    const QString unknown = QStringLiteral("Unknown");
    for (const json::value& v : list) {
        const json::object& o = v.as_object();
        const auto* name = o.if_contains("category_name");
        QString title = name ? textForm(name) : unknown;
        if (title.isEmpty()) title = unknown;
        out.append(std::make_shared<CategoryModel>(textFormOf(o, "category_id"), std::move(title)));
    }
    return out;
}

// What the worker hands back: the records, and the text to store when the
// list came from the panel.
json::value parseList(std::string_view text, json::storage_ptr sp) {
    auto v = parseJson(text, std::move(sp));
    if (!v || !v->is_array()) throw XtreamListParser::NotAList("not a JSON list");
    return std::move(*v);
}

template <typename List> struct Built {
    bool ok = false;
    bool overBudget = false;
    List list;
    QByteArray toStore;
};

LoadRefusal refusalOf(FetchError e) {
    switch (e) {
    case FetchError::timedOut:
        return LoadRefusal::timedOut;
    case FetchError::tooLarge:
        return LoadRefusal::tooLarge;
    case FetchError::refused:
        return LoadRefusal::notPlaylist;
    default:
        return LoadRefusal::none;
    }
}

void noteRefusal(LoadScope& scope, LoadRefusal r) {
    if (scope.refusal == LoadRefusal::none) scope.refusal = r;
}

} // namespace

ContentRepository::ContentRepository(QNetworkAccessManager* http, StorageRepository& storage,
                                     UtilRepository& util)
    : http_(http), storage_(storage), util_(util), guide_(http) {}

QString ContentRepository::cacheKey(ContentsType kind, bool categories) {
    switch (kind) {
    case ContentsType::movie:
        return categories ? QStringLiteral("saved-movie-categories")
                          : QStringLiteral("saved-movies");
    case ContentsType::series:
        return categories ? QStringLiteral("saved-series-categories")
                          : QStringLiteral("saved-series");
    case ContentsType::channel:
        return categories ? QStringLiteral("saved-channel-categories")
                          : QStringLiteral("saved-channels");
    case ContentsType::m3u:
        return QStringLiteral("saved-m3u-data");
    default:
        return QString();
    }
}

LoadScopePtr ContentRepository::beginLoad() {
    auto scope = std::make_shared<LoadScope>();
    scope->generation = ++loadGeneration_;
    scope->box = storage_.dataHive();
    scope->apiUrl = xtreamApiUrl;
    return scope;
}

bool ContentRepository::isCurrent(const LoadScope& scope) const {
    return scope.generation == 0 || scope.generation == loadGeneration_;
}

LoadScopePtr ContentRepository::scopeOrNow(LoadScopePtr scope) const {
    if (scope) return scope;
    scope = std::make_shared<LoadScope>();
    scope->box = storage_.dataHive();
    scope->apiUrl = xtreamApiUrl;
    return scope;
}

SavedData ContentRepository::getSavedData(ContentsType kind, bool categories) {
    return getSavedData(kind, categories, storage_.dataHive());
}

SavedData ContentRepository::getSavedData(ContentsType kind, bool categories, const Box* box, bool readNow) {
    SavedData out;
    out.key = cacheKey(kind, categories);
    if (out.key.isEmpty()) return out;
    const QDateTime current = now();
    const QString dateKey = QString::fromLatin1(updateDateKey);
    const QString date = storage_.getCoreData(dateKey);
    const BoxValue value = box ? box->value(out.key) : BoxValue();
    auto renew = [&] {
        storage_.saveCoreData(dateKey, current.toString(kDatePattern));
        out.data = QByteArray();
        return out;
    };
    if (date.isEmpty()) return renew();
    const QDateTime stamp = QDateTime::fromString(date, kDatePattern);
    // A stamp that does not read as a date is treated as stale rather than
    // blocking every list until the cache is cleared by hand.
    if (!stamp.isValid()) return renew();
    const qint64 hours = stamp.msecsTo(current) / 3600000;
    if (hours >= 24 || value.isEmpty()) return renew();
    out.cached = value;
    out.data = readNow ? value.utf8() : QByteArray();
    return out;
}

QCoro::Task<ContentRepository::Response> ContentRepository::get(const QString& url) {
    Response r;
    FetchLimits limits;
    limits.maxBytes = FetchSize::small;
    FetchResult f = co_await httpFetch(http_, QUrl(url), std::nullopt, limits);
    r.ok = f.ok();
    r.body = std::move(f.body);
    co_return r;
}

template <typename List, typename Build>
QCoro::Task<List> ContentRepository::loadList(LoadScopePtr scope, ContentsType kind,
                                              bool categories, const char* action, Build build) {
    try {
        const SavedData saved = getSavedData(kind, categories, scope->box, false);
        if (!saved.data) co_return List();
        if (!saved.cached.isEmpty()) {
            const BoxValue stored = saved.cached;
            QFuture<Built<List>> cacheJob = QtConcurrent::run([stored, build]() -> Built<List> {
                Built<List> b;
                const QByteArray cached = stored.utf8();
                if (cached.isEmpty()) return b; // unreadable: ask the panel instead
                try {
                    b.list = build(std::string_view(cached.constData(), size_t(cached.size())));
                    b.ok = true;
                } catch (const XtreamListParser::NotAList&) {
                    // unreadable cache: ask the panel instead
                } catch (const std::exception& e) {
                    b.ok = true; // the records failed: the list is empty, not refetched
                    logError(QStringLiteral("catalogue error: ") + QString::fromUtf8(e.what()));
                }
                return b;
            });
            Built<List> fromCache = co_await cacheJob;
            if (!isCurrent(*scope)) {
                dropOffThread(std::move(fromCache.list));
                co_return List();
            }
            if (fromCache.ok) co_return fromCache.list;
        }
        const QString url =
            scope->apiUrl + QStringLiteral("&action=") + QString::fromLatin1(action);
        FetchLimits limits;
        limits.maxBytes = FetchSize::catalogue;
        FetchResult r = co_await httpFetch(http_, QUrl(url), std::nullopt, limits);
        if (!isCurrent(*scope)) co_return List();
        if (!r.ok()) {
            noteRefusal(*scope, refusalOf(r.error));
            co_return List();
        }
        const QByteArray body = std::move(r.body);
        QFuture<Built<List>> panelJob = QtConcurrent::run([body, build]() -> Built<List> {
            Built<List> b;
            const std::string_view text(body.constData(), size_t(body.size()));
            // Millions of tiny elements would cost many times the answer's size.
            if (!withinJsonBudget(text)) {
                b.overBudget = true;
                return b;
            }
            try {
                b.list = build(text);
            } catch (const std::exception& e) {
                logError(QStringLiteral("catalogue error: ") + QString::fromUtf8(e.what()));
                return b;
            }
            b.ok = true;
            // The panel's own text is valid JSON of the same list: stored as it
            // came, unless invalid UTF-8 has to be replaced first.
            if (!b.list.isEmpty()) b.toStore = validUtf8(body);
            return b;
        });
        Built<List> built = co_await panelJob;
        // A load overtaken meanwhile stores nothing: its box may still be the
        // one in use, but its answer may be the other playlist's.
        if (!isCurrent(*scope)) {
            dropOffThread(std::move(built.list));
            co_return List();
        }
        if (built.overBudget) noteRefusal(*scope, LoadRefusal::tooLarge);
        if (!built.ok) co_return List();
        if (!built.toStore.isEmpty())
            StorageRepository::saveUtf8Data(scope->box, cacheKey(kind, categories), built.toStore);
        co_return built.list;
    } catch (const std::exception& e) {
        logError(QStringLiteral("catalogue error: ") + QString::fromUtf8(e.what()));
        co_return List();
    }
}

QCoro::Task<CategoryList> ContentRepository::getCategories(ContentsType kind, LoadScopePtr scope) {
    const char* action = nullptr;
    switch (kind) {
    case ContentsType::movie:
        action = "get_vod_categories";
        break;
    case ContentsType::series:
        action = "get_series_categories";
        break;
    case ContentsType::channel:
        action = "get_live_categories";
        break;
    default:
        co_return CategoryList();
    }
    CategoryList list = co_await loadList<CategoryList>(
        scopeOrNow(std::move(scope)), kind, true, action, &ContentRepository::categoriesFromJson);
    if (list.isEmpty()) co_return list;
    const QString favorites = word("favorites", "Favorites");
    if (kind == ContentsType::movie) {
        list.insert(
            0, std::make_shared<CategoryModel>(QString(CategoryIds::continueWatching),
                                               word("continue_watching", "Continue Watching")));
    } else {
        list.insert(0, std::make_shared<CategoryModel>(QString(CategoryIds::recent),
                                                       word("recently_viewed", "Recently Viewed")));
    }
    list.insert(1, std::make_shared<CategoryModel>(QString(CategoryIds::favorites), favorites));
    if (kind != ContentsType::channel)
        list.insert(2, std::make_shared<CategoryModel>(QString(CategoryIds::all), word("all", "ALL")));
    co_return list;
}

QCoro::Task<ContentList> ContentRepository::getContents(ContentsType kind, LoadScopePtr scope) {
    ContentKeys keys;
    const char* action = nullptr;
    if (kind == ContentsType::movie) {
        keys = {kind, "stream_id", "stream_icon", "trailer"};
        action = "get_vod_streams";
    } else if (kind == ContentsType::series) {
        keys = {kind, "series_id", "cover", "youtube_trailer"};
        action = "get_series";
    } else {
        co_return ContentList();
    }
    scope = scopeOrNow(std::move(scope));
    const QSet<QString> favorites = toSet(StorageRepository::getFavoriteContents(scope->box, kind));
    const QSet<QString> watched = toSet(StorageRepository::getWatchedContents(scope->box, kind));
    const QString resume =
        StorageRepository::getStringData(scope->box, QStringLiteral("continue-watch-movies"));
    auto build = [keys, favorites, watched, resume](std::string_view text) {
        const ProgressIndex progress(splitAll(resume));
        return XtreamListParser::parse(text, {keys.kind, keys.id, keys.icon, keys.trailer},
                                       favorites, watched, progress.byId);
    };
    ContentList list = co_await loadList<ContentList>(scope, kind, false, action, build);
    co_return list;
}

QCoro::Task<ChannelList> ContentRepository::getChannels(LoadScopePtr scope) {
    scope = scopeOrNow(std::move(scope));
    const QSet<QString> favorites =
        toSet(StorageRepository::getFavoriteContents(scope->box, ContentsType::channel));
    const QSet<QString> watched =
        toSet(StorageRepository::getWatchedContents(scope->box, ContentsType::channel));
    auto build = [favorites, watched](std::string_view text) {
        return XtreamListParser::parseChannels(text, favorites, watched);
    };
    ChannelList list = co_await loadList<ChannelList>(scope, ContentsType::channel, false,
                                                      "get_live_streams", build);
    co_return list;
}

ProgramsAnswer ContentRepository::programsFromJson(const json::object& answer, qint64 nowSecs,
                                                   qint64 offset) {
    ProgramsAnswer out;
    const auto* listings = answer.if_contains("epg_listings");
    if (!listings) return out;
    const json::array& list = listings->as_array();
    const QString pattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    auto seconds = [&](const json::object& o, std::string_view key) {
        const QString t = requiredText(o, key);
        const QDateTime dt = QDateTime::fromString(t, pattern);
        if (dt.isValid()) return dt.toMSecsSinceEpoch() / 1000 + offset;
        // A wall-clock time that this computer's clock skips (the hour a
        // daylight-saving change jumps over) has no local reading: read it
        // with the offset in force just before the jump, so the listings
        // stay in order instead of the whole guide being lost.
        const QDate date = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        const QTime time = QTime::fromString(t.mid(11), QStringLiteral("HH:mm:ss"));
        if (!date.isValid() || !time.isValid() || t.size() != 19)
            throw RecordError("a guide time is not in the form yyyy-MM-dd HH:mm:ss");
        const QDateTime asUtc(date, time, Qt::UTC);
        const QDateTime before = asUtc.addSecs(-3 * 3600).toLocalTime();
        return asUtc.toSecsSinceEpoch() - before.offsetFromUtc() + offset;
    };
    ProgramList programs;
    programs.reserve(qsizetype(list.size()));
    for (const json::value& v : list) {
        json::object copy = v.as_object();
        const qint64 start = seconds(copy, "start");
        const qint64 stop = seconds(copy, "end");
        copy["start_timestamp"] = std::to_string(start);
        copy["stop_timestamp"] = std::to_string(stop);
        auto p = ProgramModel::fromJson(copy);
        if (!out.currentProgram && start < nowSecs && nowSecs < stop) out.currentProgram = p;
        programs.append(std::move(p));
    }
    out.programs = std::move(programs);
    return out;
}

QCoro::Task<ProgramsAnswer> ContentRepository::getPrograms(const QString& id) {
    if (isM3u) {
        const MatchedGuidePtr guide = guide_.current;
        if (!guide) co_return ProgramsAnswer();
        const int64_t now = guide_.now();
        // A channel may hold thousands of programmes: records are built off the UI thread.
        QFuture<GuideProgrammes> job =
            QtConcurrent::run([guide, id, now] { return GuideRepository::programmes(*guide, id, now); });
        co_return answerFrom(co_await job);
    }
    ProgramsAnswer panel = co_await panelPrograms(id);
    if (panel.programs && !panel.programs->isEmpty()) co_return panel;
    ProgramsAnswer fallback = co_await panelGuideFallback(id);
    co_return fallback.programs ? fallback : panel;
}

ProgramsAnswer ContentRepository::answerFrom(GuideProgrammes p) {
    ProgramsAnswer a;
    if (!p.programs.isEmpty()) a.programs = std::move(p.programs);
    a.currentProgram = std::move(p.current);
    return a;
}

void ContentRepository::usePanelChannels(ChannelList channels, LoadScopePtr scope) {
    panelGuide_ = PanelGuide{std::move(channels), std::move(scope), nullptr, false};
}

QCoro::Task<ProgramsAnswer> ContentRepository::panelGuideFallback(QString id) {
    if (!panelGuide_.tried && panelGuide_.scope && isCurrent(*panelGuide_.scope) && !panelGuide_.channels.isEmpty()) {
        panelGuide_.tried = true;
        const LoadScopePtr scope = panelGuide_.scope;
        const QString url = serverUrl + QStringLiteral("/xmltv.php?username=") +
                            QString::fromLatin1(QUrl::toPercentEncoding(xtreamUsername)) +
                            QStringLiteral("&password=") +
                            QString::fromLatin1(QUrl::toPercentEncoding(xtreamPassword));
        // Named first: GCC 12 destroys braced temporaries of a co_await twice.
        const QStringList urls{url};
        std::function<bool()> wanted = [this, scope] { return isCurrent(*scope); };
        QCoro::Task<MatchedGuidePtr> loading = guide_.load(urls, panelGuide_.channels, scope->box, wanted);
        MatchedGuidePtr g = co_await loading;
        if (isCurrent(*scope) && panelGuide_.scope == scope) panelGuide_.guide = std::move(g);
    }
    const MatchedGuidePtr guide = panelGuide_.guide;
    if (!guide) co_return ProgramsAnswer();
    const int64_t now = guide_.now();
    QFuture<GuideProgrammes> job =
        QtConcurrent::run([guide, id, now] { return GuideRepository::programmes(*guide, id, now); });
    co_return answerFrom(co_await job);
}

QCoro::Task<ProgramsAnswer> ContentRepository::panelPrograms(QString id) {
    try {
        const QString url =
            xtreamApiUrl + QStringLiteral("&action=get_simple_data_table&stream_id=") + UrlText::encodePart(id);
        const Response r = co_await get(url);
        if (!r.ok) co_return ProgramsAnswer();
        auto v = parseJson(std::string_view(r.body.constData(), size_t(r.body.size())));
        if (!v || !v->is_object()) co_return ProgramsAnswer();
        co_return programsFromJson(v->get_object(), QDateTime::currentSecsSinceEpoch(),
                                   serverTimeOffset);
    } catch (const std::exception&) {
        // One bad listing loses the whole guide, quietly.
        co_return ProgramsAnswer();
    }
}

QCoro::Task<json::object> ContentRepository::getDetails(ContentsType kind, const QString& id) {
    try {
        const QString action = kind == ContentsType::movie
                                   ? QStringLiteral("get_vod_info&vod_id")
                                   : QStringLiteral("get_series_info&series_id");
        const QString url =
            xtreamApiUrl + QStringLiteral("&action=") + action + QLatin1Char('=') + UrlText::encodePart(id);
        const Response r = co_await get(url);
        if (!r.ok) co_return json::object();
        auto v = parseJson(std::string_view(r.body.constData(), size_t(r.body.size())));
        if (!v || !v->is_object()) co_return json::object();
        co_return std::move(v->get_object());
    } catch (const std::exception&) {
        co_return json::object();
    }
}

ContentList ContentRepository::contentsFromJson(std::string_view text, ContentsType kind) {
    const XtreamListParser::Keys keys =
        kind == ContentsType::series
            ? XtreamListParser::Keys{kind, "series_id", "cover", "youtube_trailer"}
            : XtreamListParser::Keys{kind, "stream_id", "stream_icon", "trailer"};
    return XtreamListParser::parse(text, keys, {}, {}, {});
}

ChannelList ContentRepository::channelsFromJson(std::string_view text) {
    return XtreamListParser::parseChannels(text, {}, {});
}

CategoryList ContentRepository::categoriesFromJson(std::string_view text) {
    json::monotonic_resource mr;
    const json::value v = parseList(text, &mr);
    return buildCategories(v.get_array());
}

ViewingMarks ContentRepository::readMarks(const StorageRepository& storage) {
    return readMarks(storage.dataHive());
}

ViewingMarks ContentRepository::readMarks(const Box* box) {
    auto favorites = [box](ContentsType k) {
        return toSet(StorageRepository::getFavoriteContents(box, k));
    };
    auto watched = [box](ContentsType k) {
        return toSet(StorageRepository::getWatchedContents(box, k));
    };
    ViewingMarks m;
    m.favoriteMovies = favorites(ContentsType::movie);
    m.watchedMovies = watched(ContentsType::movie);
    m.favoriteSeries = favorites(ContentsType::series);
    m.watchedSeries = watched(ContentsType::series);
    m.favoriteEpisods = favorites(ContentsType::episod);
    m.watchedEpisods = watched(ContentsType::episod);
    m.favoriteChannels = favorites(ContentsType::channel);
    m.watchedChannels = watched(ContentsType::channel);
    return m;
}

bool ContentRepository::looksLikeM3u(const QString& contentType, const QByteArray& head) {
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    // Playlists are served as text, as an mpegurl type or as anything else;
    // audio and video types are the stream itself.
    const bool mediaType =
        (type.startsWith(QLatin1String("video/")) || type.startsWith(QLatin1String("audio/"))) &&
        !type.contains(QLatin1String("mpegurl"));
    if (mediaType) return false;
    const QByteArrayView early = QByteArrayView(head).first(std::min(head.size(), m3uHeadBytes));
    return early.contains("#EXTM3U") || early.contains("#EXTINF");
}

QCoro::Task<M3uCatalogue> ContentRepository::parseM3U(const QString& address, LoadScopePtr scope) {
    try {
        scope = scopeOrNow(std::move(scope));
        const SavedData saved = getSavedData(ContentsType::m3u, false, scope->box, false);
        if (!saved.data) co_return M3uCatalogue();
        QByteArray text;
        QByteArray toStore;
        if (!saved.cached.isEmpty()) {
            const BoxValue stored = saved.cached;
            QFuture<QByteArray> decodeJob = QtConcurrent::run([stored]() -> QByteArray {
                const QByteArray cached = stored.utf8();
                auto v = parseJson(std::string_view(cached.constData(), size_t(cached.size())));
                if (!v || !v->is_string()) return QByteArray();
                const auto& s = v->get_string();
                return QByteArray(s.data(), qsizetype(s.size()));
            });
            text = co_await decodeJob;
            if (!isCurrent(*scope)) co_return M3uCatalogue();
        }
        if (text.isEmpty()) {
            FetchLimits limits;
            limits.maxBytes = FetchSize::catalogue;
            FetchHeadCheck head{m3uHeadBytes, &ContentRepository::looksLikeM3u};
            FetchResult r = co_await httpFetch(http_, QUrl(address), std::nullopt, limits, head);
            if (!isCurrent(*scope)) co_return M3uCatalogue();
            if (!r.ok()) {
                noteRefusal(*scope, refusalOf(r.error));
                logError(QStringLiteral("m3u download failed"));
                co_return M3uCatalogue();
            }
            text = std::move(r.body);
            if (!text.isEmpty()) {
                // The cache holds the playlist as one JSON string; invalid UTF-8
                // is replaced so the stored text always reads back.
                QFuture<QByteArray> quoteJob =
                    QtConcurrent::run([text]() { return jsonQuote(QString::fromUtf8(text)); });
                toStore = co_await quoteJob;
                if (!isCurrent(*scope)) co_return M3uCatalogue();
            }
        }
        if (!toStore.isEmpty())
            StorageRepository::saveUtf8Data(scope->box, cacheKey(ContentsType::m3u, false), toStore);

        M3uWords words;
        words.continueWatching = word("continue_watching", "Continue Watching");
        words.recentlyViewed = word("recently_viewed", "Recently Viewed");
        words.favorites = word("favorites", "Favorites");
        words.movies = word("movies", "Movies");
        words.series = word("series", "Series");
        words.channels = word("channels", "Channels");
        const ViewingMarks marks = readMarks(scope->box);
        // Relative entries are read against the playlist's own address.
        M3uParser::Options options;
        options.baseAddress = address;
        QFuture<M3uCatalogue> parseJob = QtConcurrent::run([text, marks, words, options]() {
            return M3uParser::parse(
                std::string_view(text.constData(), size_t(text.size())), marks, words,
                [](int entry, const QString& error) {
                    logError(QStringLiteral("parsing m3u error %1, %2").arg(entry).arg(error));
                },
                options);
        });
        M3uCatalogue parsed = co_await parseJob;
        if (!isCurrent(*scope)) {
            dropOffThread(std::move(parsed));
            co_return M3uCatalogue();
        }
        co_return parsed;
    } catch (const std::exception& e) {
        logError(QString::fromUtf8(e.what()));
        co_return M3uCatalogue();
    }
}
