// The Xtream catalogue loader of ContentRepository: categories, movies,
// series and channels, from the playlist's cache or from the panel.

#include "content_repository.h"

#include "core/drop_off_thread.h"
#include "core/json_budget.h"
#include "records/category_ids.h"
#include "records/json_text.h"
#include "repositories/content_repository_parts.h"
#include "repositories/storage_repository.h"
#include "repositories/xtream_list_parser.h"

#include <QCoroFuture>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <boost/json/monotonic_resource.hpp>
#include <limits>

namespace json = boost::json;
using namespace JsonText;
using namespace ContentParts;

namespace {

// Empty parts are kept: an empty text gives one empty entry, which ProgressIndex files under the
// empty id with NaN.
QStringList splitAll(const QString& text) { return text.split(QLatin1Char(',')); }

// Bytes that always read back as the same text: invalid UTF-8 is replaced.
QByteArray validUtf8(const QByteArray& bytes) {
    // Valid input is returned as it is, sharing its bytes; only invalid input pays for the two
    // conversions.
    return bytes.isValidUtf8() ? bytes : QString::fromUtf8(bytes).toUtf8();
}

// The progress of a movie from "continue-watch-movies": the first entry whose
// text before its first "-" is the id; the text after its last "-" as a real.
struct ProgressIndex {
    QHash<QString, double> byId;
    // With "42-x-0.5,42-0.9,17" the id 42 gets 0.5, as its second entry is skipped, and the entry
    // without a dash serves as both id and number, giving 17 for the id 17.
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

// The JSON field names that differ between movies and series. The views point at string literals
// in getContents, so copies of this struct can go to a worker.
struct ContentKeys {
    ContentsType kind;
    std::string_view id, icon, trailer;
};

// Keeps the panel's order. as_object throws on an entry that is not an object, so one such entry
// fails the whole list instead of being left out.
CategoryList buildCategories(const json::array& list) {
    CategoryList out;
    out.reserve(list.size());
    const QString unknown = QStringLiteral("Unknown");
    for (const json::value& v : list) {
        const json::object& o = v.as_object();
        // A missing name and an empty one both end as "Unknown", so no category has a blank title.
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
    // The separate exception type lets loadList tell a cache that is no list, which is fetched
    // again, from a list whose records fail. The value draws its memory from sp, so it must not
    // outlive that resource.
    auto v = parseJson(text, std::move(sp));
    if (!v || !v->is_array()) throw XtreamListParser::NotAList("not a JSON list");
    return std::move(*v);
}

// What a worker hands back to loadList. With ok false, a cache result leads on to the panel and a
// panel result ends as an empty list. overBudget carries a refusal out of the worker, which does
// not touch the scope itself.
template <typename List> struct Built {
    bool ok = false;
    bool overBudget = false;
    List list;
    QByteArray toStore;
};

} // namespace

// Shared path of the list loaders: the cache first, then the panel, with build run on a worker in
// both cases. build is copied into the jobs, so it must own what it uses, and it reports text that
// is no list by throwing NotAList.
template <typename List, typename Build>
QCoro::Task<List> ContentRepository::loadList(LoadScopePtr scope, ContentsType kind, bool categories,
                                              const char* action, Build build) {
    try {
        const SavedData saved = getSavedData(kind, categories, scope->box, false);
        if (!saved.data) co_return List();
        if (!saved.cached.isEmpty()) {
            const BoxValue stored = saved.cached;
            // The job captures copies of the box value and of build, so it does not depend on this
            // coroutine's locals.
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
                // An overtaken list is passed to dropOffThread instead of being destroyed here.
                dropOffThread(std::move(fromCache.list));
                co_return List();
            }
            // A cached list that parsed is final even when it is empty; a cache that was
            // unreadable falls through to the panel.
            if (fromCache.ok) co_return fromCache.list;
        }
        // The action is added with "&", so apiUrl must already carry a query.
        const QString url = scope->apiUrl + QStringLiteral("&action=") + QString::fromLatin1(action);
        FetchLimits limits;
        limits.maxBytes = FetchSize::catalogue;
        FetchResult r = co_await httpFetch(http_, QUrl(url), std::nullopt, limits);
        if (!isCurrent(*scope)) co_return List();
        if (!r.ok()) {
            noteRefusal(*scope, refusalOf(r.error));
            co_return List();
        }
        // The body is moved out once and then shared with the job by reference count, so the large
        // answer is not duplicated.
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
                // Unlike the cache job, this one treats NotAList and failed records alike: ok
                // stays false, so nothing is stored and the caller gets an empty list.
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
        // An answer over the budget is reported in the same way as a download that was too large.
        // The note is made here, after the currency check, not in the worker.
        if (built.overBudget) noteRefusal(*scope, LoadRefusal::tooLarge);
        if (!built.ok) co_return List();
        // toStore is empty for a list without entries, so an empty answer does not overwrite the
        // cache and the panel is asked again next time.
        if (!built.toStore.isEmpty())
            StorageRepository::saveUtf8Data(scope->box, cacheKey(kind, categories), built.toStore);
        co_return built.list;
    } catch (const std::exception& e) {
        logError(QStringLiteral("catalogue error: ") + QString::fromUtf8(e.what()));
        co_return List();
    }
}

// Loads the panel's categories and puts the app's own in front. They are added after loadList, so
// the cache holds the panel's list alone.
QCoro::Task<CategoryList> ContentRepository::getCategories(ContentsType kind, LoadScopePtr scope) {
    const char* action = nullptr;
    switch (kind) {
    case ContentsType::movie: action = "get_vod_categories"; break;
    case ContentsType::series: action = "get_series_categories"; break;
    case ContentsType::channel: action = "get_live_categories"; break;
    // Other kinds, such as episod, have no category action and give an empty list without any
    // request.
    default: co_return CategoryList();
    }
    CategoryList list = co_await loadList<CategoryList>(scopeOrNow(std::move(scope)), kind, true, action,
                                                        &ContentRepository::categoriesFromJson);
    // An empty result stays empty; otherwise a failed load would show the app's own categories as
    // if there were content.
    if (list.isEmpty()) co_return list;
    const QString favorites = word("favorites", "Favorites");
    if (kind == ContentsType::movie) {
        list.insert(0, std::make_shared<CategoryModel>(QString(CategoryIds::continueWatching),
                                                       word("continue_watching", "Continue Watching")));
    } else {
        list.insert(
            0, std::make_shared<CategoryModel>(QString(CategoryIds::recent), word("recently_viewed", "Recently Viewed")));
    }
    // The inserts run in index order, each relying on the one before. Movies begin with continue
    // watching, favourites, all; series with recent, favourites, all; channels with recent,
    // favourites.
    list.insert(1, std::make_shared<CategoryModel>(QString(CategoryIds::favorites), favorites));
    if (kind != ContentsType::channel)
        list.insert(2, std::make_shared<CategoryModel>(QString(CategoryIds::all), word("all", "ALL")));
    co_return list;
}

// Loads movies or series; both take the same path and differ in field names and action.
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
    // The scope is settled before the box is read, so the marks and the list come from the same
    // playlist.
    scope = scopeOrNow(std::move(scope));
    const QSet<QString> favorites = toSet(StorageRepository::getFavoriteContents(scope->box, kind));
    const QSet<QString> watched = toSet(StorageRepository::getWatchedContents(scope->box, kind));
    const QString resume = StorageRepository::getStringData(scope->box, QStringLiteral("continue-watch-movies"));
    // Everything is captured by value because build runs on a worker. Splitting the resume text is
    // left to the lambda, which keeps that work off the calling thread; progress lives until parse
    // returns.
    auto build = [keys, favorites, watched, resume](std::string_view text) {
        const ProgressIndex progress(splitAll(resume));
        return XtreamListParser::parse(text, {keys.kind, keys.id, keys.icon, keys.trailer}, favorites, watched,
                                       progress.byId);
    };
    ContentList list = co_await loadList<ContentList>(scope, kind, false, action, build);
    co_return list;
}

