#pragma once
// Reading the lines of an M3U playlist: the attributes of an #EXTINF or
// #EXTM3U line, the values of the directives that follow it, header pairs on
// an address line, and which list an address belongs to. Slices of the text
// in, slices (or small decoded copies) out. Used by the M3U parser only.

#include "records/channel_extras.h"
#include "records/record_blocks.h"
#include "records/record_text.h"

#include <QString>
#include <cstring>
#include <string>
#include <string_view>

namespace M3uText {

inline bool contains(std::string_view hay, std::string_view needle) {
    return hay.find(needle) != std::string_view::npos;
}

inline char lower(char c) {
    // Only letters fold: or-ing 0x20 into any byte would read 0x1a as ':'.
    return c >= 'A' && c <= 'Z' ? char(c | 0x20) : c;
}

// s starts with prefix (given in lower case), letter case ignored.
inline bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lower(s[i]) != prefix[i]) return false;
    return true;
}

inline bool equalsNoCase(std::string_view s, std::string_view lowerText) {
    return s.size() == lowerText.size() && startsWithNoCase(s, lowerText);
}

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

inline std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

inline bool hasNul(std::string_view s) {
    // An empty view may have no data pointer, which memchr must not get.
    return !s.empty() && std::memchr(s.data(), '\0', s.size()) != nullptr;
}

// The first byte at or after `from` that is one of a, b, c or d (npos when
// none is): sixteen bytes at a time where the processor allows.
size_t findAny(std::string_view s, size_t from, char a, char b, char c, char d);
// The first "S" followed by two digits, or npos.
size_t seasonMark(std::string_view name);
// A header value may not carry a line break or NUL: it would end the header
// line and let a playlist add headers of its own.
bool safeHeaderValue(std::string_view v);
// Text of a field; NUL bytes (a damaged file) are dropped.
QString textOf(std::string_view bytes);
// The same as a record's text, carved from the records' blocks.
RecordText recordTextOf(RecordBlocks& blocks, std::string_view bytes);
// The same for bytes already known to hold no NUL.
inline RecordText recordTextOf(RecordBlocks& blocks, std::string_view bytes, bool mayHoldNul) {
    return mayHoldNul ? recordTextOf(blocks, bytes) : RecordText::inBlock(blocks, bytes);
}
// A value given in quotes on a directive line (#EXTVLCOPT:http-user-agent="…").
std::string_view unquoted(std::string_view v);

// What the attributes of an #EXTINF or #EXTM3U line say, as slices of the text.
struct Attributes {
    std::string_view tvgName, tvgId, logo, group, tvgShift, chno, radio;
    std::string_view catchup, catchupDays, catchupSource, tvgRec, timeshift;
    std::string_view userAgent, referrer, cookie;
    std::string_view guideUrl, guideUrl2, guideUrl3; // url-tvg, x-tvg-url, tvg-url (header only)

    void clear() { *this = Attributes(); }
};

// Reads `key=value` pairs (values in double quotes, single quotes or bare)
// up to the first comma outside quotes; returns what follows that comma (the
// display name), or a null view when there is none. Words without "=" (the
// duration) are passed over. Sets *nul to whether the line holds a NUL byte.
std::string_view readAttributes(std::string_view line, Attributes& a, bool* nul = nullptr);
// The attribute lists are read in blocks with the widest vectors the
// processor has; a test may ask for narrower ones (512, 256 or 128 bits).
// Returns the width now used.
int useAttributeScanWidth(int bits);
// "Name"/"name" in a small JSON object of headers (#EXTHTTP:{…}).
void readHttpJson(std::string_view json, std::string& ua, std::string& referrer, std::string& cookie);
// The header pairs after "|" on an address line ("User-Agent=…&Referer=…").
void readPipeHeaders(std::string_view pairs, std::string& ua, std::string& referrer, std::string& cookie);

CatchupKind catchupKindOf(std::string_view t);
int intOf(std::string_view t, int fallback);
double doubleOf(std::string_view t, bool* ok);

// The list an entry goes to, read from its address in one pass: movies
// ("/movie/", "vod", "=movie"), else series ("/series/"), else channels.
enum class ListOf { channels, movies, series };
ListOf listOf(std::string_view address);

} // namespace M3uText
