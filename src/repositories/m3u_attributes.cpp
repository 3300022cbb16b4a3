#include "m3u_attributes.h"

#include "core/json_utf8.h"

#include <boost/json/parse.hpp>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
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

// A known attribute name as two little-endian words, with the bits that make
// its letters lower case: a key matches when it equals the name once those
// bits are set in it. Only letters fold ('-' must be '-').
struct Name {
    std::uint64_t word[2] = {0, 0};
    std::uint64_t fold[2] = {0, 0};
    std::size_t size = 0;
    template <std::size_t N> explicit constexpr Name(const char (&text)[N]) : size(N - 1) {
        for (std::size_t i = 0; i + 1 < N; ++i) {
            word[i / 8] |= std::uint64_t(static_cast<unsigned char>(text[i])) << (8 * (i % 8));
            if (text[i] >= 'a' && text[i] <= 'z') fold[i / 8] |= std::uint64_t(0x20) << (8 * (i % 8));
        }
    }
    bool matches(const std::uint64_t (&key)[2]) const {
        return ((key[0] | fold[0]) == word[0]) & ((key[1] | fold[1]) == word[1]);
    }
};

// The key's bytes (up to 16) as two words, zero past its end, read in
// registers: bytes written to memory one by one and read back as a word
// would stall the load.
void keyWords(std::string_view line, std::size_t at, std::size_t n, std::uint64_t (&key)[2]) {
    unsigned __int128 v = 0;
    if (at + 16 <= line.size()) {
        std::memcpy(&v, line.data() + at, 16);
    } else if (line.size() >= 16) {
        // The sixteen bytes ending the line, shifted down to the key.
        std::memcpy(&v, line.data() + line.size() - 16, 16);
        v >>= 8 * (at + 16 - line.size());
    } else {
        for (std::size_t i = 0; i < n; ++i)
            v |= (unsigned __int128)static_cast<unsigned char>(line[at + i]) << (8 * i);
    }
    if (n < 16) v &= ((unsigned __int128)1 << (8 * n)) - 1;
    key[0] = std::uint64_t(v);
    key[1] = std::uint64_t(v >> 64);
}

// One attribute by its name (any letter case): the key is line[at, at + n).
void takeAttribute(Attributes& a, std::string_view line, std::size_t at, std::size_t n, std::string_view value) {
    if (n < 5 || n > 16) return;
    std::uint64_t k[2];
    keyWords(line, at, n, k);
    auto is = [&](const Name& name) { return name.matches(k); };
    static constexpr Name tvgName("tvg-name"), tvgId("tvg-id"), tvgLogo("tvg-logo"), tvgShift("tvg-shift"),
        tvgChno("tvg-chno"), tvgRec("tvg-rec"), timeshift("timeshift"), tvgUrl("tvg-url"), groupTitle("group-title"),
        catchup("catchup"), catchupDays("catchup-days"), catchupSource("catchup-source"), userAgent("user-agent"),
        urlTvg("url-tvg"), httpUserAgent("http-user-agent"), httpReferrer("http-referrer"),
        httpReferer("http-referer"), referer("referer"), referrer("referrer"), radio("radio"), xTvgUrl("x-tvg-url");
    switch (n) {
    case 5:
        if (is(radio)) setOnce(a.radio, value);
        break;
    case 6:
        if (is(tvgId)) setOnce(a.tvgId, value);
        break;
    case 7:
        if (is(catchup)) setOnce(a.catchup, value);
        else if (is(tvgRec)) setOnce(a.tvgRec, value);
        else if (is(referer)) setOnce(a.referrer, value);
        else if (is(urlTvg)) setOnce(a.guideUrl, value);
        else if (is(tvgUrl)) setOnce(a.guideUrl3, value);
        break;
    case 8:
        if (is(tvgName)) setOnce(a.tvgName, value);
        else if (is(tvgLogo)) setOnce(a.logo, value);
        else if (is(tvgChno)) setOnce(a.chno, value);
        else if (is(referrer)) setOnce(a.referrer, value);
        break;
    case 9:
        if (is(tvgShift)) setOnce(a.tvgShift, value);
        else if (is(timeshift)) setOnce(a.timeshift, value);
        else if (is(xTvgUrl)) setOnce(a.guideUrl2, value);
        break;
    case 10:
        if (is(userAgent)) setOnce(a.userAgent, value);
        break;
    case 11:
        if (is(groupTitle)) setOnce(a.group, value);
        break;
    case 12:
        if (is(catchupDays)) setOnce(a.catchupDays, value);
        else if (is(httpReferer)) setOnce(a.referrer, value);
        break;
    case 13:
        if (is(httpReferrer)) setOnce(a.referrer, value);
        break;
    case 14:
        if (is(catchupSource)) setOnce(a.catchupSource, value);
        break;
    case 15:
        if (is(httpUserAgent)) setOnce(a.userAgent, value);
        break;
    default: break;
    }
}

