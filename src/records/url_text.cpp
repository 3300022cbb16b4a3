/*
 * Joins a server prefix, fixed paths and percent-encoded values into panel addresses. The builders
 * add the slash after the server themselves, so the prefix must end without one, which is the form
 * serverOf() returns. Server, kind and start go in unchanged. No function here keeps state, and an
 * empty argument simply leaves an empty place in the address.
 */
#include "url_text.h"

#include <QUrl>

namespace UrlText {

QString encodePart(const QString& text) {
    // Percent-encoded output is pure ASCII, so the Latin-1 reading loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString decodeSegment(const QString& segment) {
    // "a%2Fb" becomes "a/b": split a path into segments before decoding, not after.
    if (!segment.contains(QLatin1Char('%'))) return segment;
    return QUrl::fromPercentEncoding(segment.toUtf8());
}

QString serverOf(const QUrl& url) {
    const QString scheme = url.scheme();
    QString host = url.host(QUrl::FullyEncoded);
    // QUrl hands an IPv6 literal back without the brackets it needs in an address.
    if (host.contains(QLatin1Char(':'))) host = QLatin1Char('[') + host + QLatin1Char(']');
    QString out = scheme + QStringLiteral("://") + host;
    // port() is -1 when the address names none. For http, 80 is dropped and 8080 kept; a scheme
    // other than http and https keeps any explicit port.
    const int port = url.port();
    const int defaultPort = scheme == QLatin1String("http")    ? 80
                            : scheme == QLatin1String("https") ? 443
                                                               : -1;
    if (port != -1 && port != defaultPort) out += QLatin1Char(':') + QString::number(port);
    return out;
}

namespace {
QString credentialsQuery(const QString& username, const QString& password) {
    return QStringLiteral("username=") + encodePart(username) + QStringLiteral("&password=") +
           encodePart(password);
}
} // namespace

QString apiUrl(const QString& server, const QString& username, const QString& password) {
    return server + QStringLiteral("/player_api.php?") + credentialsQuery(username, password);
}

QString getPhpUrl(const QString& server, const QString& username, const QString& password) {
    return server + QStringLiteral("/get.php?") + credentialsQuery(username, password);
}

QString streamUrl(const QString& server, const QString& kind, const QString& username,
                  const QString& password, const QString& id, const QString& extension) {
    // An id "a/b" goes in as "a%2Fb" and stays one segment.
    return server + QLatin1Char('/') + kind + QLatin1Char('/') + encodePart(username) +
           QLatin1Char('/') + encodePart(password) + QLatin1Char('/') + encodePart(id) +
           QLatin1Char('.') + encodePart(extension);
}

QString timeshiftUrl(const QString& server, const QString& username, const QString& password,
                     const QString& streamId, const QString& start, qint64 minutes) {
    return server + QStringLiteral("/streaming/timeshift.php?") +
           credentialsQuery(username, password) + QStringLiteral("&stream=") +
           encodePart(streamId) + QStringLiteral("&start=") + start + QStringLiteral("&duration=") +
           QString::number(minutes);
}

} // namespace UrlText
