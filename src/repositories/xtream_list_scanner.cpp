#include "xtream_list_scanner.h"

#include "records/json_text.h"

#include <boost/json/parse.hpp>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

using namespace XtreamListFields;

namespace {

// Whatever the quick reader does not read exactly as the full reader would.
struct LeaveIt {};

// Nested arrays and objects under unread keys, at most this deep.
constexpr int kMaxNesting = 8;

inline bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
inline bool isDigit(char c) { return unsigned(c - '0') < 10u; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// The first quote, backslash or control character at or after s (nullptr when
// none is before end), sixteen bytes at a time; high gathers the bytes above
// 0x7F met before it, quote says whether it is the closing quote.
inline const char* stopOf(const char* s, const char* end, unsigned& high, bool& quote) {
#ifdef __SSE2__
    const __m128i quotes = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), controls = _mm_set1_epi8(char(0xE0)),
                  zero = _mm_setzero_si128();
    for (; end - s >= 16; s += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i q = _mm_cmpeq_epi8(x, quotes);
        const auto stops = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(q, _mm_cmpeq_epi8(x, backslash)), _mm_cmpeq_epi8(_mm_and_si128(x, controls), zero))));
        const auto top = unsigned(_mm_movemask_epi8(x));
        if (stops) {
            const unsigned first = stops & (0u - stops);
            high |= top & (first - 1); // the stop itself is below 0x80
            quote = (unsigned(_mm_movemask_epi8(q)) & first) != 0;
            return s + __builtin_ctz(stops);
        }
        high |= top;
    }
#endif
    for (; s < end; ++s) {
        const auto c = static_cast<unsigned char>(*s);
        if (c == '"' || c == '\\' || c < 0x20) {
            quote = c == '"';
            return s;
        }
        high |= c & 0x80;
    }
    return nullptr;
}

// The end of the run of digits at s, sixteen bytes at a time.
inline const char* digitsEnd(const char* s, const char* end) {
#ifdef __SSE2__
    for (; end - s >= 16; s += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        // Bytes above 0x7F compare as negative: below '0'.
        const auto other = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmplt_epi8(x, _mm_set1_epi8('0')), _mm_cmpgt_epi8(x, _mm_set1_epi8('9')))));
        if (other) return s + __builtin_ctz(other);
    }
#endif
    while (s < end && isDigit(*s))
        ++s;
    return s;
}

// Up to 32 bytes to look for at a place of the text: one comparison tells
// whether the text there starts with them.
class Pattern {
public:
    static constexpr size_t kRoom = 32;
    // The n bytes at p (false, and matching nothing, when they do not fit).
    bool take(const char* p, size_t n, const char* end) {
        if (n > kRoom || n == 0) {
            size_ = 0;
            return false;
        }
#ifdef __SSE2__
        if (size_t(end - p) >= kRoom) {
            // Whole blocks: the bytes past n are never compared.
            _mm_store_si128(reinterpret_cast<__m128i*>(bytes_), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
            _mm_store_si128(reinterpret_cast<__m128i*>(bytes_ + 16),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)));
        } else {
            std::memcpy(bytes_, p, n);
        }
#else
        (void)end;
        std::memcpy(bytes_, p, n);
#endif
        size_ = n;
        mask_ = n == 32 ? ~0u : (1u << n) - 1;
        return true;
    }
    void clear() { size_ = 0; }
    // Whether the text at p starts with the bytes (at least kRoom bytes must
    // be left before the end of the text).
    bool matches(const char* p) const {
        if (!size_) return false;
#ifdef __SSE2__
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes_));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes_ + 16));
        const unsigned same = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(a, x))) |
                              (unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(b, y))) << 16);
        return (same & mask_) == mask_;
#else
        return std::memcmp(p, bytes_, size_) == 0;
#endif
    }
    size_t size() const { return size_; }

private:
    alignas(16) char bytes_[kRoom] = {};
    size_t size_ = 0;
    unsigned mask_ = 0;
};

