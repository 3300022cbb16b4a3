#include "xtream_list_parser.h"

#include "records/json_text.h"
#include "records/record_blocks.h"
#include "records/record_text.h"
#include "records/utf8_keys.h"

#include <array>
#include <boost/json/basic_parser_impl.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace json = boost::json;

namespace {

// Equal bytes, for the short keys and texts of a list element: word by word,
// inline (a call to memcmp costs more than the comparison here).
inline bool sameBytes(const char* a, const char* b, size_t n) {
    for (; n >= 8; n -= 8, a += 8, b += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y) return false;
    }
    for (; n; --n)
        if (*a++ != *b++) return false;
    return true;
}

// A small hash of a short text (multiply-xorshift over 8-byte words).
inline std::uint64_t shortHash(const char* p, size_t n) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull * (n + 1);
    auto mix = [&h](std::uint64_t w) {
        h = (h ^ w) * 0xbf58476d1ce4e5b9ull;
        h ^= h >> 31;
    };
    for (; n >= 8; n -= 8, p += 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        mix(w);
    }
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    mix(w);
    return h;
}

// The texts that repeat across a list, each made once: an open-addressing
// table of at most 4096 texts (a panel that makes them all different gets a
// text per element, as without the table). Short texts need no table: they
// sit inside the record's text.
class SharedTexts {
public:
    explicit SharedTexts(RecordBlocks& blocks) : blocks_(blocks) {}
    RecordText text(std::string_view bytes) {
        const std::uint64_t h = shortHash(bytes.data(), bytes.size());
        const size_t mask = slots_.size() - 1;
        for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (!slot.filled) return add(h, bytes);
            if (slot.hash == h && slot.key.size() == bytes.size() &&
                sameBytes(slot.key.data(), bytes.data(), bytes.size()))
                return slot.text;
        }
    }

private:
    static constexpr size_t kMaxTexts = 4096;
    struct Slot {
        bool filled = false;
        std::uint64_t hash = 0;
        std::string key{};
        RecordText text{};
    };

    RecordText add(std::uint64_t h, std::string_view bytes) {
        RecordText t = RecordText::inBlock(blocks_, bytes);
        if (used_ >= kMaxTexts) return t;
        if (2 * (used_ + 1) > slots_.size()) grow();
        ++used_;
        place(Slot{true, h, std::string(bytes), t});
        return t;
    }
    void place(Slot&& s) {
        const size_t mask = slots_.size() - 1;
        size_t i = size_t(s.hash) & mask;
        while (slots_[i].filled)
            i = (i + 1) & mask;
        slots_[i] = std::move(s);
    }
    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (Slot& s : old)
            if (s.filled) place(std::move(s));
    }

    RecordBlocks& blocks_;
    std::vector<Slot> slots_ = std::vector<Slot>(64);
    size_t used_ = 0;
};

enum Field { Id, Category, Name, Icon, Rating, Extension, Trailer, Added, FieldCount, None = -1 };

struct Value {
    enum Kind { Absent, Null, String, Other } kind = Absent;
    RecordText text; // the text form (strings unchanged)
};

// The decimal text of a whole number.
template <typename Int> std::string_view decimal(Int i, char (&buf)[24]) {
    const auto r = std::to_chars(buf, buf + sizeof buf, i);
    return std::string_view(buf, size_t(r.ptr - buf));
}

