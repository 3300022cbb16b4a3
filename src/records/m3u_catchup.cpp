/*
 * Builds the address that replays a past programme. address picks the form from the channel's
 * catch-up kind: filling placeholders in a source template, adding query parameters, or rewriting
 * the live address by the Flussonic or Xtream path rules. A live address that does not fit the
 * chosen path rule yields an empty string. hasArchive is a separate test on times and days and
 * builds nothing, so a true answer does not promise that address returns text.
 */
#include "records/m3u_catchup.h"

#include <QDateTime>
#include <algorithm>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// The placeholders of a catch-up source: {utc}/${start} the start,
// {utcend}/${end} the end, {lutc}/${now}/${timestamp} now, {duration} and
// {duration:N} the length in seconds / N, {offset:N} (now - start) / N,
// {Y} {m} {d} {H} {M} {S} the start's parts in UTC.
QString filled(const QString& source, qint64 start, qint64 end, qint64 now) {
    const qint64 length = end - start;
    const QDateTime s = QDateTime::fromSecsSinceEpoch(start, QTimeZone::utc());
    const QDate day = s.date();
    const QTime time = s.time();
    // Group 1 is the name in ${name}, group 2 the name in {name}, and group 3 the digits after a
    // colon, which the dollar form does not take. Being static, the pattern is built once.
    static const QRegularExpression placeholder(QStringLiteral(R"(\$\{(\w+)\}|\{(\w+)(?::(\d+))?\})"));
    QString out;
    out.reserve(source.size() + 32);
    qsizetype from = 0;
    auto it = placeholder.globalMatch(source);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(source).mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        const QString name = m.hasCaptured(1) ? m.captured(1) : m.captured(2);
        // The floor of 1 keeps {duration:0} from dividing by zero. A 5400-second programme gives
        // 90 for {duration:60}; the division drops any remainder.
        const qint64 divisor = m.hasCaptured(3) ? std::max<qint64>(1, m.captured(3).toLongLong()) : 1;
        QString value;
        if (name == QLatin1String("utc") || name == QLatin1String("start")) value = QString::number(start);
        else if (name == QLatin1String("utcend") || name == QLatin1String("end")) value = QString::number(end);
        else if (name == QLatin1String("lutc") || name == QLatin1String("now") || name == QLatin1String("timestamp"))
            value = QString::number(now);
        else if (name == QLatin1String("duration")) value = QString::number(length / divisor);
        else if (name == QLatin1String("offset")) value = QString::number((now - start) / divisor);
        else if (name == QLatin1String("Y")) value = QString::number(day.year());
        else if (name == QLatin1String("m")) value = twoDigits(day.month());
        else if (name == QLatin1String("d")) value = twoDigits(day.day());
        else if (name == QLatin1String("H")) value = twoDigits(time.hour());
        else if (name == QLatin1String("M")) value = twoDigits(time.minute());
        else if (name == QLatin1String("S")) value = twoDigits(time.second());
        else value = m.captured(0); // not ours: left as written
        out += value;
    }
    out += QStringView(source).mid(from);
    return out;
}

// The address split into what comes before its path's last segment, that
// segment, and the query (with its "?"), if any.
struct Tail {
    QString head, last, query;
};
Tail splitTail(const QString& address) {
    Tail t;
    const qsizetype q = address.indexOf(QLatin1Char('?'));
    // The query comes off first, so a slash inside it is not taken for the last one of the path.
    // …/news/index.m3u8?k=1 splits into …/news/, index.m3u8 and ?k=1.
    const QString path = q < 0 ? address : address.left(q);
    t.query = q < 0 ? QString() : address.mid(q);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // At least scheme://host/ before the last segment.
    const qsizetype hostEnd = path.indexOf(QLatin1Char('/'), path.indexOf(QLatin1String("://")) + 3);
    if (slash < 0 || hostEnd < 0 || slash < hostEnd) return {};
    t.head = path.left(slash + 1);
    t.last = path.mid(slash + 1);
    return t;
}

