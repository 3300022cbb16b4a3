#include "m3u_attributes.h"

#include "core/json_utf8.h"

#include <boost/json/parse.hpp>
#include <charconv>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace M3uText {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Percent escapes decoded ("+" stays "+"; a broken escape stays as it is).
std::string percentDecoded(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(char(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

// Sets a slice once: the first of a repeated attribute wins.
void setOnce(std::string_view& slot, std::string_view value) {
    if (slot.data() == nullptr) slot = value.data() ? value : std::string_view("", 0);
}

// One attribute by its name (any letter case).
void takeAttribute(Attributes& a, std::string_view key, std::string_view value) {
    const size_t n = key.size();
    if (n < 5 || n > 16) return;
    // The name in lower case, then compared whole with each known name.
    char k[16];
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        k[i] = char(c + (unsigned(c - 'A') < 26u ? 0x20 : 0));
    }
    auto is = [&](const auto& name) { return n == sizeof name - 1 && std::memcmp(k, name, sizeof name - 1) == 0; };
    switch (k[0]) {
    case 't':
        if (is("tvg-name")) setOnce(a.tvgName, value);
        else if (is("tvg-id")) setOnce(a.tvgId, value);
        else if (is("tvg-logo")) setOnce(a.logo, value);
        else if (is("tvg-shift")) setOnce(a.tvgShift, value);
        else if (is("tvg-chno")) setOnce(a.chno, value);
        else if (is("tvg-rec")) setOnce(a.tvgRec, value);
        else if (is("timeshift")) setOnce(a.timeshift, value);
        else if (is("tvg-url")) setOnce(a.guideUrl3, value);
        break;
    case 'g':
        if (is("group-title")) setOnce(a.group, value);
        break;
    case 'c':
        if (is("catchup")) setOnce(a.catchup, value);
        else if (is("catchup-days")) setOnce(a.catchupDays, value);
        else if (is("catchup-source")) setOnce(a.catchupSource, value);
        break;
    case 'u':
        if (is("user-agent")) setOnce(a.userAgent, value);
        else if (is("url-tvg")) setOnce(a.guideUrl, value);
        break;
    case 'h':
        if (is("http-user-agent")) setOnce(a.userAgent, value);
        else if (is("http-referrer") || is("http-referer")) setOnce(a.referrer, value);
        break;
    case 'r':
        if (is("referer") || is("referrer")) setOnce(a.referrer, value);
        else if (is("radio")) setOnce(a.radio, value);
        break;
    case 'x':
        if (is("x-tvg-url")) setOnce(a.guideUrl2, value);
        break;
    default: break;
    }
}

// The first byte at or after `from` that is one of a, b, c or d (npos when
// none is): sixteen bytes at a time where the processor allows.
size_t findAny(std::string_view s, size_t from, char a, char b, char c, char d) {
    size_t i = from;
#ifdef __SSE2__
    const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), vc = _mm_set1_epi8(c), vd = _mm_set1_epi8(d);
    for (; i + 16 <= s.size(); i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
        const auto hits = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)),
                                                                  _mm_or_si128(_mm_cmpeq_epi8(x, vc), _mm_cmpeq_epi8(x, vd)))));
        if (hits) return i + size_t(__builtin_ctz(hits));
    }
#endif
    for (; i < s.size(); ++i) {
        const char x = s[i];
        if (x == a || x == b || x == c || x == d) return i;
    }
    return std::string_view::npos;
}

template <size_t N> bool at(std::string_view s, size_t i, const char (&word)[N]) {
    return s.size() - i >= N - 1 && std::memcmp(s.data() + i, word, N - 1) == 0;
}

} // namespace

size_t seasonMark(std::string_view name) {
    for (size_t i = 0; i + 2 < name.size(); ++i)
        if (name[i] == 'S' && unsigned(name[i + 1] - '0') < 10 && unsigned(name[i + 2] - '0') < 10)
            return i;
    return std::string_view::npos;
}