// What the last element had at one place of its members. Panels write every
// element of a list with the same keys in the same order, and many members
// with the same value each time ("stream_type":"movie", "is_adult":0,
// "custom_sid":""): the next element's member at the same place is first
// compared with the whole member as the last element wrote it (key, value
// and the comma or brace after it), then with its key alone.
struct MemberShape {
    // The key's bytes after its opening quote, with its closing quote, and
    // the colon when it follows at once.
    Pattern key;
    bool colon = false;
    Field field = None;
    // The whole member from the same place, separator included, and where
    // its value is in it when the value is wanted.
    Pattern whole;
    Value::Kind kind = Value::Absent;
    bool ascii = false;
    size_t valueAt = 0, valueSize = 0;
    // Elements since the whole member last matched: a member whose value
    // changes from element to element is kept only now and then.
    unsigned misses = 0;
    bool keepWhole() const { return misses <= 2 || (misses & 63) == 0; }
};

// A string's bytes: where they are in the text, or decoded (escapes) into
// the builder's own bytes from offset at.
struct Text {
    std::string_view bytes;
    bool ascii = false;
    bool decoded = false;
    size_t at = 0;
};

class Reader {
public:
    Reader(std::string_view text, ListBuilder& builder)
        : p_(text.data()), end_(text.data() + text.size()), builder_(builder) {}

    XtreamListScanner::Outcome run() {
        space();
        expect('[');
        space();
        if (peek() == ']') {
            ++p_;
        } else {
            for (;;) {
                expect('{');
                if (!element()) return XtreamListScanner::Outcome::RecordFailed;
                space();
                const char c = take();
                if (c == ']') break;
                if (c != ',') throw LeaveIt{};
                space();
            }
        }
        space();
        if (p_ != end_) throw LeaveIt{};
        return XtreamListScanner::Outcome::Read;
    }

private:
    char peek() const { return p_ < end_ ? *p_ : '\0'; }
    char take() { return p_ < end_ ? *p_++ : '\0'; }
    void expect(char c) {
        if (take() != c) throw LeaveIt{};
    }
    void space() {
        // Panels mostly write no blanks at all: one look decides.
        while (p_ < end_ && static_cast<unsigned char>(*p_) <= ' ' && isSpace(*p_))
            ++p_;
    }

    // One element, after its "{": its members into the builder, then the record.
    bool element() {
        builder_.startElement();
        space();
        if (peek() == '}') {
            ++p_;
            return builder_.finish();
        }
        for (size_t member = 0;; ++member) {
            expect('"');
            const char* start = p_;
            Field field = None;
            bool known = false;
            if (member < shapes_.size() && size_t(end_ - p_) >= Pattern::kRoom) {
                MemberShape& shape = shapes_[member];
                if (shape.whole.matches(p_)) {
                    shape.misses = 0;
                    if (shape.field != None)
                        builder_.setInPlace(shape.field, shape.kind, std::string_view(p_ + shape.valueAt, shape.valueSize),
                                            shape.ascii);
                    p_ += shape.whole.size();
                    if (p_[-1] == '}') return builder_.finish();
                    space();
                    continue;
                }
                ++shape.misses;
                if (shape.key.matches(p_)) {
                    known = true;
                    field = shape.field;
                    p_ += shape.key.size();
                    if (!shape.colon) {
                        space();
                        expect(':');
                    }
                }
            }
            if (!known) {
                unsigned high = 0;
                bool quote = false;
                const char* close = stopOf(p_, end_, high, quote);
                if (!close || !quote) throw LeaveIt{}; // an escape in a key, or worse
                const size_t size = size_t(close - p_);
                field = builder_.wanted.fieldOf(std::string_view(p_, size));
                if (member < kMaxShapes) {
                    if (member >= shapes_.size()) shapes_.resize(member + 1);
                    MemberShape& shape = shapes_[member];
                    const bool colon = close + 1 < end_ && close[1] == ':';
                    shape.key.take(p_, size + (colon ? 2 : 1), end_);
                    shape.colon = colon;
                    shape.field = field;
                }
                p_ = close + 1;
                space();
                expect(':');
            }
            space();
            put_.inPlace = false;
            value(field);
            space();
            const char c = take();
            if (c != '}' && c != ',') throw LeaveIt{};
            if (member < shapes_.size()) {
                MemberShape& shape = shapes_[member];
                if (!shape.keepWhole() || (field != None && !put_.inPlace)) {
                    shape.whole.clear();
                } else if (shape.whole.take(start, size_t(p_ - start), end_) && field != None) {
                    shape.kind = put_.kind;
                    shape.ascii = put_.ascii;
                    shape.valueAt = size_t(put_.data - start);
                    shape.valueSize = put_.size;
                }
            }
            if (c == '}') return builder_.finish();
            space();
        }
    }