struct Handler {
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);

    Handler(const XtreamListParser::Keys& k, const Utf8Keys& f, const Utf8Keys& w, const Utf8Map<double>& p)
        : keys(k), favorites(f), watched(w), progress(p) {}
    Handler(const Handler&) = delete;

    const XtreamListParser::Keys& keys;
    const Utf8Keys& favorites;
    const Utf8Keys& watched;
    const Utf8Map<double>& progress;
    RecordBlocks blocks{};
    ContentList out{};

    int depth = 0;
    Field field = None;
    Value values[FieldCount]{};
    std::string part{}; // a string or key split across buffers
    // The text form (UTF-8) of an array or object under a wanted key, built
    // as it streams.
    std::string nested{};
    std::vector<bool> nestedFirst{};
    bool afterKey = false;

    // The wanted keys; a key is compared by length first, which rules out
    // nearly every key of an element at once.
    struct Wanted {
        std::string_view key;
        Field field;
    };
    std::array<Wanted, FieldCount> wanted{{{keys.id, Id},
                                           {"category_id", Category},
                                           {"name", Name},
                                           {keys.icon, Icon},
                                           {"rating", Rating},
                                           {"container_extension", Extension},
                                           {keys.trailer, Trailer},
                                           {"added", Added}}};
    Field fieldOf(std::string_view k) const {
        for (const Wanted& w : wanted)
            if (w.key.size() == k.size() && sameBytes(w.key.data(), k.data(), k.size())) return w.field;
        return None;
    }

    // Categories, ratings and extensions repeat across a list: one shared text
    // each instead of one per element (bounded, in case a panel makes them all
    // different).
    SharedTexts shared{blocks};
    RecordText textOf(Field f, std::string_view bytes) {
        if (bytes.size() > 15 && (f == Category || f == Rating || f == Extension)) return shared.text(bytes);
        return RecordText::inBlock(blocks, bytes);
    }

    bool recordFailed = false;
    bool fail(json::error_code& ec) {
        recordFailed = true; // any error: the list is lost
        ec = json::error::syntax;
        return false;
    }
    bool inNested() const { return !nestedFirst.empty(); }
    // Separator before a value inside a nested container (keys carry their own).
    void nestedSep() {
        if (afterKey) {
            afterKey = false;
            return;
        }
        if (!nestedFirst.back()) nested += ", ";
        nestedFirst.back() = false;
    }
    // A scalar value at the current place; withText(use) calls use with its
    // UTF-8 text form, and only when the value is wanted.
    template <typename WithText> bool scalar(Value::Kind kind, WithText withText, json::error_code& ec) {
        if (depth == 0) {
            ec = json::error::syntax; // not a list at all
            return false;
        }
        if (depth == 1) return fail(ec); // list elements must be objects
        if (inNested()) {
            nestedSep();
            withText([this](std::string_view t) { nested += t; });
            return true;
        }
        if (depth == 2 && field != None)
            withText([this, kind](std::string_view t) { values[field] = Value{kind, textOf(field, t)}; });
        return true;
    }

    bool on_document_begin(json::error_code&) { return true; }
    bool on_document_end(json::error_code&) { return true; }
    bool on_array_begin(json::error_code& ec) { return begin('[', ec, true); }
    bool on_array_end(std::size_t, json::error_code&) { return end(']'); }
    bool on_object_begin(json::error_code& ec) { return begin('{', ec, false); }
    bool on_object_end(std::size_t, json::error_code& ec) {
        if (depth == 2) {
            --depth;
            return finishElement(ec);
        }
        return end('}');
    }
    bool begin(char open, json::error_code& ec, bool isArray) {
        if (depth == 0) {
            ++depth;
            if (isArray) return true;
            ec = json::error::syntax; // not a list at all
            return false;
        }
        if (depth == 1) {
            if (isArray) return fail(ec);
            ++depth;
            for (auto& v : values)
                v = Value();
            return true;
        }
        if (inNested()) {
            nestedSep();
            nested += open;
            nestedFirst.push_back(true);
        } else if (depth == 2 && field != None) {
            nested.assign(1, open);
            nestedFirst.push_back(true);
        }
        ++depth;
        return true;
    }
    bool end(char close) {
        --depth;
        if (depth == 0) return true;
        if (inNested()) {
            nested += close;
            nestedFirst.pop_back();
            if (!inNested() && field != None) values[field] = Value{Value::Other, textOf(field, nested)};
        }
        return true;
    }
    bool on_string_part(json::string_view s, std::size_t, json::error_code&) {
        part.append(s.data(), s.size());
        return true;
    }
    bool on_string(json::string_view s, std::size_t, json::error_code& ec) {
        std::string_view bytes(s.data(), s.size());
        if (!part.empty()) {
            part.append(bytes);
            bytes = part;
        }
        const bool ok = scalar(
            Value::String, [bytes](auto use) { use(bytes); }, ec);
        part.clear();
        return ok;
    }
    bool on_key_part(json::string_view s, std::size_t, json::error_code&) {
        part.append(s.data(), s.size());
        return true;
    }
    bool on_key(json::string_view s, std::size_t, json::error_code&) {
        std::string_view k(s.data(), s.size());
        std::string whole;
        if (!part.empty()) {
            whole = part + std::string(k);
            part.clear();
            k = whole;
        }
        if (inNested()) {
            if (!nestedFirst.back()) nested += ", ";
            nestedFirst.back() = false;
            nested += k;
            nested += ": ";
            afterKey = true;
        } else if (depth == 2) {
            field = fieldOf(k);
        }
        return true;
    }
    bool on_number_part(json::string_view, json::error_code&) { return true; }
    bool on_int64(int64_t i, json::string_view, json::error_code& ec) {
        return scalar(
            Value::Other,
            [i](auto use) {
                char buf[24];
                use(decimal(i, buf));
            },
            ec);
    }
    bool on_uint64(uint64_t u, json::string_view, json::error_code& ec) {
        return scalar(
            Value::Other,
            [u](auto use) {
                char buf[24];
                use(decimal(u, buf));
            },
            ec);
    }
    bool on_double(double d, json::string_view, json::error_code& ec) {
        return scalar(
            Value::Other,
            [d](auto use) {
                const QByteArray t = JsonText::realText(d).toLatin1();
                use(std::string_view(t.constData(), size_t(t.size())));
            },
            ec);
    }
    bool on_bool(bool b, json::error_code& ec) {
        return scalar(
            Value::Other, [b](auto use) { use(b ? std::string_view("true") : std::string_view("false")); }, ec);
    }
    bool on_null(json::error_code& ec) {
        return scalar(
            Value::Null, [](auto use) { use(std::string_view("null")); }, ec);
    }
    bool on_comment_part(json::string_view, json::error_code&) { return true; }
    bool on_comment(json::string_view, json::error_code&) { return true; }

    // The loader's rules for one element (see buildContents in content_repository.cpp).
    // The texts are moved out of values: the element is done with them.
    bool finishElement(json::error_code& ec) {
        auto formOr = [&](Field f, std::string_view fallback) {
            Value& v = values[f];
            return v.kind == Value::Absent || v.kind == Value::Null ? RecordText::fromUtf8(fallback)
                                                                    : std::move(v.text);
        };
        // Keys the record reads as text: null or absent give the fallback, a
        // non-string fails the element (and with it the list).
        auto textOr = [&](Field f, std::string_view fallback, bool& ok) {
            Value& v = values[f];
            if (v.kind == Value::Absent || v.kind == Value::Null) return RecordText::fromUtf8(fallback);
            if (v.kind != Value::String) ok = false;
            return std::move(v.text);
        };
        RecordText id = values[Id].kind == Value::Absent ? RecordText::fromUtf8("null") : std::move(values[Id].text);
        RecordText title = formOr(Name, "Unknown");
        if (title.isEmpty()) title = RecordText::fromUtf8("Unknown");
        RecordText added = formOr(Added, {});
        if (added.isEmpty()) added = RecordText::fromUtf8("0");
        bool ok = true;
        RecordText icon = textOr(Icon, {}, ok);
        RecordText extension = textOr(Extension, "mp4", ok);
        RecordText trailer = textOr(Trailer, {}, ok);
        if (!ok) return fail(ec);
        double p = 0.0;
        if (keys.kind == ContentsType::movie) {
            if (const double* at = progress.find(id.utf8())) {
                if (std::isnan(*at)) return fail(ec);
                p = *at;
            }
        }
        const bool liked = !favorites.isEmpty() && favorites.contains(id.utf8());
        const bool seen = !watched.isEmpty() && watched.contains(id.utf8());
        auto c = blocks.make<ContentModel>(std::move(id), formOr(Category, {}), std::move(title), std::move(icon),
                                           formOr(Rating, "0"), std::move(extension), std::move(added), RecordText(),
                                           std::move(trailer), liked, seen, p);
        c->contentKind = keys.kind;
        out.append(std::move(c));
        return true;
    }
};

} // namespace

namespace XtreamListParser {

ContentList parse(std::string_view text, const Keys& keys, const QSet<QString>& favorites, const QSet<QString>& watched,
                  const QHash<QString, double>& progress) {
    // The marks as UTF-8 keys, once per list (nothing to build when unmarked).
    const Utf8Keys favoriteKeys(favorites), watchedKeys(watched);
    const Utf8Map<double> progressKeys(keys.kind == ContentsType::movie ? progress : QHash<QString, double>());
    // The handler is made in place: its shared texts refer to its blocks.
    json::basic_parser<Handler> p(JsonText::panelParseOptions(), keys, favoriteKeys, watchedKeys, progressKeys);
    p.handler().out.reserve(qsizetype(text.size() / 300));
    std::string mended;
    text = JsonText::mendLoneSurrogates(text, mended);
    json::error_code ec;
    p.write_some(false, text.data(), text.size(), ec);
    if (p.handler().recordFailed) throw RecordError("a list element cannot become a record");
    if (ec || !p.done()) throw NotAList("not a JSON list");
    return std::move(p.handler().out);
}

} // namespace XtreamListParser
