#pragma once
// A programme guide as the player keeps it after reading an XMLTV file: per
// guide channel its programmes sorted by start, in flat arrays, with every
// text in one shared UTF-8 pool. A programme costs 24 bytes plus its texts;
// nothing is copied per lookup. Read-only once built; shared between threads.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The texts of a guide, one after another. Grown with realloc: a pool of
// 100 MB grows in place (the kernel moves pages, nothing is copied) where a
// std::string would copy all of it at every doubling.
class TextPool {
public:
    TextPool() = default;
    TextPool(const TextPool& other);
    TextPool(TextPool&& other) noexcept;
    TextPool& operator=(TextPool other) noexcept;
    ~TextPool();

    const char* data() const { return data_; }
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return {data_, size_}; }

    void reserve(size_t n) {
        if (n > capacity_) grow(n);
    }
    void append(const char* s, size_t n) {
        if (size_ + n > capacity_) grow(size_ + n);
        if (n) std::memcpy(data_ + size_, s, n);
        size_ += n;
    }
    void append(std::string_view s) { append(s.data(), s.size()); }
    void append(const TextPool& from, size_t at, size_t n) { append(from.data_ + at, n); }
    void push_back(char c) {
        if (size_ == capacity_) grow(size_ + 1);
        data_[size_++] = c;
    }
    TextPool& operator+=(char c) {
        push_back(c);
        return *this;
    }
    void shrink_to_fit();

    friend bool operator==(const TextPool& a, const TextPool& b) { return a.view() == b.view(); }

private:
    void grow(size_t need);

    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

struct KeptProgramme {
    int64_t start = 0; // seconds since 1970, UTC, before any tvg-shift
    int64_t stop = 0;
    // Offset into the text pool of "title\0description\0category\0episode\0".
    uint32_t text = 0;
    uint32_t textSize = 0;
};

struct KeptChannel {
    QString id;          // the guide's channel id
    QStringList names;   // its display names, in the guide's order
    QString icon;        // the guide's logo for it, when given
    uint32_t first = 0;  // programmes [first, first + count) of the guide
    uint32_t count = 0;
};

// The four texts of a programme, viewed in the pool (valid while the guide lives).
struct KeptTexts {
    std::string_view title;
    std::string_view description;
    std::string_view category;
    std::string_view episode;
};

class KeptGuide {
public:
    std::vector<KeptChannel> channels;
    std::vector<KeptProgramme> programmes;
    TextPool pool;
    // Where reading stopped early, empty when the whole guide was read.
    QString stoppedAt;

    const KeptProgramme* begin(const KeptChannel& c) const { return programmes.data() + c.first; }
    const KeptProgramme* end(const KeptChannel& c) const { return programmes.data() + c.first + c.count; }
    KeptTexts texts(const KeptProgramme& p) const;
    // The channel with this guide id, or null.
    const KeptChannel* channel(const QString& id) const;
    int64_t spanStart() const;
    int64_t spanEnd() const;
    // Bytes held: the arrays and the pool (what the kept guide costs).
    size_t bytes() const;
};

using KeptGuidePtr = std::shared_ptr<const KeptGuide>;