template <size_t N> bool at(std::string_view s, size_t i, const char (&word)[N]) {
    return s.size() - i >= N - 1 && std::memcmp(s.data() + i, word, N - 1) == 0;
}

} // namespace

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

size_t seasonMark(std::string_view name) {
    for (size_t i = 0; i + 2 < name.size(); ++i)
        if (name[i] == 'S' && unsigned(name[i + 1] - '0') < 10 && unsigned(name[i + 2] - '0') < 10)
            return i;
    return std::string_view::npos;
}

bool safeHeaderValue(std::string_view v) { return findAny(v, 0, '\r', '\n', '\0', '\0') == std::string_view::npos; }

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

namespace {

// The masks of one block of n <= 64 bytes (see LineMasks): bit i of each
// mask for byte i, none past n. The widest vectors the processor has are
// chosen at run time.
enum BlockMask { notBlank, keyEnd, doubleQuote, singleQuote, valueEnd, nul, maskCount };
using BlockMasks = std::uint64_t[maskCount];

void setMasks(BlockMasks& m, size_t n, std::uint64_t blank, std::uint64_t eq, std::uint64_t comma,
              std::uint64_t dq, std::uint64_t sq, std::uint64_t zero) {
    const std::uint64_t inside = n >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << n) - 1;
    m[notBlank] = ~blank & inside;
    m[keyEnd] = (eq | comma | blank) & inside;
    m[doubleQuote] = dq & inside;
    m[singleQuote] = sq & inside;
    m[valueEnd] = (comma | blank) & inside;
    m[nul] = zero & inside;
}

// A last block shorter than 64 bytes is copied where it can be read whole
// (the bytes after it match nothing).
#define ILO_WHOLE_BLOCK(p, n)                                                                                         \
    alignas(64) char whole[64];                                                                                       \
    if ((n) < 64) {                                                                                                   \
        std::memset(whole, 'a', sizeof whole);                                                                        \
        std::memcpy(whole, p, n);                                                                                     \
        p = whole;                                                                                                    \
    }

void loadBlockPortable(const char* p, size_t n, BlockMasks& m) {
    ILO_WHOLE_BLOCK(p, n)
    std::uint64_t blank = 0, eq = 0, comma = 0, dq = 0, sq = 0, zero = 0;
    for (unsigned k = 0; k < 4; ++k) {
#ifdef __SSE2__
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        auto is = [&](char c) {
            return std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(c))))) << (16 * k);
        };
        blank |= is(' ') | is('\t');
        eq |= is('=');
        comma |= is(',');
        dq |= is('"');
        sq |= is('\'');
        zero |= is('\0');
#else
        for (unsigned j = 16 * k; j < 16 * k + 16; ++j) {
            const char c = p[j];
            blank |= std::uint64_t(c == ' ' || c == '\t') << j;
            eq |= std::uint64_t(c == '=') << j;
            comma |= std::uint64_t(c == ',') << j;
            dq |= std::uint64_t(c == '"') << j;
            sq |= std::uint64_t(c == '\'') << j;
            zero |= std::uint64_t(c == '\0') << j;
        }
#endif
    }
    setMasks(m, n, blank, eq, comma, dq, sq, zero);
}

#if defined(__x86_64__) && defined(__GNUC__)
// (No lambdas here: they would not inherit the target.)
__attribute__((target("avx2"))) std::uint64_t bytesAvx2(__m256i x, char c) {
    return std::uint64_t(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, _mm256_set1_epi8(c)))));
}

__attribute__((target("avx2"))) void loadBlockAvx2(const char* p, size_t n, BlockMasks& m) {
    ILO_WHOLE_BLOCK(p, n)
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
#define ILO_BYTES(c) (bytesAvx2(lo, c) | bytesAvx2(hi, c) << 32)
    setMasks(m, n, ILO_BYTES(' ') | ILO_BYTES('\t'), ILO_BYTES('='), ILO_BYTES(','), ILO_BYTES('"'), ILO_BYTES('\''),
             ILO_BYTES('\0'));
#undef ILO_BYTES
}

