// UtilRepository: the player settings it reads from the core box (parental
// PIN, subtitle size) and the controls theme. The device identity and the
// text helpers are in util_repository_device.cpp and util_repository_text.cpp.

#include "util_repository.h"

#include "core/lock_config.h"
#include "repositories/storage_repository.h"

#include <cmath>

UtilRepository::UtilRepository(QNetworkAccessManager* http, StorageRepository& storage,
                               DataEncodeRepository& encode)
    : http_(http), storage_(storage), encode_(encode) {}

QString UtilRepository::getLockCode() const {
    const QString stored = storage_.getCoreData(QStringLiteral("lock-code"));
    return stored.isEmpty() ? defaultLockCode() : stored;
}

double UtilRepository::getSubtitleSize() const {
    const QString text = storage_.getCoreData(QStringLiteral("subtitle-size")).trimmed();
    if (text.isEmpty()) return 20;
    bool ok = false;
    const double size = text.toDouble(&ok);
    // A hand-edited or damaged value must not stop the player from opening.
    return ok && std::isfinite(size) ? size : 20;
}

PlayerTheme UtilRepository::setPlayerTheme() {
    return PlayerTheme{};
}
