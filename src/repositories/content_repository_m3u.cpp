// The M3U playlist of ContentRepository: downloaded (or read from the
// playlist's cache), checked to be a playlist, and parsed off the UI thread.

#include "content_repository.h"

#include "core/drop_off_thread.h"
#include "repositories/content_repository_parts.h"
#include "repositories/storage_repository.h"

#include <QCoroFuture>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <boost/json/serialize.hpp>

namespace json = boost::json;
using namespace ContentParts;

namespace {
// The JSON encoding of a text (one JSON string), as UTF-8 for the box.
QByteArray jsonQuote(const QString& text) {
    // The quoted form carries its own quotes and escapes, so a text a"b is stored as "a\"b".
    // parseM3U reads it back through parseJson and accepts a string value only.
    const QByteArray utf8 = text.toUtf8();
    const std::string quoted = json::serialize(json::string_view(utf8.constData(), size_t(utf8.size())));
    return QByteArray(quoted.data(), qsizetype(quoted.size()));
}
} // namespace

// Parameters after the first ";" are cut and case is folded, so "Audio/MPEG; x=1" becomes
// "audio/mpeg" and is turned down whatever the body holds, while "audio/x-mpegurl" goes on to the
// marker test.
bool ContentRepository::looksLikeM3u(const QString& contentType, const QByteArray& head) {
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    // Playlists are served as text, as an mpegurl type or as anything else;
    // audio and video types are the stream itself.
    const bool mediaType = (type.startsWith(QLatin1String("video/")) || type.startsWith(QLatin1String("audio/"))) &&
                           !type.contains(QLatin1String("mpegurl"));
    if (mediaType) return false;
    // std::min keeps first() within the array when the head is shorter than m3uHeadBytes. A marker
    // anywhere in that stretch is enough, so bytes before it do no harm; an empty head fails.
    const QByteArrayView early = QByteArrayView(head).first(std::min(head.size(), m3uHeadBytes));
    return early.contains("#EXTM3U") || early.contains("#EXTINF");
}

// Takes the text from the cache or else from the network, stores a fresh download, then parses on
// a worker. address is a reference read again after the awaits, so it must stay alive until the
// task ends. Failures come back as an empty catalogue.
QCoro::Task<M3uCatalogue> ContentRepository::parseM3U(const QString& address, LoadScopePtr scope) {
    try {
        scope = scopeOrNow(std::move(scope));
        const SavedData saved = getSavedData(ContentsType::m3u, false, scope->box, false);
        if (!saved.data) co_return M3uCatalogue();
        QByteArray text;
        QByteArray toStore;
        // The box value is copied for the worker, which decodes it without touching the scope.
        if (!saved.cached.isEmpty()) {
            const BoxValue stored = saved.cached;
            QFuture<QByteArray> decodeJob = QtConcurrent::run([stored]() -> QByteArray {
                const QByteArray cached = stored.utf8();
                auto v = parseJson(std::string_view(cached.constData(), size_t(cached.size())));
                // Cached data that is not a JSON string gives an empty text, which leads to the
                // download below instead of an error.
                if (!v || !v->is_string()) return QByteArray();
                const auto& s = v->get_string();
                return QByteArray(s.data(), qsizetype(s.size()));
            });
            text = co_await decodeJob;
            // Other loads can start during an await, so currency is checked after each one, before
            // the scope or its box is used again.
            if (!isCurrent(*scope)) co_return M3uCatalogue();
        }
        // Empty means there was no cache, it could not be read, or it held an empty string; all
        // three lead to a download.
        if (text.isEmpty()) {
            FetchLimits limits;
            limits.maxBytes = FetchSize::catalogue;
            FetchHeadCheck head{m3uHeadBytes, &ContentRepository::looksLikeM3u};
            FetchResult r = co_await httpFetch(http_, QUrl(address), std::nullopt, limits, head);
            if (!isCurrent(*scope)) co_return M3uCatalogue();
            if (!r.ok()) {
                // noteRefusal keeps the first reason of the whole load, so a later failure here
                // does not replace one noted earlier.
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
                // Only the stored copy has invalid UTF-8 replaced; text keeps the downloaded
                // bytes, and those are what this run parses.
                toStore = co_await quoteJob;
                if (!isCurrent(*scope)) co_return M3uCatalogue();
            }
        }
        // toStore is filled on the download path alone, so a cache hit is not written back. The
        // save comes before parsing and does not depend on its outcome.
        if (!toStore.isEmpty())
            StorageRepository::saveUtf8Data(scope->box, cacheKey(ContentsType::m3u, false), toStore);

        M3uWords words;
        words.continueWatching = word("continue_watching", "Continue Watching");
        words.recentlyViewed = word("recently_viewed", "Recently Viewed");
        words.favorites = word("favorites", "Favorites");
        words.movies = word("movies", "Movies");
        words.series = word("series", "Series");
        words.channels = word("channels", "Channels");
        // Words and marks are collected before the worker starts and handed over as copies, so the
        // worker reads neither the box nor the language table for them.
        const ViewingMarks marks = readMarks(scope->box);
        // Relative entries are read against the playlist's own address.
        M3uParser::Options options;
        options.baseAddress = address;
        // The lambda owns its copy of text, which keeps the view given to the parser valid for the
        // whole run.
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