__attribute__((target("avx512bw"))) std::uint64_t bytesAvx512(__m512i x, char c) {
    return std::uint64_t(_mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8(c)));
}

__attribute__((target("avx512bw"))) void loadBlockAvx512(const char* p, size_t n, BlockMasks& m) {
    // Bytes past n are not read at all (a masked load does not fault on them).
    const __m512i x = _mm512_maskz_loadu_epi8(n >= 64 ? ~__mmask64(0) : (__mmask64(1) << n) - 1, p);
    setMasks(m, n, bytesAvx512(x, ' ') | bytesAvx512(x, '\t'), bytesAvx512(x, '='), bytesAvx512(x, ','),
             bytesAvx512(x, '"'), bytesAvx512(x, '\''), bytesAvx512(x, '\0'));
}
#endif

using LoadBlock = void (*)(const char*, size_t, BlockMasks&);

// The widest block reader this processor can run, for a width in bits.
LoadBlock blockReader(int bits) {
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    if (bits >= 512 && __builtin_cpu_supports("avx512bw")) return &loadBlockAvx512;
    if (bits >= 256 && __builtin_cpu_supports("avx2")) return &loadBlockAvx2;
#endif
    (void)bits;
    return &loadBlockPortable;
}

std::atomic<LoadBlock> loadBlock{blockReader(512)};

// Where the bytes that shape an attribute list are: blanks, quotes and the
// bytes that end a key or a bare value, as bit masks of 64 bytes at a time,
// so that each step from one to the next is a bit scan, not a loop over the
// bytes. The line is read front to back: only the block of the last position
// asked for is kept.
class LineMasks {
public:
    using Mask = BlockMask;
    explicit LineMasks(std::string_view line) : line_(line) {}

    // The first position at or after `from` in the mask, or npos.
    size_t next(Mask m, size_t from) {
        for (size_t block = from / 64; block * 64 < line_.size(); ++block) {
            if (block != block_) load(block);
            const unsigned shift = block == from / 64 ? unsigned(from % 64) : 0;
            const std::uint64_t bits = masks_[m] >> shift;
            if (bits) return block * 64 + shift + size_t(__builtin_ctzll(bits));
        }
        return std::string_view::npos;
    }

    // Whether the line holds a NUL byte (the blocks read so far are known).
    bool holdsNul() const {
        const size_t read = block_ == size_t(-1) ? 0 : std::min(line_.size(), (block_ + 1) * 64);
        return anyNul_ || hasNul(line_.substr(read));
    }

private:
    void load(size_t block) {
        block_ = block;
        const size_t at = block * 64, n = std::min<size_t>(64, line_.size() - at);
        loadBlock.load(std::memory_order_relaxed)(line_.data() + at, n, masks_);
        anyNul_ = anyNul_ || masks_[nul] != 0;
    }

    std::string_view line_;
    size_t block_ = size_t(-1);
    BlockMasks masks_ = {};
    bool anyNul_ = false;
};

} // namespace

int useAttributeScanWidth(int bits) {
    const LoadBlock reader = blockReader(bits);
    loadBlock.store(reader, std::memory_order_relaxed);
#if defined(__x86_64__) && defined(__GNUC__)
    if (reader == &loadBlockAvx512) return 512;
    if (reader == &loadBlockAvx2) return 256;
#endif
    return 128;
}

std::string_view readAttributes(std::string_view line, Attributes& a, bool* nul) {
    constexpr size_t npos = std::string_view::npos;
    LineMasks masks(line);
    // Whatever way the list ends, whether the line holds a NUL is known.
    struct Report {
        const LineMasks& masks;
        bool* nul;
        ~Report() {
            if (nul) *nul = masks.holdsNul();
        }
    } report{masks, nul};
    size_t i = 0;
    while ((i = masks.next(notBlank, i)) != npos) {
        if (line[i] == ',') return line.substr(i + 1);
        const size_t keyStart = i;
        i = masks.next(keyEnd, i);
        if (i == npos) return {};
        if (line[i] != '=') continue; // a word without a value
        const size_t keySize = i - keyStart;
        ++i;
        std::string_view value;
        if (i < line.size() && (line[i] == '"' || line[i] == '\'')) {
            const size_t close =
                masks.next(line[i] == '"' ? doubleQuote : singleQuote, i + 1);
            // An unclosed quote: nothing after it can be told apart.
            if (close == npos) return {};
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const size_t from = i;
            i = masks.next(valueEnd, i);
            if (i == npos) i = line.size();
            value = line.substr(from, i - from);
        }
        takeAttribute(a, line, keyStart, keySize, value);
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
