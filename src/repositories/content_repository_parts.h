#pragma once
// Helpers shared by the files of ContentRepository (not for other callers).

#include "core/http_fetch.h"
#include "core/language_text.h"
#include "records/json_text.h"
#include "repositories/content_repository.h"

#include <QSet>
#include <QStringList>
#include <boost/json/value.hpp>
#include <cstdio>
#include <optional>
#include <string_view>

namespace ContentParts {

// A word of the current language's table, or the fallback.
inline QString word(const char* key, const char* fallback) {
    return getText(QString::fromLatin1(key), QString::fromLatin1(fallback));
}

// The one error line of a loader; never prints the address (it holds the password).
inline void logError(const QString& text) { std::printf("%s\n", qPrintable(text)); }

inline QSet<QString> toSet(const QStringList& list) { return QSet<QString>(list.begin(), list.end()); }

// Parses a JSON text; nullopt when it is not JSON.
inline std::optional<boost::json::value> parseJson(std::string_view text, boost::json::storage_ptr sp = {}) {
    boost::json::error_code ec;
    boost::json::value v = JsonText::parsePanelJson(text, ec, std::move(sp));
    if (ec) return std::nullopt;
    return v;
}

inline LoadRefusal refusalOf(FetchError e) {
    switch (e) {
    case FetchError::timedOut: return LoadRefusal::timedOut;
    case FetchError::tooLarge: return LoadRefusal::tooLarge;
    case FetchError::refused: return LoadRefusal::notPlaylist;
    default: return LoadRefusal::none;
    }
}

// The first refusal met by a loader of the load is the one reported.
inline void noteRefusal(LoadScope& scope, LoadRefusal r) {
    if (scope.refusal == LoadRefusal::none) scope.refusal = r;
}

} // namespace ContentParts
