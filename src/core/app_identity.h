#pragma once
// What the screens show of the values that the start-up and the portal
// exchange establish: read-only, and nothing of the selected playlist (the
// playlist state machine hands that on).

#include <QString>

// The device as the portal knows it.
struct DeviceIdentity {
    QString deviceId;
    QString macAddress;
    QString deviceKey;
};
DeviceIdentity deviceIdentity();

// APP_VERSION of the .env asset.
QString programVersion();
// The portal's web site, ending with "/".
QString portalSiteUrl();
// The code of the UI language in use.
QString currentLanguageCode();
