#pragma once
// Range requests, decided here rather than left to the HTTP library, which
// answered an unsatisfiable range with an empty 206 and sent every listed
// range as its own part (one big range listed 300 times came back 300 times).
//
// The ranges of a "bytes=" header are resolved against the answer's length,
// unsatisfiable ones dropped, the rest sorted and merged where they overlap
// or touch. Nothing satisfiable left: 416. More than maxParts after merging:
// the whole answer, as the standard allows a server to ignore a Range header.

#include <httplib.h>
#include <string_view>

struct RangePlan {
    enum Kind { whole, partial, unsatisfiable };
    Kind kind = whole;
    httplib::Ranges ranges; // inclusive [first, last] pairs when partial
};

constexpr size_t maxRangeParts = 16;

RangePlan planRanges(std::string_view header, size_t length);

// Applies the plan to an answer the routes have filled in: sets the ranges
// the library writes (one part, or multipart/byteranges), the status, or a
// 416 with "Content-Range: bytes */length". Answers without a known length
// (an endless live stream) and answers other than 200 are sent whole.
void applyRanges(const httplib::Request& req, httplib::Response& res);
