#pragma once
// Small shared operations: device identity, Base64 texts, time texts.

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

    // Base64 text → bytes → UTF-8 text.
    static QString decodeBase64(const QString& text);

    QNetworkAccessManager* http() const { return http_; }

private:
    QNetworkAccessManager* http_;
    StorageRepository& storage_;
    DataEncodeRepository& encode_;
};
