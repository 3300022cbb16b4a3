#pragma once
// Where the portal is: the built-in API base addresses (a build setting,
// ILO_PORTAL_URLS) and the portal's web site (ILO_PORTAL_SITE), both of which
// a run may replace for self-hosting or the demo.

#include <QStringList>

// The portal API base addresses, tried in this order on a first start.
QStringList portalBaseUrls();

// Reads "--portal URL" and "--portal-site URL" (also "--portal=URL") from the
// arguments and ILO_PORTAL_URL / ILO_PORTAL_SITE from the environment; an
// argument wins over the environment. A portal address replaces the built-in
// list for this run ("--portal" may be repeated, the variable may hold several
// addresses separated by "|"); a site address becomes webSiteUrl. Both are
// completed with a trailing "/" when it is missing.
void applyPortalOverrides(const QStringList& args);

// True when the command line or the environment chose the portal for this
// run: a remembered address outside that choice is then not used.
bool portalChosenForThisRun();

// Tests: replace or restore the list directly.
void setPortalBaseUrls(const QStringList& urls);
void resetPortalConfig();
