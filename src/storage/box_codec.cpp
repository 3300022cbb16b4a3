/*
 * Turns keys and values into frames of bytes and reads tagged values back. Going out, appendFrame
 * lets appendFrameHead write the length, key and value head, takes the checksum from frameCrc,
 * then adds the text and the checksum. Coming in, parseBody splits a frame's body into key and
 * value position. The value's bytes then go through walk, where a Walker pulls from one Reader and
 * reports to a visitor: Checker for checkValue, Builder for decodeValue, JsonPrinter for
 * writeJson. Nothing is kept between calls; a failed walk leaves its reason in the caller's
 * string.
 */
#include "box_codec.h"

#include <QVariantList>
#include <QVariantMap>
#include <charconv>
#include <cmath>
#include <cstring>

namespace BoxCodec {

namespace {

template <typename T> void putLe(QByteArray& out, T v) {
    char b[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        b[i] = char((quint64(v) >> (8 * i)) & 0xff);
    out.append(b, sizeof(T));
}

// Puts the number together byte by byte, lowest first, so neither the host's byte order nor the
// alignment of p matters. The caller must have checked that sizeof(T) bytes are there.
template <typename T> T getLe(const char* p) {
    quint64 v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= quint64(quint8(p[i])) << (8 * i);
    return T(v);
}

// A cursor over a tagged value; every read checks the bounds.
struct Reader {
    const char* p;
    const char* end;
    // p moves only after this check, so end - p stays at zero or above and the cast is exact. The
    // 64-bit n leaves room for a 32-bit count times 8.
    bool need(quint64 n) const { return quint64(end - p) >= n; }
    bool u8(quint8& v) {
        if (!need(1)) return false;
        v = quint8(*p++);
        return true;
    }
    bool u32(quint32& v) {
        if (!need(4)) return false;
        v = getLe<quint32>(p);
        p += 4;
        return true;
    }
    bool f64(double& v) {
        if (!need(8)) return false;
        const quint64 bits = getLe<quint64>(p);
        std::memcpy(&v, &bits, 8);
        p += 8;
        return true;
    }
    bool bytes(quint32 n, QByteArrayView& v) {
        if (!need(n)) return false;
        v = QByteArrayView(p, n);
        p += n;
        return true;
    }
};

// A visitor that only lets the walk check the bytes.
struct Checker {
    void null() {}
    void number(double, bool) {}
    void flag(bool) {}
    void text(QByteArrayView) {}
    void bytes(QByteArrayView) {}
    void open(bool, quint32) {}
    void next(quint32) {}
    void mapKey(QByteArrayView) {}
    void close(bool) {}
};

// Walks one tagged value and tells the visitor what it meets, so that
// checking, decoding and printing share one reading of the format. A
// visitor: null(), number(double, bool integer), flag(bool), text(view),
// bytes(view), open(bool map, quint32 count), next(quint32 index),
// mapKey(view of the key's tagged bytes), close(bool map).
template <typename V> class Walker {
public:
    Walker(V& visitor, QString& why) : v_(visitor), why_(why) {}

    // The outermost value is at depth 0, so a value at exactly maxDepth still passes. The limit
    // bounds the recursion, and with it the stack that nested input can use.
    bool value(Reader& r, int depth) {
        if (depth > maxDepth)
            return fail(QStringLiteral("values nested deeper than %1 levels").arg(maxDepth));
        quint8 tag;
        if (!r.u8(tag)) return truncated();
        return payload(r, tag, depth);
    }

private:
    bool payload(Reader& r, quint8 tag, int depth) {
        quint32 n = 0;
        QByteArrayView view;
        switch (tag) {
        case 0:
            v_.null();
            return true;
        case 1:
        case 2: {
            double d;
            if (!r.f64(d)) return truncated();
            v_.number(d, tag == 1);
            return true;
        }
        case 3: {
            quint8 b;
            if (!r.u8(b)) return truncated();
            v_.flag(b != 0);
            return true;
        }
        case 4:
        case 5:
            if (!r.u32(n) || !r.bytes(n, view)) return truncated();
            if (tag == 4)
                v_.text(view);
            else
                v_.bytes(view);
            return true;
        case 6:
        case 7:
        case 8:
        case 9:
        case 10: {
            if (!r.u32(n)) return truncated();
            // Fixed-size elements: the whole list must be there.
            const quint64 width = tag == 8 ? 1 : tag == 6 || tag == 7 ? 8 : 0;
            // Checked before the visitor hears of the list: 1000 numbers need 8000 bytes, and a
            // count the frame cannot hold fails here and not after many elements. Lists of texts
            // (9) and of mixed values (10) have width 0, as their elements differ in size and are
            // checked one at a time.
            if (width && !r.need(width * n)) return truncated();
            // Indexed by tag - 6: lists 6 to 9 hold elements of kind 1 to 4 without a tag of their
            // own, so payload is called directly. In list 10 each element carries its tag and goes
            // through value.
            static constexpr quint8 elementTag[] = {1, 2, 3, 4};
            v_.open(false, n);
            for (quint32 i = 0; i < n; ++i) {
                v_.next(i);
                const bool ok =
                    tag == 10 ? value(r, depth + 1) : payload(r, elementTag[tag - 6], depth + 1);
                if (!ok) return false;
            }
            v_.close(false);
            return true;
        }
        case 11: {
            if (!r.u32(n)) return truncated();
            v_.open(true, n);
            for (quint32 i = 0; i < n; ++i) {
                v_.next(i);
                const char* keyStart = r.p;
                Checker quiet;
                // The key is walked with a silent visitor, so the real one gets it once, as bytes,
                // through mapKey. Both walkers advance the same reader, which is how the key's end
                // is found, and share why_, so a bad key is reported like a bad value.
                Walker<Checker> keyWalker(quiet, why_);
                if (!keyWalker.value(r, depth + 1)) return false;
                v_.mapKey(QByteArrayView(keyStart, r.p - keyStart));
                if (!value(r, depth + 1)) return false;
            }
            v_.close(true);
            return true;
        }
        default:
            return fail(QStringLiteral("a value of unknown kind (tag %1)").arg(tag));
        }
    }

    bool truncated() { return fail(QStringLiteral("a value that runs past the end of its frame")); }
    bool fail(const QString& why) {
        // The first reason stays; a later failure in the same walk does not replace it.
        if (why_.isEmpty()) why_ = why;
        return false;
    }

    V& v_;
    QString& why_;
};

// Builds the QVariant form; a stack of open lists and maps.
struct Builder {
    struct Open {
        bool isMap;
        QVariantList list;
        QVariantMap map;
        // Set by mapKey for the value that follows. Each open map has its own, so a nested map
        // leaves its parent's key intact until the nested map itself is put there.
        QString key;
    };
    std::vector<Open> stack;
    QVariant result;

    void put(QVariant v) {
        if (stack.empty()) {
            result = std::move(v);
        } else if (stack.back().isMap) {
            stack.back().map.insert(stack.back().key, std::move(v));
        } else {
            stack.back().list.append(std::move(v));
        }
    }
    // A valid QVariant holding nullptr, unlike the invalid one that stands for an absent or
    // unreadable value.
    void null() { put(QVariant::fromValue(nullptr)); }
    void number(double d, bool integer) {
        // An integer that fits keeps its integer type; anything else (1e300,
        // NaN) stays the real it is.
        if (integer && std::isfinite(d) && d == std::trunc(d) &&
            std::fabs(d) < 9.2233720368547758e18)
            put(qint64(d));
        else
            put(d);
    }
    void flag(bool b) { put(b); }
    void text(QByteArrayView v) { put(QString::fromUtf8(v)); }
    void bytes(QByteArrayView v) { put(v.toByteArray()); }
    void open(bool isMap, quint32 count) {
        stack.push_back(Open{isMap, {}, {}, {}});
        // The count comes from the data and, for texts and mixed values, is not yet backed by
        // bytes. The cap of 65536 keeps a false count from reserving huge memory; longer lists
        // simply grow.
        if (!isMap) stack.back().list.reserve(qsizetype(qMin<quint32>(count, 1u << 16)));
    }
    void next(quint32) {}
    void mapKey(QByteArrayView keyBytes) {
        // A map key may be of another kind than text: the integer 5 becomes "5". Of two keys with
        // the same text, the later value replaces the earlier.
        stack.back().key = decodeValue(keyBytes).value_or(QVariant()).toString();
    }
    void close(bool isMap) {
        // Taken off the stack before put, so that put sees the parent, or an empty stack when this
        // was the outermost value.
        Open done = std::move(stack.back());
        stack.pop_back();
        if (isMap)
            put(std::move(done.map));
        else
            put(std::move(done.list));
    }
};

// Prints JSON into a buffer handed to the sink in pieces of about 1 MB.
struct JsonPrinter {
    const std::function<void(QByteArrayView)>& sink;
    QByteArray out;

    // Runs after whole items, so a piece can exceed 1 MB by the length of a long text. The sink's
    // view is valid only during the call, as the buffer is cleared next.
    void spill() {
        if (out.size() >= (1 << 20)) {
            sink(out);
            out.clear();
        }
    }
    void null() {
        out.append("null");
        spill();
    }
    void number(double d, bool) {
        appendJsonNumber(out, d);
        spill();
    }
    void flag(bool b) {
        out.append(b ? "true" : "false");
        spill();
    }
    void text(QByteArrayView v) {
        appendJsonString(out, v);
        spill();
    }
    void bytes(QByteArrayView v) { text(v); }
    void open(bool isMap, quint32) { out.append(isMap ? '{' : '['); }
    void next(quint32 i) {
        if (i) out.append(',');
    }
    void mapKey(QByteArrayView keyBytes) {
        appendJsonString(out, decodeValue(keyBytes).value_or(QVariant()).toString().toUtf8());
        out.append(':');
    }
    void close(bool isMap) {
        out.append(isMap ? '}' : ']');
        spill();
    }
};

template <typename V> bool walk(QByteArrayView bytes, V& visitor, QString& why) {
    Reader r{bytes.data(), bytes.data() + bytes.size()};
    Walker<V> w(visitor, why);
    return w.value(r, 0);
}

// Text that passes can be copied as it stands. Bytes from 0x80 up are sent the slow way too, since
// their UTF-8 may be invalid.
bool isPlainJsonText(QByteArrayView v) {
    for (char c : v)
        if (quint8(c) < 0x20 || quint8(c) >= 0x80 || c == '"' || c == '\\') return false;
    return true;
}

} // namespace

// The leading NUL keeps integer keys apart from text keys: 7 becomes NUL and "7", which differs
// from the text "7". appendFrameHead drops the NUL to get the number back.
QString intKeyName(quint32 key) {
    return QChar(u'\0') + QString::number(key);
}
bool isIntKey(const QString& key) {
    return !key.isEmpty() && key.at(0) == QChar(u'\0');
}

quint32 readLe32(const char* p) {
    return getLe<quint32>(p);
}

// Writes all that precedes the text. A null utf8 means a delete and ends the head after the key;
// an empty text still gets its tag and a size of 0. The limit of 255 is in UTF-8 bytes, because
// the key's size takes one byte; a longer key leaves out as it was.
bool appendFrameHead(QByteArray& out, const QString& key, const QByteArray* utf8) {
    const qsizetype start = out.size();
    putLe<quint32>(out, 0); // length, patched below
    if (isIntKey(key)) {
        out.append(char(0));
        putLe<quint32>(out, key.mid(1).toUInt());
    } else {
        const QByteArray k = key.toUtf8();
        if (k.size() > 255) {
            out.truncate(start);
            return false;
        }
        out.append(char(1));
        out.append(char(k.size()));
        out.append(k);
    }
    qsizetype textSize = 0;
    if (utf8) {
        // The program writes text values only.
        textSize = utf8->size();
        out.append(char(4));
        putLe<quint32>(out, quint32(textSize));
    }
    // Counts the whole frame, including these four bytes and the checksum. Key "ab" with text
    // "hello": 4 + 2 + 2 + 5 = 13 for the head, plus 5 and 4, gives 22. A delete of "ab" gives 8 +
    // 4 = 12.
    const quint32 length = quint32(out.size() - start + textSize + 4);
    for (int i = 0; i < 4; ++i)
        out[start + i] = char((length >> (8 * i)) & 0xff);
    return true;
}

// Carries the head's checksum on over the text, so the two need not lie next to each other in
// memory.
quint32 frameCrc(QByteArrayView head, QByteArrayView text) {
    return crc32Update(crc32(head.data(), head.size()), text.data(), text.size());
}

bool appendFrame(QByteArray& out, const QString& key, const QByteArray* utf8) {
    const qsizetype start = out.size();
    if (!appendFrameHead(out, key, utf8)) return false;
    const QByteArrayView head(out.constData() + start, out.size() - start);
    // Must come before the text is appended: head points into out, and growing out may move its
    // buffer.
    const quint32 crc = frameCrc(head, utf8 ? QByteArrayView(*utf8) : QByteArrayView());
    if (utf8) out.append(*utf8);
    putLe<quint32>(out, crc);
    return true;
}

// Expects the bytes between the length and the checksum, and returns an empty string on success.
// Nothing after the key means a delete, so a checksum left on would pass for a value. The value
// itself is not looked at here; checkValue does that.
QString parseBody(QByteArrayView body, FrameBody& out) {
    const char* p = body.data();
    const char* end = p + body.size();
    if (p >= end) return QStringLiteral("a frame without a key");
    const quint8 kind = quint8(*p++);
    if (kind == 0) {
        if (end - p < 4) return QStringLiteral("a frame whose key is cut short");
        out.key = intKeyName(getLe<quint32>(p));
        p += 4;
    } else if (kind == 1) {
        if (end - p < 1) return QStringLiteral("a frame whose key is cut short");
        const quint8 n = quint8(*p++);
        if (end - p < n) return QStringLiteral("a frame whose key is cut short");
        out.key = QString::fromUtf8(p, n);
        p += n;
    } else {
        return QStringLiteral("an unknown key kind (%1)").arg(kind);
    }
    out.isDelete = p == end;
    out.valueStart = p - body.data();
    return QString();
}

QString checkValue(QByteArrayView bytes) {
    QString why;
    Checker c;
    walk(bytes, c, why);
    return why;
}

std::optional<QVariant> decodeValue(QByteArrayView bytes) {
    QString why;
    Builder b;
    if (!walk(bytes, b, why)) return std::nullopt;
    return std::move(b.result);
}

// Text is held as bare UTF-8 without tag or size, so it must not go through the walk; other values
// keep their tagged form.
QVariant decodeStored(const StoredValue& value) {
    if (value.isText) return QString::fromUtf8(value.bytes);
    return decodeValue(value.bytes).value_or(QVariant());
}

// On false the sink may already have received pieces of a large value; only the unsent rest is
// dropped.
bool writeJson(QByteArrayView bytes, const std::function<void(QByteArrayView)>& sink) {
    QString why;
    JsonPrinter printer{sink, {}};
    printer.out.reserve(1 << 20);
    const bool ok = walk(bytes, printer, why);
    if (ok && !printer.out.isEmpty()) sink(printer.out);
    return ok;
}

void appendJsonString(QByteArray& out, QByteArrayView utf8) {
    out.append('"');
    if (isPlainJsonText(utf8)) {
        out.append(utf8);
    } else {
        // Through QString: invalid sequences become U+FFFD.
        const QByteArray clean = QString::fromUtf8(utf8).toUtf8();
        for (char c : clean) {
            switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\b':
                out.append("\\b");
                break;
            case '\f':
                out.append("\\f");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default:
                // The cast matters where char is signed: bytes from 0x80 up would count as
                // negative and be escaped. They are parts of UTF-8 characters and are copied as
                // they are.
                if (quint8(c) < 0x20) {
                    char esc[8];
                    std::snprintf(esc, sizeof esc, "\\u%04x", unsigned(quint8(c)));
                    out.append(esc);
                } else {
                    out.append(c);
                }
            }
        }
    }
    out.append('"');
}

// JSON has no NaN or infinity, so both become null. Whole numbers below 2^63 in size go through
// qint64, which prints 1e15 as 1000000000000000 and not 1e+15; at the bound itself the cast could
// overflow. Others get the shortest digits that read back as the same double.
void appendJsonNumber(QByteArray& out, double d) {
    if (!std::isfinite(d)) {
        out.append("null");
        return;
    }
    char buf[32];
    std::to_chars_result r;
    if (d == std::trunc(d) && std::fabs(d) < 9.2233720368547758e18)
        r = std::to_chars(buf, buf + sizeof buf, qint64(d));
    else
        r = std::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, r.ptr - buf);
}

} // namespace BoxCodec
