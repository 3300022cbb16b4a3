#pragma once
// The pieces every XMLTV guide we write is made of (the dev server's guides,
// the benchmark's generated one, test fixtures): times as XMLTV writes them,
// escaped text, and gzip.

#include <cstdint>
#include <string>
#include <string_view>

namespace GuideText {

// "20261215203000 +0100": secs as seen in a zone offsetMinutes east of UTC.
std::string xmltvTime(int64_t secs, int offsetMinutes = 0);
// Text for an attribute or an element: & < > " escaped.
std::string xmlEscape(std::string_view text);
// The bytes of a .gz file of text (one gzip member).
std::string gzip(std::string_view text);

} // namespace GuideText
