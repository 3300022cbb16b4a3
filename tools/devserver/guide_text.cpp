/*
 * Builds XMLTV timestamps, escaped text and gzip data without keeping any state. xmltvTime() moves
 * the seconds into the zone, splits them into day and time of day, and lets civilFromDays() turn
 * the day into a date.
 */
#include "guide_text.h"

#include <cstdio>
#include <cstdlib>
#include <zlib.h>

namespace {

// The civil date of a day counted from 1970-01-01 (proleptic Gregorian).
void civilFromDays(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
    // Counts from 0000-03-01 instead, so a leap day ends its year.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, so day 306 gives 10, January, and the year goes up by one.
    const unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = int64_t(yoe) + era * 400 + (*m <= 2);
}

// Rounds down, also below zero: second -1 falls on day -1 at 23:59:59, where plain division would
// give day 0.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

} // namespace

namespace GuideText {

std::string xmltvTime(int64_t secs, int offsetMinutes) {
    const int64_t local = secs + int64_t(offsetMinutes) * 60;
    const int64_t days = floorDiv(local, 86400);
    const int64_t inDay = local - days * 86400;
    int64_t y = 0;
    unsigned m = 0, d = 0;
    civilFromDays(days, &y, &m, &d);
    const int a = std::abs(offsetMinutes);
    char out[96];
    // The sign is printed apart from the digits because -30 / 60 is 0 and would lose it; -30 gives
    // -0030.
    std::snprintf(out, sizeof out, "%04lld%02u%02u%02d%02d%02d %c%02d%02d", static_cast<long long>(y), m, d,
                  int(inDay / 3600), int(inDay / 60 % 60), int(inDay % 60), offsetMinutes < 0 ? '-' : '+', a / 60,
                  a % 60);
    return out;
}

std::string xmlEscape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string gzip(std::string_view text) {
    z_stream z{};
    // Adding 16 to the window bits selects a gzip wrapper instead of a zlib one.
    deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case lets a single deflate call with Z_FINISH write everything.
    std::string out(deflateBound(&z, uLong(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

} // namespace GuideText
