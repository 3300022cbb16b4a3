/*
 * Manages the memory behind a programme guide and answers lookups over it. TextPool owns one heap
 * buffer that append grows and shrink_to_fit trims; KeptGuide finds a channel by linear search and
 * cuts a programme's slice of the pool into texts without copying. Growing or trimming the pool
 * can move the buffer, so views taken before that are no longer valid.
 */
#include "kept_guide.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

TextPool::TextPool(const TextPool& other) { append(other.data_, other.size_); }

TextPool::TextPool(TextPool&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

TextPool& TextPool::operator=(TextPool other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    return *this;
}

TextPool::~TextPool() { std::free(data_); }

void TextPool::grow(size_t need) {
    // With 4096 bytes held and 5000 needed this asks for 8192. A failed realloc leaves the old
    // block alone, so data_ is replaced only after the check.
    const size_t capacity = std::max({need, capacity_ * 2, size_t(4096)});
    void* moved = std::realloc(data_, capacity);
    if (!moved) throw std::bad_alloc();
    data_ = static_cast<char*>(moved);
    capacity_ = capacity;
}

void TextPool::shrink_to_fit() {
    if (capacity_ == size_) return;
    if (size_ == 0) {
        std::free(data_);
        data_ = nullptr;
        capacity_ = 0;
        return;
    }
    if (void* smaller = std::realloc(data_, size_)) {
        data_ = static_cast<char*>(smaller);
        capacity_ = size_;
    }
}

namespace {
std::string_view nextText(std::string_view& rest) {
    const size_t end = rest.find('\0');
    const std::string_view t = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return t;
}
} // namespace

KeptTexts KeptGuide::texts(const KeptProgramme& p) const {
    KeptTexts t;
    // Widening to size_t keeps the sum of two 32-bit values from wrapping on a 64-bit build; a
    // slice outside the pool gives four empty texts.
    if (size_t(p.text) + p.textSize > pool.size()) return t;
    std::string_view rest(pool.data() + p.text, p.textSize);
    t.title = nextText(rest);
    t.description = nextText(rest);
    t.category = nextText(rest);
    t.episode = nextText(rest);
    return t;
}

const KeptChannel* KeptGuide::channel(const QString& id) const {
    for (const KeptChannel& c : channels)
        if (c.id == id) return &c;
    return nullptr;
}

int64_t KeptGuide::spanStart() const {
    int64_t s = 0;
    // A channel's programmes are sorted, so its first one is its earliest; 0 means none found yet.
    for (const KeptChannel& c : channels)
        if (c.count && (s == 0 || begin(c)->start < s)) s = begin(c)->start;
    return s;
}

int64_t KeptGuide::spanEnd() const {
    int64_t e = 0;
    // Sorting is by start, so the latest stop needs a full pass.
    for (const KeptProgramme& p : programmes) e = std::max(e, p.stop);
    return e;
}

size_t KeptGuide::bytes() const {
    size_t n = sizeof(*this) + programmes.capacity() * sizeof(KeptProgramme) + pool.capacity() +
               channels.capacity() * sizeof(KeptChannel);
    for (const KeptChannel& c : channels) {
        n += size_t(c.id.capacity() + c.icon.capacity()) * 2;
        for (const QString& s : c.names) n += size_t(s.capacity()) * 2 + sizeof(QString);
    }
    return n;
}
