/*
 * Keeps the portal address list and the chosen-for-this-run flag in function-local statics, the
 * list being filled from the build setting at first use. applyPortalOverrides asks the arguments
 * first, then the environment, and leaves the current value alone when neither gives a usable one.
 * The site address lives in the shared webSiteUrl instead.
 */
#include "portal_config.h"

#include "core/app_values.h"

#include <QProcessEnvironment>

namespace {

QStringList builtInUrls() {
    return QString::fromUtf8(ILO_PORTAL_URLS).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

QStringList& currentUrls() {
    static QStringList urls = builtInUrls();
    return urls;
}

bool& overridden() {
    static bool flag = false;
    return flag;
}

QString withSlash(QString url) {
    // Blank text stays empty instead of turning into "/", so callers can test the result for
    // "nothing given".
    url = url.trimmed();
    if (!url.isEmpty() && !url.endsWith(QLatin1Char('/'))) url += QLatin1Char('/');
    return url;
}

// Every value of "--name VALUE" / "--name=VALUE", in order.
QStringList optionValues(const QStringList& args, const QString& name) {
    QStringList values;
    // The "=" in the prefix keeps "--portal" from matching "--portal-site=...".
    const QString prefix = name + QLatin1Char('=');
    for (qsizetype i = 0; i < args.size(); ++i) {
        // ++i consumes the value so that it is not read as an option itself; a name that ends the
        // arguments yields nothing.
        if (args[i] == name && i + 1 < args.size()) values << args[++i];
        else if (args[i].startsWith(prefix)) values << args[i].mid(prefix.size());
    }
    return values;
}

QStringList cleaned(const QStringList& urls) {
    QStringList out;
    for (const QString& u : urls) {
        const QString s = withSlash(u);
        if (!s.isEmpty()) out << s;
    }
    return out;
}

} // namespace

QStringList portalBaseUrls() { return currentUrls(); }

bool portalChosenForThisRun() { return overridden(); }

void setPortalBaseUrls(const QStringList& urls) { currentUrls() = urls; }

void resetPortalConfig() {
    currentUrls() = builtInUrls();
    overridden() = false;
    webSiteUrl = QStringLiteral(ILO_PORTAL_SITE);
}

void applyPortalOverrides(const QStringList& args) {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    QStringList portals = cleaned(optionValues(args, QStringLiteral("--portal")));
    if (portals.isEmpty())
        portals = cleaned(env.value(QStringLiteral("ILO_PORTAL_URL")).split(QLatin1Char('|'), Qt::SkipEmptyParts));
    if (!portals.isEmpty()) {
        currentUrls() = portals;
        overridden() = true;
    }

    QStringList sites = optionValues(args, QStringLiteral("--portal-site"));
    // The last --portal-site wins, whereas repeated --portal values add up.
    QString site = sites.isEmpty() ? QString() : withSlash(sites.last());
    if (site.isEmpty()) site = withSlash(env.value(QStringLiteral("ILO_PORTAL_SITE")));
    if (!site.isEmpty()) webSiteUrl = site;
}
