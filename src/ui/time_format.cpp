/*
 * Formats times for display with a pattern chosen by the stored setting.
 */
#include "ui/time_format.h"

#include "core/service_registry.h"
#include "repositories/storage_repository.h"

#include <QLocale>

namespace UiUtil {

QString TimeFormat::format(const QDateTime& t) const {
    // Qt spells the am/pm marker "AP"; a lone "a" would give lower case.
    QString qtPattern = pattern_;
    qtPattern.replace(QLatin1Char('a'), QStringLiteral("AP"));
    // The fixed locale keeps the marker AM/PM whatever the system language. 13:05 gives "13:05 PM"
    // with HH and "01:05 PM" with hh.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(t.toLocalTime(), qtPattern);
}

TimeFormat timeFormatFor(const QString& storedTimeFormat) {
    return TimeFormat(storedTimeFormat == QLatin1String("24-hour") ? QStringLiteral("HH:mm a")
                                                                   : QStringLiteral("hh:mm a"));
}

TimeFormat getTimeFormat() {
    auto& storage = locator<StorageRepository>();
    // Without a core hive the null string selects the "hh:mm a" pattern.
    return timeFormatFor(storage.coreHive() ? storage.getCoreData(QStringLiteral("time-format")) : QString());
}

} // namespace UiUtil
