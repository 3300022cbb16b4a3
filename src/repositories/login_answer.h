#pragma once
// A panel's login answer (player_api.php without an action), read without
// the network: whether the account is open, and the panel's clock offset.

#include <QtGlobal>
#include <boost/json/value.hpp>

namespace LoginAnswer {

// Reads the answer at the time nowSecs (seconds since 1970 UTC): true for an
// open account. *offset is set as soon as the panel's clock is read, before
// the account part is looked at. Throws std::runtime_error on a malformed
// answer (a time that does not match, a value that is not an integer, a
// clock too far off to be one).
bool read(const boost::json::value& answer, qint64 nowSecs, qint64* offset);

} // namespace LoginAnswer
