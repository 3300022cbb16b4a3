#include "app_identity.h"

#include "core/app_values.h"

DeviceIdentity deviceIdentity() {
    return DeviceIdentity{.deviceId = deviceId, .macAddress = macAddress, .deviceKey = deviceKey};
}

QString programVersion() { return appVersion; }

QString portalSiteUrl() { return webSiteUrl; }

QString currentLanguageCode() { return languageCode; }
