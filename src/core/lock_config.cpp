/*
 * The environment is read at each call, and a variable set to empty text counts as unset.
 */
#include "lock_config.h"

#include <QProcessEnvironment>

QString defaultLockCode() {
    const QString fromEnv =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("ILO_DEFAULT_LOCK_CODE"));
    if (!fromEnv.isEmpty()) return fromEnv;
    return QString::fromUtf8(ILO_DEFAULT_LOCK_CODE);
}
