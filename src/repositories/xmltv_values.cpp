/*
 * Turns the short text values of a guide into episode labels, comparison keys and UTC seconds.
 * parseTime reads fixed-width groups through digits, turns the date into a day count with
 * daysFromCivil, then applies the offset. Nothing here keeps state between calls.
 */
#include "xmltv_values.h"

#include "xmltv_reader.h"

#include <algorithm>

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count with the year before, which puts the leap day at the year's end.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Days since 1 March: for 1 April, (153 * 1 + 2) / 5 gives 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days; 719468 is the count from 0000-03-01 to 1970-01-01, which thus
    // gives 0.
    return era * 146097 + int64_t(doe) - 719468;
}

// Writes out only on success; callers use that to keep a default.
bool digits(std::string_view s, size_t at, size_t n, int* out) {
    if (at + n > s.size()) return false;
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
        const char c = s[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    *out = v;
    return true;
}

} // namespace

namespace XmltvValues {

// "S.E.P/T" counted from zero → "S1 E5"; parts may be empty.
std::string episodeFromNs(const std::string& ns) {
    // Gives the number counted from one, or -1 when the part is absent, empty or not a number.
    // "0.4.0/1" yields 1 and 5, so "S1 E5"; ".4." yields "E5".
    auto part = [&](size_t i) -> int {
        size_t at = 0;
        for (size_t k = 0; k < i; ++k) {
            at = ns.find('.', at);
            if (at == std::string::npos) return -1;
            ++at;
        }
        size_t end = ns.find_first_of("./", at);
        std::string p = ns.substr(at, end == std::string::npos ? std::string::npos : end - at);
        p.erase(std::remove_if(p.begin(), p.end(), [](char c) { return c == ' '; }), p.end());
        // Six digits at most keep the value well inside an int.
        if (p.empty() || p.size() > 6) return -1;
        int v = 0;
        for (char c : p) {
            if (c < '0' || c > '9') return -1;
            v = v * 10 + (c - '0');
        }
        return v + 1;
    };
    const int season = part(0), episode = part(1);
    std::string out;
    if (season > 0) out += "S" + std::to_string(season);
    if (episode > 0) out += (out.empty() ? "E" : " E") + std::to_string(episode);
    return out;
}

} // namespace XmltvValues

// "BBC One" and "bbcone" give the same key.
QString XmltvReader::guideKey(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!c.isSpace()) out.append(c.toLower());
    return out;
}

bool XmltvReader::parseTime(std::string_view s, int64_t* out) {
    int y, mo, da, h, mi, se = 0;
    if (!digits(s, 0, 4, &y) || !digits(s, 4, 2, &mo) || !digits(s, 6, 2, &da) || !digits(s, 8, 2, &h) ||
        !digits(s, 10, 2, &mi))
        return false;
    size_t at = 12;
    // Seconds are optional: if no two digits stand here, se stays 0 and the offset is looked for
    // at 12.
    if (digits(s, 12, 2, &se)) at = 14;
    if (mo < 1 || mo > 12 || da < 1 || da > 31 || h > 23 || mi > 59 || se > 60) return false;
    int64_t secs = daysFromCivil(y, unsigned(mo), unsigned(da)) * 86400 + h * 3600 + mi * 60 + se;
    while (at < s.size() && s[at] == ' ') ++at;
    if (at < s.size()) {
        const char sign = s[at];
        if (sign == '+' || sign == '-') {
            int oh, om;
            if (!digits(s, at + 1, 2, &oh)) return false;
            size_t m = at + 3;
            if (m < s.size() && s[m] == ':') ++m;
            if (!digits(s, m, 2, &om) || oh > 14 || om > 59) return false;
            // Nothing may follow the offset, written as +0100 or +01:00.
            if (m + 2 != s.size()) return false;
            const int64_t offset = oh * 3600 + om * 60;
            // Local time ahead of UTC is reduced: 20:30 +0100 becomes 19:30 UTC.
            secs -= sign == '+' ? offset : -offset;
        } else if (s.substr(at) != "Z" && s.substr(at) != "UTC" && s.substr(at) != "GMT") {
            return false;
        }
    }
    *out = secs;
    return true;
}
