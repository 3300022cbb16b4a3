#pragma once
// Which addresses from outside (a playlist entry, a panel's stream) may be
// opened at all. Web addresses, and the network streaming protocols that
// providers hand out for live channels; never local files, file://, or the
// engine's own pseudo-protocols (av://, lavfi://, memory://, fd://, edl://…)
// that would let an entry read our files or build filter graphs.

#include <string_view>

namespace StreamAddress {

enum class Kind { none, web, network };

// The scheme of an address (the text before "://"), letter case ignored.
inline Kind kindOf(std::string_view address) {
    const size_t sep = address.find("://");
    if (sep == std::string_view::npos || sep == 0 || sep > 5) return Kind::none;
    char scheme[6];
    for (size_t i = 0; i < sep; ++i) {
        const char c = address[i];
        // Only letters fold: or-ing 0x20 into any byte would read 0x1a as ':'.
        scheme[i] = c >= 'A' && c <= 'Z' ? char(c | 0x20) : c;
    }
    const std::string_view s(scheme, sep);
    if (s == "http" || s == "https") return Kind::web;
    static constexpr std::string_view network[] = {"rtmp", "rtmps", "rtsp", "rtp", "udp", "srt", "mms", "mmsh"};
    for (const std::string_view n : network)
        if (s == n) return Kind::network;
    return Kind::none;
}

} // namespace StreamAddress