// Channels have their own parser and take no progress; otherwise the steps are those of
// getContents.
QCoro::Task<ChannelList> ContentRepository::getChannels(LoadScopePtr scope) {
    scope = scopeOrNow(std::move(scope));
    const QSet<QString> favorites = toSet(StorageRepository::getFavoriteContents(scope->box, ContentsType::channel));
    const QSet<QString> watched = toSet(StorageRepository::getWatchedContents(scope->box, ContentsType::channel));
    auto build = [favorites, watched](std::string_view text) {
        return XtreamListParser::parseChannels(text, favorites, watched);
    };
    ChannelList list = co_await loadList<ChannelList>(scope, ContentsType::channel, false, "get_live_streams", build);
    co_return list;
}

// Parses without marks or progress. Any kind other than series is read with the movie field names.
ContentList ContentRepository::contentsFromJson(std::string_view text, ContentsType kind) {
    const XtreamListParser::Keys keys = kind == ContentsType::series
                                            ? XtreamListParser::Keys{kind, "series_id", "cover", "youtube_trailer"}
                                            : XtreamListParser::Keys{kind, "stream_id", "stream_icon", "trailer"};
    return XtreamListParser::parse(text, keys, {}, {}, {});
}

ChannelList ContentRepository::channelsFromJson(std::string_view text) {
    return XtreamListParser::parseChannels(text, {}, {});
}

// The resource is declared before the value and so destroyed after it. The models hold their own
// QString texts, so the result does not refer to the parsed tree. getCategories passes this
// function to loadList as its build step.
CategoryList ContentRepository::categoriesFromJson(std::string_view text) {
    json::monotonic_resource mr;
    const json::value v = parseList(text, &mr);
    return buildCategories(v.get_array());
}
