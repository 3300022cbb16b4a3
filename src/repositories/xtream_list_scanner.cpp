#include "xtream_list_scanner.h"

#include "records/json_text.h"

#include <boost/json/parse.hpp>
#include <charconv>
#include <cstdint>
#include <string>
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
// none is before end), sixteen bytes at a time.
inline const char* stopOf(const char* s, const char* end) {
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), controls = _mm_set1_epi8(char(0xE0)),
                  zero = _mm_setzero_si128();
    for (; end - s >= 16; s += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const auto stops = unsigned(_mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash)),
            _mm_cmpeq_epi8(_mm_and_si128(x, controls), zero))));
        if (stops) return s + __builtin_ctz(stops);
    }
#endif
    for (; s < end; ++s) {
        const auto c = static_cast<unsigned char>(*s);
        if (c == '"' || c == '\\' || c < 0x20) return s;
    }
    return nullptr;
}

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
        for (;;) {
            expect('"');
            const char* close = stopOf(p_, end_);
            if (!close || *close != '"') throw LeaveIt{}; // an escape in a key, or worse
            const Field field = builder_.wanted.fieldOf(std::string_view(p_, size_t(close - p_)));
            p_ = close + 1;
            space();
            expect(':');
            space();
            value(field);
            space();
            const char c = take();
            if (c == '}') return builder_.finish();
            if (c != ',') throw LeaveIt{};
            space();
        }
    }

    void value(Field field) {
        switch (peek()) {
        case '"': {
            ++p_;
            const std::string_view t = string();
            if (field != None) builder_.set(field, Value::String, t);
            return;
        }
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
        p_ += word.size();
        if (field != None) builder_.set(field, kind, word);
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
            while (q < end_ && isDigit(*q))
                ++q;
        }
        if (q == digits || q - digits > 18) throw LeaveIt{};
        bool fraction = false;
        if (q < end_ && *q == '.') {
            const char* f = ++q;
            while (q < end_ && isDigit(*q))
                ++q;
            if (q == f || q - f > 17) throw LeaveIt{};
            fraction = true;
        }
        if (q < end_ && (*q == 'e' || *q == 'E')) throw LeaveIt{};
        p_ = q;
        if (field == None) return;
        const std::string_view token(s, size_t(q - s));
        // A whole number of up to 18 digits reads as itself ("-0" as "0").
        if (!fraction && token != "-0") {
            builder_.set(field, Value::Other, token);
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
    // escapes decoded into scratch_.
    std::string_view string() {
        const char* s = p_;
        const char* stop = stopOf(s, end_);
        if (!stop) throw LeaveIt{};
        if (*stop == '"') {
            p_ = stop + 1;
            return std::string_view(s, size_t(stop - s));
        }
        scratch_.assign(s, size_t(stop - s));
        for (;;) {
            if (*stop != '\\') throw LeaveIt{}; // a control character
            p_ = stop + 1;
            escape();
            s = p_;
            stop = stopOf(s, end_);
            if (!stop) throw LeaveIt{};
            scratch_.append(s, size_t(stop - s));
            if (*stop == '"') break;
        }
        p_ = stop + 1;
        return std::string_view(scratch_);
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

    // One escape after its backslash, decoded into scratch_. A lone
    // surrogate reads as U+FFFD, as the full reader has it.
    void escape() {
        const char c = take();
        switch (c) {
        case '"':
        case '\\':
        case '/': scratch_.push_back(c); return;
        case 'b': scratch_.push_back('\b'); return;
        case 'f': scratch_.push_back('\f'); return;
        case 'n': scratch_.push_back('\n'); return;
        case 'r': scratch_.push_back('\r'); return;
        case 't': scratch_.push_back('\t'); return;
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
        appendUtf8(scratch_, cp);
    }

    // Any value under a key nobody reads, checked but not kept.
    void skip(int depth) {
        switch (peek()) {
        case '"': ++p_; string(); return;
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
                string();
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
    std::string scratch_;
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
