#include "byte_ranges.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Digits only; nothing on overflow (a position past any answer then reads
// as unsatisfiable through the caller's check).
std::optional<unsigned long long> number(std::string_view s) {
    if (s.empty()) return std::nullopt;
    unsigned long long v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (end != s.data() + s.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) return ~0ull;
    if (ec != std::errc()) return std::nullopt;
    return v;
}

} // namespace

RangePlan planRanges(std::string_view header, size_t length) {
    RangePlan plan;
    header = trim(header);
    if (header.substr(0, 6) != "bytes=") return plan; // another unit: ignore
    header.remove_prefix(6);

    const unsigned long long size = length;
    std::vector<std::pair<unsigned long long, unsigned long long>> spans;
    while (true) {
        const size_t comma = header.find(',');
        const std::string_view rangeText = trim(header.substr(0, comma));
        const size_t dash = rangeText.find('-');
        if (dash == std::string_view::npos) return plan; // malformed: ignore the header
        const auto first = number(trim(rangeText.substr(0, dash)));
        const auto last = number(trim(rangeText.substr(dash + 1)));
        if (first) {
            if (last && *last < *first) return plan; // malformed
            if (*first < size)
                spans.emplace_back(*first, last ? std::min(*last, size - 1) : size - 1);
        } else if (last && trim(rangeText.substr(0, dash)).empty()) {
            // A suffix: the last n bytes; "-0" asks for nothing.
            if (*last > 0 && size > 0)
                spans.emplace_back(*last >= size ? 0 : size - *last, size - 1);
        } else {
            return plan;
        }
        if (comma == std::string_view::npos) break;
        header.remove_prefix(comma + 1);
        // Bounds the work on a header with a million commas; the library
        // caps a header line at a few kilobytes anyway.
        if (spans.size() > 1024) break;
    }
    if (spans.empty()) {
        plan.kind = RangePlan::unsatisfiable;
        return plan;
    }

    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<unsigned long long, unsigned long long>> merged;
    for (const auto& s : spans) {
        if (!merged.empty() && s.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, s.second);
        else
            merged.push_back(s);
    }
    if (merged.size() > maxRangeParts) return plan;
    plan.kind = RangePlan::partial;
    for (const auto& [a, b] : merged)
        plan.ranges.emplace_back(ssize_t(a), ssize_t(b));
    return plan;
}

void applyRanges(const httplib::Request& req, httplib::Response& res) {
    if (req.ranges.empty() && !req.has_header("Range")) return;
    // The library reads the ranges from the request after the handler has
    // run, and offers no hook that may change them. The request object is
    // the server's own (not const), so this write is well defined.
    auto& ranges = const_cast<httplib::Request&>(req).ranges;
    ranges.clear();

    const bool known =
        !res.body.empty() ||
        (res.content_provider_ && !res.is_chunked_content_provider_ && res.content_length_ > 0);
    const bool plain = res.status == -1 || res.status == 200;
    if (!plain || !known || (req.method != "GET" && req.method != "HEAD")) return;

    const size_t length = res.body.empty() ? res.content_length_ : res.body.size();
    const RangePlan plan = planRanges(req.get_header_value("Range"), length);
    switch (plan.kind) {
    case RangePlan::whole:
        res.status = 200;
        break;
    case RangePlan::partial:
        ranges = plan.ranges;
        res.status = 206;
        break;
    case RangePlan::unsatisfiable:
        res.content_provider_ = nullptr;
        res.content_length_ = 0;
        res.status = 416;
        res.set_header("Content-Range", "bytes */" + std::to_string(length));
        res.set_content("Range Not Satisfiable\n", "text/plain; charset=utf-8");
        break;
    }
}