// Flussonic: …/NAME/index.m3u8 → …/NAME/index-S-D.m3u8;
// …/NAME/mpegts and …/NAME.ts → …/NAME/timeshift_abs-S.ts.
QString flussonic(const QString& address, qint64 start, qint64 end) {
    const Tail t = splitTail(address);
    // Empty both when splitTail refused the address and when its path ends in a slash.
    if (t.last.isEmpty()) return {};
    const QString s = QString::number(start);
    if (t.last.endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive)) {
        // With start 1000 and end 4600, index.m3u8 becomes index-1000-3600.m3u8: the second number
        // is a length, not an end time.
        const QString stem = t.last.left(t.last.size() - 5);
        return t.head + stem + QLatin1Char('-') + s + QLatin1Char('-') + QString::number(end - start) +
               QStringLiteral(".m3u8") + t.query;
    }
    if (t.last == QLatin1String("mpegts")) return t.head + QStringLiteral("timeshift_abs-") + s + QStringLiteral(".ts") + t.query;
    if (t.last.endsWith(QLatin1String(".ts"), Qt::CaseInsensitive))
        return t.head + t.last.left(t.last.size() - 3) + QStringLiteral("/timeshift_abs-") + s + QStringLiteral(".ts") +
               t.query;
    return {};
}

// Xtream: …/live/USER/PASS/ID.ext or …/USER/PASS/ID →
// …/timeshift/USER/PASS/MINUTES/YYYY-MM-DD:HH-MM/ID.ext, the start in the
// device's local time as the panel's own catch-up address has it.
QString xtream(const QString& address, qint64 start, qint64 end) {
    const qsizetype schemeEnd = address.indexOf(QLatin1String("://"));
    if (schemeEnd <= 0 || address.contains(QLatin1Char('?'))) return {};
    const qsizetype hostEnd = address.indexOf(QLatin1Char('/'), schemeEnd + 3);
    if (hostEnd < 0) return {};
    QStringList parts = address.mid(hostEnd + 1).split(QLatin1Char('/'));
    // "live" is dropped only from four parts; in a three-part address the same word would be the
    // user name.
    if (parts.size() == 4 && parts.first() == QLatin1String("live")) parts.removeFirst();
    // An empty part, as from a doubled or trailing slash, is refused just like a wrong count.
    if (parts.size() != 3 || parts.contains(QString())) return {};
    QString id = parts[2];
    if (!id.contains(QLatin1Char('.'))) id += QStringLiteral(".ts");
    const QString startText =
        QDateTime::fromSecsSinceEpoch(start).toLocalTime().toString(QStringLiteral("yyyy-MM-dd:HH-mm"));
    // The length goes in as whole minutes, rounded down: 5430 seconds give 90.
    return address.left(hostEnd) + QStringLiteral("/timeshift/") + parts[0] + QLatin1Char('/') + parts[1] +
           QLatin1Char('/') + QString::number((end - start) / 60) + QLatin1Char('/') + startText + QLatin1Char('/') +
           id;
}

} // namespace

namespace M3uCatchup {

QString address(const QString& channelAddress, const CatchupInfo& catchup, qint64 start, qint64 end, qint64 now) {
    // Keeps negative lengths out of the forms below; a length of zero passes.
    if (end < start) return {};
    switch (catchup.kind) {
    case CatchupKind::none: return {};
    case CatchupKind::defaultKind:
        return catchup.source.isEmpty() ? QString() : filled(catchup.source, start, end, now);
    case CatchupKind::append:
        return catchup.source.isEmpty() ? QString() : channelAddress + filled(catchup.source, start, end, now);
    case CatchupKind::shift:
        // Joins with "&" when the address already has a query, so one ending in ?k=1 goes on as
        // &utc=1000&lutc=9000.
        return channelAddress + (channelAddress.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
               QStringLiteral("utc=") + QString::number(start) + QStringLiteral("&lutc=") + QString::number(now);
    case CatchupKind::flussonic: return flussonic(channelAddress, start, end);
    case CatchupKind::xc: return xtream(channelAddress, start, end);
    }
    return {};
}

bool hasArchive(const ChannelExtras* extras, qint64 start, qint64 end, qint64 now) {
    if (!extras || extras->catchup.kind == CatchupKind::none || extras->catchup.days <= 0) return false;
    // With 7 days the start may lie at most 604800 seconds back, the limit itself included.
    // Widening days first makes the product 64-bit.
    return end <= now && start <= end && start >= now - qint64(extras->catchup.days) * 86400;
}

} // namespace M3uCatchup
