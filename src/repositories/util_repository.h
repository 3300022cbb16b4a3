#pragma once
// Small shared operations: device identity, Base64 texts, time texts, the
// player's subtitle size and controls theme.

#include "player/player_theme.h"

#include <QCoroTask>
#include <QString>

class QNetworkAccessManager;
class StorageRepository;
class DataEncodeRepository;

class UtilRepository {
public:
    UtilRepository(QNetworkAccessManager* http, StorageRepository& storage, DataEncodeRepository& encode);

    // Sets deviceId (and macAddress from storage). Always true.
    QCoro::Task<bool> getDeviceId();
    // The machine identifier as the platform gives it (braces included on
    // Windows); "" when the machine has none.
    static QString machineIdentifier();
    // "WINDOWS-" + the identifier without any "{" or "}".
    static QString deviceIdFromMachineId(const QString& machineId);

    // The parental PIN in force: the stored "lock-code", or the default PIN
    // (core/lock_config.h) when that text is empty or was never written.
    QString getLockCode() const;

    // Base64 text → bytes → UTF-8 text.
    static QString decodeBase64(const QString& text);

    // The subtitle text size: the core-box text "subtitle-size" as a decimal
    // number; 20 when it is absent, empty or not a number.
    double getSubtitleSize() const;
    // Whole seconds as "mm : ss", or "hh : mm : ss" from one hour on
    // (each part at least two digits). Negative seconds count as 0.
    static QString getTimeStrFromSeconds(qint64 seconds);
    // The controls theme of the video views.
    static PlayerTheme setPlayerTheme();

    QNetworkAccessManager* http() const { return http_; }

private:
    QNetworkAccessManager* http_;
    StorageRepository& storage_;
    DataEncodeRepository& encode_;
};