    // A wanted value whose bytes are in the text, into the builder.
    void put(Field field, Value::Kind kind, std::string_view bytes, bool ascii) {
        builder_.setInPlace(field, kind, bytes, ascii);
        put_ = Put{true, kind, ascii, bytes.data(), bytes.size()};
    }

    void value(Field field) {
        switch (peek()) {
        case '"': ++p_; stringValue(field); return;
        case 't': literal("true", field, Value::Bool); return;
        case 'f': literal("false", field, Value::Bool); return;
        case 'n': literal("null", field, Value::Null); return;
        case '[':
        case '{':
            // The text form of a nested value is the full reader's to make.
            if (field != None) throw LeaveIt{};
            skip(0);
            return;
        default: number(field); return;
        }
    }

    void literal(std::string_view word, Field field, Value::Kind kind) {
        if (size_t(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) throw LeaveIt{};
        const char* at = p_;
        p_ += word.size();
        if (field != None) put(field, kind, std::string_view(at, word.size()), true);
    }

    // A number: an optional minus, an integer part without leading zeros,
    // an optional fraction; an exponent or a long number is left to the full
    // reader, whose text form of it this reader does not guess.
    void number(Field field) {
        const char* s = p_;
        const char* q = s;
        if (q < end_ && *q == '-') ++q;
        const char* digits = q;
        if (q < end_ && *q == '0') {
            ++q;
        } else {
            q = digitsEnd(q, end_);
        }
        if (q == digits || q - digits > 18) throw LeaveIt{};
        bool fraction = false;
        if (q < end_ && *q == '.') {
            const char* f = ++q;
            q = digitsEnd(q, end_);
            if (q == f || q - f > 17) throw LeaveIt{};
            fraction = true;
        }
        if (q < end_ && (*q == 'e' || *q == 'E')) throw LeaveIt{};
        p_ = q;
        if (field == None) return;
        const std::string_view token(s, size_t(q - s));
        // A whole number of up to 18 digits reads as itself ("-0" as "0").
        if (!fraction && token != "-0") {
            put(field, Value::Other, token, true);
            return;
        }
        // A real: its text form as the full reader makes it, from the same parse.
        boost::json::error_code ec;
        const boost::json::value v = boost::json::parse(boost::json::string_view(token.data(), token.size()), ec);
        if (ec) throw LeaveIt{};
        char buf[24];
        std::string_view text;
        QByteArray real;
        if (v.is_int64()) {
            text = std::string_view(buf, size_t(std::to_chars(buf, buf + sizeof buf, v.get_int64()).ptr - buf));
        } else if (v.is_uint64()) {
            text = std::string_view(buf, size_t(std::to_chars(buf, buf + sizeof buf, v.get_uint64()).ptr - buf));
        } else if (v.is_double()) {
            real = JsonText::realText(v.get_double()).toLatin1();
            text = std::string_view(real.constData(), size_t(real.size()));
        } else {
            throw LeaveIt{};
        }
        builder_.set(field, Value::Other, text);
    }

    // A string after its opening quote: its bytes as they are, or with its
    // escapes decoded into the builder's own bytes.
    [[gnu::always_inline]] Text string() {
        const char* s = p_;
        unsigned high = 0;
        bool quote = false;
        const char* stop = stopOf(s, end_, high, quote);
        if (!stop) throw LeaveIt{};
        if (!quote) [[unlikely]]
            return escapedString(s, stop);
        p_ = stop + 1;
        return Text{std::string_view(s, size_t(stop - s)), high == 0};
    }
    // A string value after its opening quote, into the builder when wanted.
    [[gnu::always_inline]] void stringValue(Field field) {
        const char* s = p_;
        unsigned high = 0;
        bool quote = false;
        const char* stop = stopOf(s, end_, high, quote);
        if (!stop || !quote) [[unlikely]] {
            escapedValue(field, s, stop);
            return;
        }
        p_ = stop + 1;
        if (field != None) put(field, Value::String, std::string_view(s, size_t(stop - s)), high == 0);
    }
    [[gnu::noinline]] void escapedValue(Field field, const char* s, const char* stop) {
        if (!stop) throw LeaveIt{};
        const Text t = escapedString(s, stop);
        if (field == None)
            builder_.ownBytes().resize(t.at);
        else
            builder_.setOwned(field, Value::String, t.at);
    }
    // The rest of a string from its first backslash (or control character) at stop.
    [[gnu::noinline]] Text escapedString(const char* s, const char* stop) {
        unsigned high = 0; // not asked: the decoded text is checked anyway
        bool quote = false;
        std::string& out = builder_.ownBytes();
        const size_t at = out.size();
        out.append(s, size_t(stop - s));
        for (;;) {
            if (*stop != '\\') throw LeaveIt{}; // a control character
            p_ = stop + 1;
            escape(out);
            s = p_;
            stop = stopOf(s, end_, high, quote);
            if (!stop) throw LeaveIt{};
            out.append(s, size_t(stop - s));
            if (quote) break;
        }
        p_ = stop + 1;
        return Text{std::string_view(out.data() + at, out.size() - at), false, true, at};
    }

    // The code unit of "XXXX" at p_ (after "\u"), or -1.
    int unit(const char* at) const {
        if (end_ - at < 4) return -1;
        int u = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigit(at[i]);
            if (d < 0) return -1;
            u = u * 16 + d;
        }
        return u;
    }