bool safeHeaderValue(std::string_view v) {
    for (const char c : v)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

QString textOf(std::string_view bytes) {
    QString t = utf8ToQString(bytes);
    if (hasNul(bytes)) t.remove(QChar(0));
    return t;
}

RecordText recordTextOf(RecordBlocks& blocks, std::string_view bytes) {
    if (!hasNul(bytes)) return RecordText::inBlock(blocks, bytes);
    std::string kept;
    kept.reserve(bytes.size());
    for (const char c : bytes)
        if (c) kept.push_back(c);
    return RecordText::inBlock(blocks, kept);
}

std::string_view unquoted(std::string_view v) {
    v = trimmed(v);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

std::string_view readAttributes(std::string_view line, Attributes& a) {
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        const char c = line[i];
        if (c == ',') return line.substr(i + 1);
        if (isBlank(c)) {
            ++i;
            continue;
        }
        const size_t keyStart = i;
        i = findAny(line, i, '=', ',', ' ', '\t');
        if (i == std::string_view::npos) return {};
        if (line[i] != '=') continue; // a word without a value
        const std::string_view key = line.substr(keyStart, i - keyStart);
        ++i;
        std::string_view value;
        if (i < n && (line[i] == '"' || line[i] == '\'')) {
            const char q = line[i];
            const size_t close = findAny(line, i + 1, q, q, q, q);
            // An unclosed quote: nothing after it can be told apart.
            if (close == std::string_view::npos) return {};
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const size_t from = i;
            i = findAny(line, i, ',', ' ', '\t', ',');
            if (i == std::string_view::npos) i = n;
            value = line.substr(from, i - from);
        }
        takeAttribute(a, key, value);
    }
    return {};
}

void readHttpJson(std::string_view json, std::string& ua, std::string& referrer, std::string& cookie) {
    boost::system::error_code ec;
    const boost::json::value v = boost::json::parse(boost::json::string_view(json.data(), json.size()), ec);
    if (ec || !v.is_object()) return;
    for (const auto& kv : v.get_object()) {
        if (!kv.value().is_string()) continue;
        const std::string_view key(kv.key().data(), kv.key().size());
        const std::string_view value(kv.value().get_string().data(), kv.value().get_string().size());
        if (equalsNoCase(key, "user-agent")) ua.assign(value);
        else if (equalsNoCase(key, "referer") || equalsNoCase(key, "referrer")) referrer.assign(value);
        else if (equalsNoCase(key, "cookie")) cookie.assign(value);
    }
}

void readPipeHeaders(std::string_view pairs, std::string& ua, std::string& referrer, std::string& cookie) {
    while (!pairs.empty()) {
        const size_t amp = pairs.find('&');
        const std::string_view pair = pairs.substr(0, amp);
        pairs = amp == std::string_view::npos ? std::string_view() : pairs.substr(amp + 1);
        const size_t eq = pair.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = trimmed(pair.substr(0, eq));
        const std::string value = percentDecoded(pair.substr(eq + 1));
        if (equalsNoCase(key, "user-agent")) ua = value;
        else if (equalsNoCase(key, "referer") || equalsNoCase(key, "referrer")) referrer = value;
        else if (equalsNoCase(key, "cookie")) cookie = value;
    }
}

CatchupKind catchupKindOf(std::string_view t) {
    t = trimmed(t);
    if (equalsNoCase(t, "default")) return CatchupKind::defaultKind;
    if (equalsNoCase(t, "append")) return CatchupKind::append;
    if (equalsNoCase(t, "shift") || equalsNoCase(t, "timeshift")) return CatchupKind::shift;
    if (equalsNoCase(t, "flussonic") || equalsNoCase(t, "fs") || equalsNoCase(t, "flussonic-hls") ||
        equalsNoCase(t, "flussonic-ts"))
        return CatchupKind::flussonic;
    if (equalsNoCase(t, "xc")) return CatchupKind::xc;
    return CatchupKind::none;
}

int intOf(std::string_view t, int fallback) {
    t = trimmed(t);
    int v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc() && r.ptr == t.data() + t.size() ? v : fallback;
}

double doubleOf(std::string_view t, bool* ok) {
    t = trimmed(t);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    *ok = r.ec == std::errc() && r.ptr == t.data() + t.size() && !t.empty();
    return *ok ? v : 0;
}

ListOf listOf(std::string_view a) {
    bool series = false;
    // What follows one '/', 'v' or '=': true when the entry is a movie.
    auto movieAt = [&](size_t i) {
        switch (a[i]) {
        case '/':
            if (at(a, i, "/movie/")) return true;
            if (at(a, i, "/series/")) series = true;
            return false;
        case 'v': return at(a, i, "vod");
        case '=': return at(a, i, "=movie");
        default: return false;
        }
    };
    size_t i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time: only the three bytes that can start a mark
    // are looked at.
    const __m128i slash = _mm_set1_epi8('/'), vee = _mm_set1_epi8('v'), equals = _mm_set1_epi8('=');
    for (; i + 16 <= a.size(); i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.data() + i));
        auto hits = unsigned(_mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(b, slash), _mm_cmpeq_epi8(b, vee)), _mm_cmpeq_epi8(b, equals))));
        while (hits) {
            if (movieAt(i + size_t(__builtin_ctz(hits)))) return ListOf::movies;
            hits &= hits - 1;
        }
    }
#endif
    for (; i < a.size(); ++i)
        if (movieAt(i)) return ListOf::movies;
    return series ? ListOf::series : ListOf::channels;
}

} // namespace M3uText
