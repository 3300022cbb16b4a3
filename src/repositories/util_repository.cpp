#include "util_repository.h"

#include "core/app_values.h"
#include "core/lock_config.h"
#include "repositories/storage_repository.h"

#include <QFile>
#include <QSettings>
#include <cmath>

UtilRepository::UtilRepository(QNetworkAccessManager* http, StorageRepository& storage,
                               DataEncodeRepository& encode)
    : http_(http), storage_(storage), encode_(encode) {}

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

QString UtilRepository::getLockCode() const {
    const QString stored = storage_.getCoreData(QStringLiteral("lock-code"));
    return stored.isEmpty() ? defaultLockCode() : stored;
}

QString UtilRepository::machineIdentifier() {
#ifdef Q_OS_WIN
    QSettings reg(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\SQMClient"), QSettings::NativeFormat);
    return reg.value(QStringLiteral("MachineId")).toString();
#else
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile f(QString::fromLatin1(path));
        if (f.open(QIODevice::ReadOnly)) {
            const QString id = QString::fromLatin1(f.readAll()).trimmed();
            if (!id.isEmpty()) return id;
        }
    }
    return {};
#endif
}

QString UtilRepository::deviceIdFromMachineId(const QString& machineId) {
    QString id = machineId;
    id.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    return QStringLiteral("WINDOWS-") + id;
}

QString UtilRepository::decodeBase64(const QString& text) {
    return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
}

double UtilRepository::getSubtitleSize() const {
    const QString text = storage_.getCoreData(QStringLiteral("subtitle-size")).trimmed();
    if (text.isEmpty()) return 20;
    bool ok = false;
    const double size = text.toDouble(&ok);
    // A hand-edited or damaged value must not stop the player from opening.
    return ok && std::isfinite(size) ? size : 20;
}

QString UtilRepository::getTimeStrFromSeconds(qint64 seconds) {
    const qint64 s = qMax<qint64>(0, seconds);
    const qint64 h = s / 3600, m = (s % 3600) / 60, sec = s % 60;
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (h < 1) return two(m) + QStringLiteral(" : ") + two(sec);
    return two(h) + QStringLiteral(" : ") + two(m) + QStringLiteral(" : ") + two(sec);
}

PlayerTheme UtilRepository::setPlayerTheme() { return PlayerTheme{}; }
