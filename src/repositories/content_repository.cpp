// ContentRepository: the load scopes, the cache rule and the small panel
// request. The loaders are in the content_repository_*.cpp files beside it.

#include "content_repository.h"

#include "core/http_fetch.h"
#include "repositories/storage_repository.h"
#include "storage/box.h"

#include <QUrl>

namespace {
// Minutes are not stored: a stamp written at 10:59 reads back as 10:00.
const QString kDatePattern = QStringLiteral("yyyy-MM-dd HH");
} // namespace

// storage and util are held by reference, so both must outlive the repository.
ContentRepository::ContentRepository(QNetworkAccessManager* http, StorageRepository& storage,
                                     UtilRepository& util)
    : http_(http), storage_(storage), util_(util), guide_(http) {}

// For m3u the categories flag makes no difference. An empty key means the kind has no cache.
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

// Raising the counter is what makes earlier scopes fail isCurrent(). Box and address are copied
// into the scope, so a later selection does not redirect a load already running; select the
// playlist before calling this.
LoadScopePtr ContentRepository::beginLoad() {
    auto scope = std::make_shared<LoadScope>();
    scope->generation = ++loadGeneration_;
    scope->box = storage_.dataHive();
    scope->apiUrl = selection_.xtreamApiUrl;
    return scope;
}

// beginLoad() counts from 1, which leaves 0 free for untracked scopes.
bool ContentRepository::isCurrent(const LoadScope& scope) const {
    return scope.generation == 0 || scope.generation == loadGeneration_;
}

// The counter is left alone and the new scope keeps generation 0, so an untracked load never makes
// a running one stale.
LoadScopePtr ContentRepository::scopeOrNow(LoadScopePtr scope) const {
    if (scope) return scope;
    scope = std::make_shared<LoadScope>();
    scope->box = storage_.dataHive();
    scope->apiUrl = selection_.xtreamApiUrl;
    return scope;
}

SavedData ContentRepository::getSavedData(ContentsType kind, bool categories) {
    return getSavedData(kind, categories, storage_.dataHive());
}

SavedData ContentRepository::getSavedData(ContentsType kind, bool categories, const Box* box, bool readNow) {
    SavedData out;
    out.key = cacheKey(kind, categories);
    // data stays unset here, unlike after renew(), which sets it to an empty text.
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
    // The division drops the started hour. With a stamp of 10:00, 09:59 the next day gives 23 and
    // the cache is used; 10:00 gives 24 and renews it. A null box or an absent entry arrives here
    // as an empty value.
    const qint64 hours = stamp.msecsTo(current) / 3600000;
    if (hours >= 24 || value.isEmpty()) return renew();
    out.cached = value;
    // With readNow false, data is as empty as after renew(), so cached tells the two apart.
    out.data = readNow ? value.utf8() : QByteArray();
    return out;
}

QCoro::Task<ContentRepository::Response> ContentRepository::get(const QString& url) {
    Response r;
    FetchLimits limits;
    limits.maxBytes = FetchSize::small;
    // url is read before the first suspension. The body is handed on even when ok is false, so
    // callers check ok first.
    FetchResult f = co_await httpFetch(http_, QUrl(url), std::nullopt, limits);
    r.ok = f.ok();
    r.body = std::move(f.body);
    co_return r;
}
