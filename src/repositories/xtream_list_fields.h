#pragma once
// The records of a panel's bulk list, element by element: the keys an
// element is read for, the values found under them, and the rules that make
// a movie, series or channel record of them. The reader (XtreamListParser)
// only finds the values.

#include "records/channel_model.h"
#include "records/content_model.h"
#include "records/record_blocks.h"
#include "records/record_text.h"
#include "records/utf8_keys.h"
#include "repositories/xtream_list_parser.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace XtreamListFields {

// Equal bytes, for the short keys and texts of a list element: word by word,
// inline (a call to memcmp costs more than the comparison here).
inline bool sameBytes(const char* a, const char* b, size_t n) {
    auto word = [](const char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        return w;
    };
    if (n >= 8) {
        // Whole words, the last one overlapping the one before it.
        for (size_t i = 0; i + 8 < n; i += 8)
            if (word(a + i) != word(b + i)) return false;
        return word(a + n - 8) == word(b + n - 8);
    }
    if (n >= 4) {
        std::uint32_t x, y, z, w;
        std::memcpy(&x, a, 4);
        std::memcpy(&y, b, 4);
        std::memcpy(&z, a + n - 4, 4);
        std::memcpy(&w, b + n - 4, 4);
        return x == y && z == w;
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

// Every key a list element is read for; each list reads some of them.
enum Field {
    Id,
    Category,
    Name,
    Icon,
    Rating,
    Extension,
    Trailer,
    Added,
    M3uUrl,
    Liked,
    Watched,
    FieldCount,
    None = -1
};

// A value found under a wanted key, kept as its bytes until the element is
// finished: bytes of the list's text where they are (they stay put while the
// list is read), or bytes the element owns (decoded escapes, a number's text
// form, anything from a passing buffer).
struct Value {
    // (Not a byte: stores of bytes may alias anything, and the reader would
    // read its place in the text again after each.)
    enum Kind : std::uint32_t { Absent, Null, String, Bool, Other } kind = Absent;
    bool ascii = false; // every byte below 0x80 (no UTF-8 check needed)
    bool owned = false; // at offset `at` of the element's own bytes, else at `data`
    const char* data = nullptr;
    std::size_t at = 0;
    std::size_t size = 0;
};

// The wanted keys of a list; a key is compared by length first, which rules
// out nearly every key of an element at once.
class WantedKeys {
public:
    explicit WantedKeys(const XtreamListParser::Keys& keys);
    Field fieldOf(std::string_view k) const {
        if (k.size() > kLongest) return None;
        for (int i = from_[k.size()], end = from_[k.size() + 1]; i < end; ++i) {
            const Wanted& w = wanted_[size_t(i)];
            if (sameBytes(w.key.data(), k.data(), k.size())) return w.field;
        }
        return None;
    }

private:
    static constexpr size_t kLongest = 31;
    struct Wanted {
        std::string_view key;
        Field field = None;
    };
    // Sorted by length: the keys of length n are [from_[n], from_[n + 1]).
    std::array<Wanted, FieldCount> wanted_{};
    std::array<std::uint8_t, kLongest + 2> from_{};
};

// The records of one list, element by element: a reader fills values() for
// an element, then calls finish(). finish() returns false when the element
// cannot become a record (the list is then lost).
class ListBuilder {
public:
    ListBuilder(const XtreamListParser::Keys& keys, const Utf8Keys& favorites, const Utf8Keys& watched,
                const Utf8Map<double>& progress, qsizetype expected);
    ListBuilder(const ListBuilder&) = delete;

    const WantedKeys wanted;
    void startElement() {
        owned_.clear();
        for (auto& v : values_)
            v.kind = Value::Absent;
    }
    // Bytes that stay where they are until the element is finished (the
    // list's own text, a literal).
    void setInPlace(Field f, Value::Kind kind, std::string_view bytes, bool ascii) {
        Value& v = values_[f];
        v.kind = kind;
        v.ascii = ascii;
        v.owned = false;
        v.data = bytes.data();
        v.size = bytes.size();
    }
    // Bytes of a passing buffer: copied.
    void set(Field f, Value::Kind kind, std::string_view bytes) {
        const std::size_t at = owned_.size();
        owned_.append(bytes);
        setOwned(f, kind, at);
    }
    // The element's own bytes from offset at to their end (a reader decodes
    // straight into ownBytes(), then says where the value starts).
    std::string& ownBytes() { return owned_; }
    void setOwned(Field f, Value::Kind kind, std::size_t at) {
        Value& v = values_[f];
        v.kind = kind;
        v.ascii = false;
        v.owned = true;
        v.at = at;
        v.size = owned_.size() - at;
    }
    bool finish();

    ContentList takeContents() { return std::move(contents_); }
    ChannelList takeChannels() { return std::move(channels_); }

private:
    std::string_view bytesOf(const Value& v) const {
        return v.owned ? std::string_view(owned_.data() + v.at, v.size) : std::string_view(v.data, v.size);
    }
    // The record's text of a value. Categories, ratings and extensions repeat
    // across a list: one shared text each instead of one per element
    // (bounded, in case a panel makes them all different).
    RecordText textOf(Field f) {
        const Value& v = values_[f];
        const std::string_view bytes = bytesOf(v);
        if (bytes.size() > 15 && (f == Category || f == Rating || f == Extension)) return shared_.text(bytes);
        return v.ascii ? RecordText::inBlockValid(blocks_, bytes) : RecordText::inBlock(blocks_, bytes);
    }
    bool finishContent();
    bool finishChannel();

    const XtreamListParser::Keys& keys_;
    const Utf8Keys& favorites_;
    const Utf8Keys& watched_;
    const Utf8Map<double>& progress_;
    RecordBlocks blocks_{};
    SharedTexts shared_{blocks_};
    Value values_[FieldCount]{};
    std::string owned_{}; // the element's own bytes
    ContentList contents_{};
    ChannelList channels_{};
};

} // namespace XtreamListFields
