#pragma once
// A text of a catalogue record (an id, a title, an address), kept as UTF-8 in
// 16 bytes. Lists hold hundreds of thousands of records with a dozen texts
// each, so a text costs as little as it can:
//   - up to 15 bytes (ids, times, ratings, extensions, most category ids)
//     sit inside the value itself: no memory of their own, copies are plain;
//   - longer texts read from a panel's list are bytes carved from the
//     RecordBlocks block of the records being built; a copy holds that block
//     alive exactly like a record does;
//   - longer texts made at run time (from a QString) are one refcounted
//     heap copy that copies share.
// The bytes are always valid UTF-8. Reading is cheap (utf8(), comparisons
// with QString and Latin-1 without converting); toString(), or the implicit
// QString, converts for display.

#include "records/record_blocks.h"

#include <QByteArrayView>
#include <QHashFunctions>
#include <QLatin1String>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string_view>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

class RecordText {
public:
    RecordText() noexcept = default;
    RecordText(const QString& text); // NOLINT: a QString may stand wherever a text is set
    explicit RecordText(QLatin1String text);
    RecordText(const char* utf8) : RecordText(fromUtf8(utf8 ? std::string_view(utf8) : std::string_view())) {} // NOLINT
    // A copy of utf8 (replacement characters where it is not valid UTF-8).
    static RecordText fromUtf8(std::string_view utf8);
    // The text of utf8, long texts carved from blocks (the same replacement).
    static RecordText inBlock(RecordBlocks& blocks, std::string_view utf8);
    // The same for bytes the caller knows to be valid UTF-8 (a reader that
    // saw no byte above 0x7F): nothing checked, short texts copied inline.
    static RecordText inBlockValid(RecordBlocks& blocks, std::string_view validUtf8);

    RecordText(const RecordText& other) noexcept { copyFrom(other); }
    RecordText(RecordText&& other) noexcept { takeFrom(other); }
    RecordText& operator=(const RecordText& other) noexcept {
        if (this != &other) {
            other.retain();
            drop();
            std::memcpy(raw_, other.raw_, sizeof raw_);
        }
        return *this;
    }
    RecordText& operator=(RecordText&& other) noexcept {
        if (this != &other) {
            drop();
            takeFrom(other);
        }
        return *this;
    }
    ~RecordText() { drop(); }

    bool isEmpty() const noexcept { return tag() == 0; }
    std::string_view utf8() const noexcept {
        if (isInline()) return std::string_view(reinterpret_cast<const char*>(raw_), tag());
        return std::string_view(ptr(), size());
    }
    QString toString() const { return fromBytes(utf8()); }
    operator QString() const { return toString(); } // NOLINT: display code takes QString

    // As QString::toLongLong() and toDouble() of the same text.
    qlonglong toLongLong(bool* ok = nullptr) const;
    double toDouble(bool* ok = nullptr) const;

    friend bool operator==(const RecordText& a, const RecordText& b) noexcept { return a.utf8() == b.utf8(); }
    friend bool operator==(const RecordText& a, std::string_view utf8) noexcept { return a.utf8() == utf8; }
    friend bool operator!=(const RecordText& a, const RecordText& b) noexcept { return !(a == b); }
    friend bool operator==(const RecordText& a, QStringView b) noexcept { return a.equals(b); }
    friend bool operator!=(const RecordText& a, QStringView b) noexcept { return !a.equals(b); }
    friend bool operator==(QStringView b, const RecordText& a) noexcept { return a.equals(b); }
    friend bool operator!=(QStringView b, const RecordText& a) noexcept { return !a.equals(b); }
    friend bool operator==(const RecordText& a, const QString& b) noexcept { return a.equals(b); }
    friend bool operator!=(const RecordText& a, const QString& b) noexcept { return !a.equals(b); }
    friend bool operator==(const QString& b, const RecordText& a) noexcept { return a.equals(b); }
    friend bool operator!=(const QString& b, const RecordText& a) noexcept { return !a.equals(b); }
    friend bool operator==(const RecordText& a, QLatin1String b) noexcept { return a.equals(b); }
    friend bool operator!=(const RecordText& a, QLatin1String b) noexcept { return !a.equals(b); }
    friend bool operator==(QLatin1String b, const RecordText& a) noexcept { return a.equals(b); }
    friend bool operator!=(QLatin1String b, const RecordText& a) noexcept { return !a.equals(b); }
    friend bool operator==(const RecordText& a, const char* utf8) noexcept { return a == std::string_view(utf8); }
    friend bool operator!=(const RecordText& a, const char* utf8) noexcept { return !(a == std::string_view(utf8)); }
    // Byte order of the UTF-8 (code point order).
    friend bool operator<(const RecordText& a, const RecordText& b) noexcept { return a.utf8() < b.utf8(); }

    bool equals(QStringView text) const noexcept;
    bool equals(QLatin1String text) const noexcept;

private:
    // Inline: the bytes, then their count in the last byte (0: empty).
    // Otherwise: the address of the bytes, their count in the next 7 bytes
    // and the kind (kBlock, kHeap) in the last byte (little-endian: the top
    // byte of the second word).
    static constexpr std::uint8_t kBlock = 0x80, kHeap = 0x81;
    static constexpr std::size_t kInline = 15;
    struct Heap {
        std::atomic<std::size_t> refs;
    };

