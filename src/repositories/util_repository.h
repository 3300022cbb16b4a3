#pragma once
// Small shared operations, one job per file: the device identity
// (util_repository_device.cpp); the settings read from the core box, the
// parental PIN and the subtitle size, and the controls theme
// (util_repository.cpp); Base64 and time texts (util_repository_text.cpp).

#include "player/player_theme.h"

#include <QCoroTask>
#include <QString>

class QNetworkAccessManager;
class StorageRepository;
class DataEncodeRepository;

class UtilRepository {
public:
    UtilRepository(QNetworkAccessManager* http, StorageRepository& storage,
                   DataEncodeRepository& encode);

    // ---- device identity
    // Sets deviceId (and macAddress from storage). Always true.
    QCoro::Task<bool> getDeviceId();
    // The machine identifier as the platform gives it (braces included on
    // Windows); "" when the machine has none.
    static QString machineIdentifier();
    // Linux: the machine id (32 hex digits, /etc/machine-id) is readable by
    // every user and must not leave the machine as it is; this program's
    // identifier is derived from it the way sd_id128_get_machine_app_specific
    // does: HMAC-SHA256 keyed by the machine id over this program's own id,
    // the first 16 bytes made a version 4 UUID, as 32 hex digits. "" when the
    // text is not a machine id.
    static QString appSpecificMachineId(const QString& machineId);
    // "WINDOWS-" + the identifier without any "{" or "}".
    static QString deviceIdFromMachineId(const QString& machineId);

    // ---- settings
    // The parental PIN in force: the stored "lock-code", or the default PIN
    // (core/lock_config.h) when that text is empty or was never written.
    QString getLockCode() const;

    // The subtitle text size: the core-box text "subtitle-size" as a decimal
    // number; 20 when it is absent, empty or not a number.
    double getSubtitleSize() const;
    // The controls theme of the video views.
    static PlayerTheme setPlayerTheme();

    // ---- texts
    // Base64 text → bytes → UTF-8 text.
    static QString decodeBase64(const QString& text);
    // Whole seconds as "mm : ss", or "hh : mm : ss" from one hour on
    // (each part at least two digits). Negative seconds count as 0.
    static QString getTimeStrFromSeconds(qint64 seconds);

    QNetworkAccessManager* http() const { return http_; }

private:
    QNetworkAccessManager* http_;
    StorageRepository& storage_;
    DataEncodeRepository& encode_;
};
