#pragma once
// The clock format: "HH:mm a" when the stored "time-format" is "24-hour",
// else "hh:mm a".

#include <QDateTime>
#include <QString>

namespace UiUtil {

class TimeFormat {
public:
    explicit TimeFormat(QString pattern) : pattern_(std::move(pattern)) {}
    QString pattern() const { return pattern_; }
    // The time in local time with the pattern, am/pm as "AM"/"PM".
    QString format(const QDateTime& t) const;

private:
    QString pattern_;
};

TimeFormat getTimeFormat();
TimeFormat timeFormatFor(const QString& storedTimeFormat);

} // namespace UiUtil
