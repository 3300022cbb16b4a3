/*
 * Hides passwords in an address. Text that parses strictly as a URL with a scheme and host has its
 * user-info password, its path and its secret query values masked, then is rebuilt in encoded
 * form. The last replacement runs on any text and looks for the shared xtreamPassword, but only
 * from three characters up, since replacing a shorter one would garble unrelated text.
 */
#include "address_mask.h"

#include "core/app_values.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace {
const QString kMask = QStringLiteral("*****");

bool isSecretKey(const QString& key) {
    const QString k = key.toLower();
    return k == QLatin1String("password") || k == QLatin1String("pass") ||
           k == QLatin1String("pwd") || k == QLatin1String("token");
}

// Panel addresses are base/kind/user/password/id.ext; some panels also serve
// live streams as base/user/password/id.
QString maskPath(const QString& path) {
    QStringList parts = path.split(QLatin1Char('/'));
    // parts[0] is the empty text before the leading "/".
    static const QStringList kinds = {QStringLiteral("live"), QStringLiteral("movie"),
                                      QStringLiteral("series"), QStringLiteral("timeshift")};
    // The bound guarantees that parts[i + 2] exists. /live/u/p/7.ts splits into "", live, u, p,
    // 7.ts, so i = 1 masks parts[3].
    for (qsizetype i = 1; i + 2 < parts.size(); ++i) {
        if (kinds.contains(parts[i])) {
            parts[i + 2] = kMask;
            return parts.join(QLatin1Char('/'));
        }
    }
    static const QRegularExpression streamId(QStringLiteral("^\\d+(\\.\\w+)?$"));
    // Without a kind, only the exact shape /u/p/7 or /u/p/7.ts qualifies; /u/p/page is left as it
    // is.
    if (parts.size() == 4 && !parts[1].isEmpty() && !parts[2].isEmpty() &&
        streamId.match(parts[3]).hasMatch())
        parts[2] = kMask;
    return parts.join(QLatin1Char('/'));
}
} // namespace

QString maskPlayAddress(const QString& address) {
    QString out = address;
    QUrl url(address, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty()) {
        if (!url.password().isEmpty()) url.setPassword(kMask);
        // The path is split in encoded form, so a "%2F" inside a password does not cut it into two
        // parts.
        url.setPath(maskPath(url.path(QUrl::FullyEncoded)), QUrl::TolerantMode);
        if (url.hasQuery()) {
            QUrlQuery query(url);
            const auto items = query.queryItems(QUrl::FullyEncoded);
            QList<QPair<QString, QString>> masked;
            for (const auto& [key, value] : items)
                masked.append({key, isSecretKey(key) ? kMask : value});
            query.setQueryItems(masked);
            url.setQuery(query);
        }
        out = url.toString(QUrl::FullyEncoded);
    }
    // Whatever the shape, the selected panel's password never shows.
    if (xtreamPassword.size() >= 3) out.replace(xtreamPassword, kMask);
    return out;
}