    // One escape after its backslash, decoded onto out. A lone surrogate
    // reads as U+FFFD, as the full reader has it.
    void escape(std::string& out) {
        const char c = take();
        switch (c) {
        case '"':
        case '\\':
        case '/': out.push_back(c); return;
        case 'b': out.push_back('\b'); return;
        case 'f': out.push_back('\f'); return;
        case 'n': out.push_back('\n'); return;
        case 'r': out.push_back('\r'); return;
        case 't': out.push_back('\t'); return;
        case 'u': break;
        default: throw LeaveIt{};
        }
        const int u = unit(p_);
        if (u < 0) throw LeaveIt{};
        p_ += 4;
        unsigned cp = unsigned(u);
        if (u >= 0xD800 && u <= 0xDBFF) {
            const int low = end_ - p_ >= 6 && p_[0] == '\\' && p_[1] == 'u' ? unit(p_ + 2) : -1;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((unsigned(u) - 0xD800) << 10) + (unsigned(low) - 0xDC00);
                p_ += 6;
            } else {
                cp = 0xFFFD;
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            cp = 0xFFFD;
        }
        appendUtf8(out, cp);
    }

    // Any value under a key nobody reads, checked but not kept.
    void skip(int depth) {
        switch (peek()) {
        case '"': {
            ++p_;
            const Text t = string();
            if (t.decoded) builder_.ownBytes().resize(t.at);
            return;
        }
        case 't': literal("true", None, Value::Bool); return;
        case 'f': literal("false", None, Value::Bool); return;
        case 'n': literal("null", None, Value::Null); return;
        case '[':
        case '{': break;
        default: number(None); return;
        }
        if (depth >= kMaxNesting) throw LeaveIt{};
        const char close = take() == '[' ? ']' : '}';
        space();
        if (peek() == close) {
            ++p_;
            return;
        }
        for (;;) {
            if (close == '}') {
                expect('"');
                const Text key = string();
                if (key.decoded) builder_.ownBytes().resize(key.at);
                space();
                expect(':');
                space();
            }
            skip(depth + 1);
            space();
            const char c = take();
            if (c == close) return;
            if (c != ',') throw LeaveIt{};
            space();
        }
    }

    const char* p_;
    const char* const end_;
    ListBuilder& builder_;
    // The members of the last element read, place by place.
    static constexpr size_t kMaxShapes = 64;
    std::vector<MemberShape> shapes_;
    // The last wanted value put in place.
    struct Put {
        bool inPlace = false;
        Value::Kind kind = Value::Absent;
        bool ascii = false;
        const char* data = nullptr;
        size_t size = 0;
    } put_;
};

} // namespace

namespace XtreamListScanner {

Outcome read(std::string_view text, ListBuilder& builder) {
    try {
        return Reader(text, builder).run();
    } catch (const LeaveIt&) {
        return Outcome::LeftToParser;
    }
}

} // namespace XtreamListScanner
