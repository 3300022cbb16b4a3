// The selection's steps of PlaylistRepository: which playlist an id means,
// the panel values of its address and the login.

#include "playlist_repository.h"

#include "core/http_fetch.h"
#include "records/url_text.h"
#include "repositories/login_answer.h"
#include "repositories/portal_answer.h"
#include "repositories/storage_repository.h"

#include <QDateTime>
#include <QStringList>
#include <QUrl>
#include <exception>
#include <limits>

// An id read from the core box goes through the same search as a given one, so a remembered id
// whose playlist is gone also ends at the first entry. Nothing is written back: the remembered id
// stays as it was.
std::optional<PlayListModel> PlaylistRepository::choose(const QList<PlayListModel>& playlists,
                                                        QString playlistId) const {
    // Both first() calls below need a non-empty list, and this check guarantees it.
    if (playlists.isEmpty()) return std::nullopt;
    if (playlistId.isEmpty()) playlistId = storage_.getCoreData(QStringLiteral("recent-playlist-id"));
    if (playlistId.isEmpty()) return playlists.first();
    for (const PlayListModel& p : playlists)
        if (p.id == playlistId) return p;
    return playlists.first();
}

XtreamAddress PlaylistRepository::decomposeAddress(const QString& address) {
    XtreamAddress out;
    if (address.contains(QLatin1String("username=")) && address.contains(QLatin1String("password="))) {
        const QUrl url(address);
        out.server = UrlText::serverOf(url);

        // Form decoding, first value of each name; names compared in lower case.
        QStringList seen;
        // The query is split while still encoded, so an escaped "&" or "=" inside a password (%26,
        // %3D) does not break the pair apart. Decoding first would cut such values short.
        const QStringList pairs = url.query(QUrl::FullyEncoded).split(QLatin1Char('&'), Qt::SkipEmptyParts);
        for (const QString& pair : pairs) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            // The plus signs must become spaces before the percent decoding, or an escaped plus
            // would be lost as well: "a+b%2Bc" becomes "a b+c".
            auto decode = [](QString s) {
                s.replace(QLatin1Char('+'), QLatin1Char(' '));
                return QUrl::fromPercentEncoding(s.toUtf8());
            };
            const QString name = decode(eq < 0 ? pair : pair.left(eq));
            // Only the first "=" separates name and value, so "password=a=b" gives "a=b". A pair
            // without "=" counts as a name with an empty value.
            const QString value = eq < 0 ? QString() : decode(pair.mid(eq + 1));
            // Names are matched here in their exact case, and an empty first value also uses up
            // its name: "username=&username=ann" leaves the user name empty.
            if (seen.contains(name)) continue;
            seen << name;
            if (value.isEmpty()) continue;
            const QString lower = name.toLower();
            if (lower == QLatin1String("username"))
                out.username = value;
            else if (lower == QLatin1String("password"))
                out.password = value;
        }
        return out;
    }
    if (address.contains(QLatin1String("/playlist/"))) {
        const QStringList pieces = address.split(QStringLiteral("/playlist/"));
        if (pieces.size() < 2) return out;
        out.server = pieces[0];
        const QStringList parts = pieces[1].split(QLatin1Char('/'));
        // value() returns an empty text for an index past the end, where operator[] would be out
        // of bounds.
        out.username = UrlText::decodeSegment(parts.value(0));
        // No password segment: an empty password rather than a failure.
        out.password = UrlText::decodeSegment(parts.value(1));
        return out;
    }
    out.server = address;
    return out;
}

QString PlaylistRepository::streamFormatOf(const QString& address) {
    const QLatin1String marker("output=");
    const qsizetype at = address.indexOf(marker);
    // Without the marker the format falls back to "ts", as it does for a value that is not
    // recognised below.
    if (at < 0) return QStringLiteral("ts");
    QString value = address.mid(at + marker.size());
    const qsizetype next = value.indexOf(marker);
    if (next >= 0) value.truncate(next);
    return (value == QLatin1String("hls") || value == QLatin1String("m3u8")) ? QStringLiteral("m3u8")
                                                                             : QStringLiteral("ts");
}

// Fills only what the address itself tells. isM3u and serverTimeOffset keep their defaults until
// checkIsXtreme sets them from the login.
SelectedPlaylist PlaylistRepository::xtreamValuesOf(const QString& address) {
    const XtreamAddress x = decomposeAddress(address);
    SelectedPlaylist values;
    values.serverUrl = x.server;
    values.xtreamUsername = x.username;
    values.xtreamPassword = x.password;
    values.xtreamApiUrl = UrlText::apiUrl(x.server, x.username, x.password);
    values.streamFormat = streamFormatOf(address);
    return values;
}

QCoro::Task<SelectedPlaylist> PlaylistRepository::checkIsXtreme(QString address, qint64 offsetBefore) {
    SelectedPlaylist values = xtreamValuesOf(address);
    const LoginResult result = co_await login(values.xtreamApiUrl);
    // Each way login can fail ends here as an M3U playlist, an unreachable server as much as a
    // refused account.
    values.isM3u = !result.ok;
    // A clock offset that was read wins even when it is 0 or the login failed; offsetBefore stands
    // in only when none was read.
    values.serverTimeOffset = result.offset.value_or(offsetBefore);
    co_return values;
}

// The result starts as a failed login without an offset, and each early return hands back exactly
// that. Only an answer that is a JSON object gets as far as the account check.
QCoro::Task<PlaylistRepository::LoginResult> PlaylistRepository::login(QString apiUrl) {
    LoginResult result;
    FetchLimits limits;
    limits.maxBytes = FetchSize::small;
    const FetchResult answerBody = co_await httpFetch(http_, QUrl(apiUrl), std::nullopt, limits);
    if (!answerBody.ok()) co_return result;
    const auto answer =
        PortalAnswer::parse(std::string_view(answerBody.body.constData(), size_t(answerBody.body.size())));
    if (!answer || !answer->is_object()) co_return result;
    // The lowest qint64 marks an offset that read never wrote. Zero could not serve as the mark,
    // because a panel whose clock agrees has a real offset of 0.
    constexpr qint64 unset = std::numeric_limits<qint64>::min();
    qint64 offset = unset;
    try {
        // When read throws, the assignment does not take place and ok stays false, while offset
        // may already have been written through the pointer.
        result.ok = LoginAnswer::read(*answer, QDateTime::currentSecsSinceEpoch(), &offset);
    } catch (const std::exception&) {
        // A malformed account part still leaves the clock offset already read.
    }
    if (offset != unset) result.offset = offset;
    co_return result;
}
