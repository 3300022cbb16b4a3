#pragma once
// Downloads an M3U playlist as the app does and reads it.

#include "core/http_fetch.h"
#include "repositories/m3u_parser.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QUrl>
#include <optional>

// The playlist at `address`, read with that address as its base; nullopt
// when the download fails.
inline std::optional<M3uCatalogue> fetchM3u(const QString& address) {
    QNetworkAccessManager http;
    FetchLimits limits;
    limits.maxBytes = FetchSize::catalogue;
    const FetchResult text = QCoro::waitFor(httpFetch(&http, QUrl(address), std::nullopt, limits));
    if (!text.ok()) return std::nullopt;
    M3uParser::Options options;
    options.baseAddress = address;
    return M3uParser::parse(std::string_view(text.body.constData(), size_t(text.body.size())), {}, {}, {}, options);
}
