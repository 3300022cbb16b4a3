/*
 * Reads a login answer in two steps: first the panel's clock, which gives the offset, then the
 * account's end date, which gives the result. Malformed values throw through the two helpers or
 * directly, with a text naming the member at fault. An exception in the second step leaves the
 * offset already set.
 */
#include "login_answer.h"

#include "core/json_utf8.h"

#include <QDateTime>
#include <QString>
#include <boost/json/object.hpp>
#include <stdexcept>

namespace json = boost::json;

namespace {

// The reference points into v, so v must outlive its use.
const json::object& objectOf(const json::value& v, const char* what) {
    if (!v.is_object()) throw std::runtime_error(what);
    return v.get_object();
}

qint64 integerOf(const QString& text, const char* what) {
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok) throw std::runtime_error(what);
    return n;
}

} // namespace

namespace LoginAnswer {

bool read(const json::value& answer, qint64 nowSecs, qint64* offset) {
    const json::object& o = objectOf(answer, "login answer is not an object");
    const json::value* user = o.if_contains("user_info");
    const json::value* server = o.if_contains("server_info");
    // With either part absent or null the answer is false and *offset is left untouched.
    if (!user || user->is_null() || !server || server->is_null()) return false;

    const json::object& serverInfo = objectOf(*server, "server_info is not an object");
    const QString timeNow = textMember(serverInfo, "time_now").value_or(QString());
    // The text names no zone, so Qt takes it as this device's local time, and the offset includes
    // the distance between the zones. On a device at UTC, a panel two hours ahead that sends
    // 02:00:00 on 1970-01-01 with stamp 0 gives 0 - 7200 = -7200.
    const QDateTime panelTime = QDateTime::fromString(timeNow, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A missing time_now has become an empty text by now and throws here too.
    if (!panelTime.isValid()) throw std::runtime_error("time_now does not match");
    const json::value* stamp = serverInfo.if_contains("timestamp_now");
    if (!stamp) throw std::runtime_error("timestamp_now missing");
    qint64 timestamp = 0;
    if (stamp->is_int64())
        timestamp = stamp->get_int64();
    else if (stamp->is_uint64())
        timestamp = qint64(stamp->get_uint64());
    else if (stamp->is_string())
        timestamp = integerOf(utf8ToQString(stamp->get_string()), "timestamp_now is not an integer");
    else
        throw std::runtime_error("timestamp_now is not an integer");
    // A stamp near the ends of the 64-bit range is no clock: the difference
    // would not fit.
    qint64 difference = 0;
    if (__builtin_sub_overflow(timestamp, panelTime.toSecsSinceEpoch(), &difference))
        throw std::runtime_error("timestamp_now is out of range");
    *offset = difference;

    const json::object& userInfo = objectOf(*user, "user_info is not an object");
    const json::value* exp = userInfo.if_contains("exp_date");
    QString expiry;
    if (exp && !exp->is_null()) {
        if (!exp->is_string()) throw std::runtime_error("exp_date is not a text");
        expiry = utf8ToQString(exp->get_string());
    }
    if (expiry.isEmpty()) return true; // an account without an end
    // The end itself is already closed: with an expiry of 1000 the account is open at 999 and not
    // at 1000.
    return nowSecs < integerOf(expiry, "exp_date is not an integer");
}

} // namespace LoginAnswer