    std::uint8_t tag() const noexcept { return raw_[15]; }
    const char* ptr() const noexcept {
        const char* p;
        std::memcpy(&p, raw_, sizeof p);
        return p;
    }
    std::size_t size() const noexcept {
        std::uint64_t w;
        std::memcpy(&w, raw_ + 8, 8);
        return std::size_t(w & ((std::uint64_t(1) << 56) - 1));
    }
    void setOutside(const char* p, std::size_t n, std::uint8_t kind) noexcept {
        setWords(reinterpret_cast<std::uintptr_t>(p), std::uint64_t(n) | (std::uint64_t(kind) << 56));
    }
    // Both words in one store: a text is copied and moved sixteen bytes at a
    // time, and a load of sixteen bytes that two smaller stores just wrote
    // waits for them to reach the cache.
    void setWords(std::uint64_t lo, std::uint64_t hi) noexcept {
#ifdef __SSE2__
        _mm_storeu_si128(reinterpret_cast<__m128i*>(raw_), _mm_set_epi64x(std::int64_t(hi), std::int64_t(lo)));
#else
        std::memcpy(raw_, &lo, 8);
        std::memcpy(raw_ + 8, &hi, 8);
#endif
    }
    void copyFrom(const RecordText& other) noexcept {
        std::memcpy(raw_, other.raw_, sizeof raw_);
        retain();
    }
    void takeFrom(RecordText& other) noexcept {
        std::memcpy(raw_, other.raw_, sizeof raw_);
        std::memset(other.raw_, 0, sizeof raw_);
    }
    bool isInline() const noexcept { return tag() <= kInline; }
    static Heap* heapOf(const char* p) noexcept { return reinterpret_cast<Heap*>(const_cast<char*>(p) - sizeof(Heap)); }
    void retain() const noexcept {
        if (tag() == kBlock)
            RecordBlocks::retain(ptr());
        else if (tag() == kHeap)
            heapOf(ptr())->refs.fetch_add(1, std::memory_order_relaxed);
    }
    // Inline texts (moved-from ones included) hold nothing: one look at the
    // tag, where texts are made and moved by the hundred thousand.
    void drop() noexcept {
        if (tag() > kInline) [[unlikely]]
            dropOutside();
    }
    void dropOutside() noexcept;
    // The text of valid UTF-8 bytes: inline, or copied to where place(n) says.
    template <typename Place> static RecordText make(std::string_view validUtf8, std::uint8_t kind, Place place);
    static RecordText heapCopy(std::string_view validUtf8);
    static QString fromBytes(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

    alignas(8) unsigned char raw_[16] = {};
};

inline RecordText RecordText::inBlockValid(RecordBlocks& blocks, std::string_view validUtf8) {
    RecordText t;
    const char* s = validUtf8.data();
    const std::size_t n = validUtf8.size();
    if (n <= kInline) {
        // The bytes gathered in two words by loads of a fixed size (they
        // may overlap), instead of a call to memcpy.
        auto load = [](const char* p, auto word) {
            std::memcpy(&word, p, sizeof word);
            return std::uint64_t(word);
        };
        std::uint64_t lo = 0, hi = std::uint64_t(n) << 56;
        if (n >= 8) {
            lo = load(s, std::uint64_t());
            if (n > 8) hi |= load(s + n - 8, std::uint64_t()) >> (8 * (16 - n));
        } else if (n >= 4) {
            lo = load(s, std::uint32_t()) | load(s + n - 4, std::uint32_t()) << (8 * (n - 4));
        } else if (n) {
            lo = std::uint64_t(std::uint8_t(s[0])) | std::uint64_t(std::uint8_t(s[n / 2])) << (8 * (n / 2)) |
                 std::uint64_t(std::uint8_t(s[n - 1])) << (8 * (n - 1));
        }
        t.setWords(lo, hi);
        return t;
    }
    // A text too long for a block (a quarter of a megabyte) gets its own copy.
    if (n > RecordBlocks::largest) return heapCopy(validUtf8);
    char* p = blocks.bytes(n);
#ifdef __SSE2__
    // Titles and addresses: a few moves of sixteen bytes (overlapping at the
    // end) rather than a call.
    if (n <= 64) {
        auto move = [p, s](std::size_t at) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + at),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at)));
        };
        move(0);
        if (n > 32) move(16);
        if (n > 48) move(32);
        move(n - 16);
    } else {
        std::memcpy(p, s, n);
    }
#else
    std::memcpy(p, s, n);
#endif
    t.setOutside(p, n, kBlock);
    return t;
}

static_assert(sizeof(RecordText) == 16, "a record text is two words");
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the tag byte is the top byte of the size");

inline size_t qHash(const RecordText& t, size_t seed = 0) noexcept {
    const std::string_view b = t.utf8();
    return qHash(QByteArrayView(b.data(), qsizetype(b.size())), seed);
}

// Whether the bytes are all ASCII (word by word: titles and ids nearly always are).
inline bool isAsciiText(std::string_view s) noexcept {
    const char* p = s.data();
    std::size_t n = s.size();
    std::uint64_t any = 0;
    for (; n >= 8; n -= 8, p += 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        any |= w;
    }
    for (; n; --n)
        any |= std::uint8_t(*p++);
    return (any & 0x8080808080808080ull) == 0;
}
