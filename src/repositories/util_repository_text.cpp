// The text helpers of UtilRepository: Base64 texts and time texts.

#include "util_repository.h"

QString UtilRepository::decodeBase64(const QString& text) {
    return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
}

QString UtilRepository::getTimeStrFromSeconds(qint64 seconds) {
    const qint64 s = qMax<qint64>(0, seconds);
    // 3725 gives 1, 2 and 5, shown as "01 : 02 : 05"; 59 gives "00 : 59".
    const qint64 h = s / 3600, m = (s % 3600) / 60, sec = s % 60;
    // Two is the least width, not the greatest: 100 hours keep all three digits.
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (h < 1) return two(m) + QStringLiteral(" : ") + two(sec);
    return two(h) + QStringLiteral(" : ") + two(m) + QStringLiteral(" : ") + two(sec);
}
