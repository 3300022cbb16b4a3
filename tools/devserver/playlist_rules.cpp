/*
 * Normalises a playlist entry first and judges it afterwards, so the length limits and the address
 * test apply to the cleaned values. tidyPlaylist changes its argument even when it ends in a
 * refusal, so a caller has to drop the entry when it gets a reason. An Xtream address is cut down
 * by xtreamServerOf before isWebAddress sees it; a plain one is only trimmed.
 */
#include "playlist_rules.h"

#include "portal_db.h"

#include <QUrl>

namespace {

// QUrl returns the scheme in lower case, so an address typed with HTTP in capitals passes too.
bool isWebAddress(const QString& s) {
    const QUrl url(s, QUrl::StrictMode);
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace

QString xtreamServerOf(const QString& url) {
    QString server = url.trimmed();
    const qsizetype get = server.indexOf(QLatin1String("/get.php"));
    if (get >= 0) server.truncate(get);
    const qsizetype api = server.indexOf(QLatin1String("/player_api.php"));
    if (api >= 0) server.truncate(api);
    // Must follow the cuts, which can leave a slash behind: host//get.php becomes host/ and only
    // here host.
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    return server;
}

std::optional<QString> tidyPlaylist(PortalPlaylist& p) {
    using namespace PlaylistRules;
    const bool xc = p.type == QLatin1String("xc");
    if (!xc && p.type != QLatin1String("general"))
        return QStringLiteral("The playlist type must be xc or general.");

    p.name = p.name.trimmed().left(maxName);
    if (p.name.isEmpty())
        p.name = xc ? QStringLiteral("Xtream account") : QStringLiteral("M3U playlist");
    // The player sends Xtream entries back with the address it completed
    // ("…/get.php?username=…"); keep the server only, or the next round trip
    // would complete it twice.
    p.url = xc ? xtreamServerOf(p.url) : p.url.trimmed();
    if (p.url.size() > maxAddress || !isWebAddress(p.url))
        return QStringLiteral("The address must start with http:// or https:// and name a host.");

    if (!xc) {
        p.username.clear();
        p.password.clear();
        return std::nullopt;
    }
    // The password is left as typed, outer spaces included.
    p.username = p.username.trimmed();
    if (p.username.isEmpty() || p.password.isEmpty() || p.username.size() > maxCredential ||
        p.password.size() > maxCredential)
        return QStringLiteral("An Xtream account needs a user name and a password (at most %1 "
                              "characters each).")
            .arg(maxCredential);
    return std::nullopt;
}
