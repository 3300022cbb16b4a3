#include "record_text.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QStringView>
#include <QUtf8StringView>
#include <cstdlib>
#include <new>

namespace {
// Valid UTF-8 as it is; anything else as QString would read it (a
// replacement character for each bad sequence), so that a text compares and
// converts exactly like the QString the records held before.
template <typename Use> RecordText withValidUtf8(std::string_view utf8, Use use) {
    if (isAsciiText(utf8) || QByteArrayView(utf8.data(), qsizetype(utf8.size())).isValidUtf8()) return use(utf8);
    const QByteArray mended = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toUtf8();
    return use(std::string_view(mended.constData(), size_t(mended.size())));
}

// An ASCII text widened into buf (room for 64 units): numbers read by
// QStringView exactly as QString reads them, without a QString.
constexpr std::size_t kNumberRoom = 64;
QStringView widened(std::string_view ascii, char16_t* buf) {
    for (std::size_t i = 0; i < ascii.size(); ++i)
        buf[i] = char16_t(static_cast<unsigned char>(ascii[i]));
    return QStringView(buf, qsizetype(ascii.size()));
}
} // namespace

template <typename Place> RecordText RecordText::make(std::string_view validUtf8, std::uint8_t kind, Place place) {
    RecordText t;
    const std::size_t n = validUtf8.size();
    if (n <= kInline) {
        if (n) std::memcpy(t.raw_, validUtf8.data(), n);
        t.raw_[15] = std::uint8_t(n);
        return t;
    }
    char* p = place(n);
    std::memcpy(p, validUtf8.data(), n);
    t.setOutside(p, n, kind);
    return t;
}

RecordText RecordText::heapCopy(std::string_view validUtf8) {
    return make(validUtf8, kHeap, [](std::size_t n) {
        void* mem = std::malloc(sizeof(Heap) + n);
        if (!mem) throw std::bad_alloc();
        ::new (mem) Heap{{1}};
        return static_cast<char*>(mem) + sizeof(Heap);
    });
}

RecordText RecordText::fromUtf8(std::string_view utf8) {
    return withValidUtf8(utf8, [](std::string_view valid) { return heapCopy(valid); });
}

RecordText RecordText::inBlock(RecordBlocks& blocks, std::string_view utf8) {
    return withValidUtf8(utf8, [&blocks](std::string_view valid) { return inBlockValid(blocks, valid); });
}

RecordText::RecordText(const QString& text) {
    const qsizetype n = text.size();
    if (n <= qsizetype(kInline)) {
        const QChar* c = text.constData();
        qsizetype i = 0;
        while (i < n && c[i].unicode() < 0x80)
            ++i;
        if (i == n) { // short ASCII: no conversion needed
            for (i = 0; i < n; ++i)
                raw_[i] = static_cast<unsigned char>(c[i].unicode());
            raw_[15] = std::uint8_t(n);
            return;
        }
    }
    const QByteArray utf8 = text.toUtf8();
    *this = heapCopy(std::string_view(utf8.constData(), size_t(utf8.size())));
}

RecordText::RecordText(QLatin1String text) : RecordText(QString(text)) {}

void RecordText::dropOutside() noexcept {
    if (tag() == kBlock) {
        RecordBlocks::retire(ptr());
        return;
    }
    Heap* h = heapOf(ptr());
    if (h->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    h->~Heap();
    std::free(h);
}

namespace {
// A number read as QString would read it; a short ASCII text is widened on
// the stack rather than converted.
template <typename Read> auto readNumber(const RecordText& t, bool* ok, Read read) {
    const std::string_view u = t.utf8();
    if (u.size() <= kNumberRoom && isAsciiText(u)) {
        char16_t buf[kNumberRoom];
        return read(widened(u, buf), ok);
    }
    const QString text = t.toString();
    return read(QStringView(text), ok);
}
} // namespace

qlonglong RecordText::toLongLong(bool* ok) const {
    return readNumber(*this, ok, [](QStringView s, bool* k) { return s.toLongLong(k); });
}

double RecordText::toDouble(bool* ok) const {
    return readNumber(*this, ok, [](QStringView s, bool* k) { return s.toDouble(k); });
}

bool RecordText::equals(QStringView text) const noexcept {
    const std::string_view u = utf8();
    // Every UTF-16 unit takes at least one byte of UTF-8.
    if (std::size_t(text.size()) > u.size()) return false;
    if (isAsciiText(u)) {
        if (std::size_t(text.size()) != u.size()) return false;
        const char16_t* c = text.utf16();
        for (std::size_t i = 0; i < u.size(); ++i)
            if (c[i] != char16_t(static_cast<unsigned char>(u[i]))) return false;
        return true;
    }
    return QAnyStringView::equal(QUtf8StringView(u.data(), qsizetype(u.size())), text);
}

bool RecordText::equals(QLatin1String text) const noexcept {
    const std::string_view u = utf8(), l(text.data(), size_t(text.size()));
    if (isAsciiText(l)) return u == l;
    return QAnyStringView::equal(QUtf8StringView(u.data(), qsizetype(u.size())), text);
}
