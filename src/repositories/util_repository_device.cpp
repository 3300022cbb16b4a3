// The device identity of UtilRepository: the id this installation gives
// the portal, derived from the machine's identifier and kept in the core box.

#include "util_repository.h"

#include "core/app_values.h"
#include "repositories/storage_repository.h"

#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QSettings>

// The stored id wins, so a later change of the machine's identifier does not alter an id once
// written. The body never waits: both paths return without a co_await.
QCoro::Task<bool> UtilRepository::getDeviceId() {
    macAddress = storage_.getCoreData(QStringLiteral("mac-address"));
    const QString stored = storage_.getCoreData(QStringLiteral("windows-device-id"));
    if (!stored.isEmpty()) {
        deviceId = stored;
        co_return true;
    }
    deviceId = deviceIdFromMachineId(machineIdentifier());
    storage_.saveCoreData(QStringLiteral("windows-device-id"), deviceId);
    co_return true;
}

QString UtilRepository::machineIdentifier() {
#ifdef Q_OS_WIN
    QSettings reg(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\SQMClient"), QSettings::NativeFormat);
    return reg.value(QStringLiteral("MachineId")).toString();
#else
    // The first file that yields a valid id is used; one that is absent or holds other text falls
    // through to the next.
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile f(QString::fromLatin1(path));
        if (f.open(QIODevice::ReadOnly)) {
            // 64 bytes are enough for 32 digits and a line end.
            const QString id = appSpecificMachineId(QString::fromLatin1(f.read(64)).trimmed());
            if (!id.isEmpty()) return id;
        }
    }
    return {};
#endif
}

QString UtilRepository::appSpecificMachineId(const QString& machineId) {
    // This program's own 128-bit id; changing it changes every Linux device id.
    static const QByteArray appId = QByteArray::fromHex("4cb96ebb990f4734be8c407c5961f088");
    static const QRegularExpression hex32(QStringLiteral("^[0-9a-fA-F]{32}$"));
    if (!hex32.match(machineId).hasMatch()) return {};
    // Qt takes the message first and the key second. The key is the 16 raw bytes, not their hex
    // text.
    QByteArray id =
        QMessageAuthenticationCode::hash(appId, QByteArray::fromHex(machineId.toLatin1()), QCryptographicHash::Sha256)
            .left(16);
    // The low four bits stay: 0xAB becomes 0x4B, so the 13th hex digit is 4.
    id[6] = char((id[6] & 0x0F) | 0x40); // version 4
    // 0xFF becomes 0xBF, so the 17th hex digit is 8, 9, a or b.
    id[8] = char((id[8] & 0x3F) | 0x80); // RFC 4122 variant
    return QString::fromLatin1(id.toHex());
}

QString UtilRepository::deviceIdFromMachineId(const QString& machineId) {
    QString id = machineId;
    // "{1A-2B}" gives "WINDOWS-1A-2B"; text without braces passes unchanged.
    id.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    return QStringLiteral("WINDOWS-") + id;
}
