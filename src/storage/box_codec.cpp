#include "box_codec.h"

#include <QVariantList>
#include <QVariantMap>
#include <cstring>
#include <zlib.h>

namespace BoxCodec {

namespace {

template <typename T> void putLe(QByteArray& out, T v) {
    char b[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) b[i] = char((quint64(v) >> (8 * i)) & 0xff);
    out.append(b, sizeof(T));
}

template <typename T> T getLe(const char* p) {
    quint64 v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= quint64(quint8(p[i])) << (8 * i);
    return T(v);
}

// A cursor over a tagged value; every read checks the bounds.
struct Reader {
    const char* p;
    const char* end;
    bool need(qsizetype n) const { return end - p >= n; }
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

bool readTagged(Reader& r, QVariant& out, int depth);

bool readPayload(Reader& r, quint8 tag, QVariant& out, int depth) {
    quint32 n = 0;
    switch (tag) {
    case 0: out = QVariant::fromValue(nullptr); return true;
    case 1: {
        double d;
        if (!r.f64(d)) return false;
        out = qint64(d);
        return true;
    }
    case 2: {
        double d;
        if (!r.f64(d)) return false;
        out = d;
        return true;
    }
    case 3: {
        quint8 b;
        if (!r.u8(b)) return false;
        out = b != 0;
        return true;
    }
    case 4: {
        QByteArrayView v;
        if (!r.u32(n) || !r.bytes(n, v)) return false;
        out = QString::fromUtf8(v);
        return true;
    }
    case 5: {
        QByteArrayView v;
        if (!r.u32(n) || !r.bytes(n, v)) return false;
        out = v.toByteArray();
        return true;
    }
    case 6:
    case 7:
    case 8:
    case 9:
    case 10: {
        if (!r.u32(n)) return false;
        QVariantList list;
        for (quint32 i = 0; i < n; ++i) {
            QVariant item;
            bool ok = false;
            switch (tag) {
            case 6: ok = readPayload(r, 1, item, depth); break;
            case 7: ok = readPayload(r, 2, item, depth); break;
            case 8: ok = readPayload(r, 3, item, depth); break;
            case 9: ok = readPayload(r, 4, item, depth); break;
            default: ok = readTagged(r, item, depth + 1); break;
            }
            if (!ok) return false;
            list.append(item);
        }
        out = list;
        return true;
    }
    case 11: {
        if (!r.u32(n)) return false;
        QVariantMap map;
        for (quint32 i = 0; i < n; ++i) {
            QVariant k, v;
            if (!readTagged(r, k, depth + 1) || !readTagged(r, v, depth + 1)) return false;
            map.insert(k.toString(), v);
        }
        out = map;
        return true;
    }
    default: return false;
    }
}

bool readTagged(Reader& r, QVariant& out, int depth) {
    if (depth > 64) return false; // nested lists deep enough to be garbage
    quint8 tag;
    return r.u8(tag) && readPayload(r, tag, out, depth);
}

} // namespace

QString intKeyName(quint32 key) { return QChar(u'\0') + QString::number(key); }
bool isIntKey(const QString& key) { return !key.isEmpty() && key.at(0) == QChar(u'\0'); }

quint32 crc32(const char* data, qsizetype size) {
    uLong c = ::crc32(0L, Z_NULL, 0);
    while (size > 0) {
        const uInt chunk = uInt(qMin<qsizetype>(size, 1 << 30));
        c = ::crc32(c, reinterpret_cast<const Bytef*>(data), chunk);
        data += chunk;
        size -= chunk;
    }
    return quint32(c);
}

bool appendFrame(QByteArray& out, const QString& key, const QVariant* value) {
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
    if (value) {
        // The program writes text values only.
        const QByteArray v = value->toString().toUtf8();
        out.append(char(4));
        putLe<quint32>(out, quint32(v.size()));
        out.append(v);
    }
    const quint32 length = quint32(out.size() - start + 4);
    for (int i = 0; i < 4; ++i) out[start + i] = char((length >> (8 * i)) & 0xff);
    putLe<quint32>(out, crc32(out.constData() + start, out.size() - start));
    return true;
}

ReadResult readFrame(QByteArrayView data, qsizetype offset, Frame& frame) {
    const qsizetype left = data.size() - offset;
    if (left < 4) return ReadResult::bad;
    const char* p = data.data() + offset;
    const quint32 length = getLe<quint32>(p);
    if (length < 8 || qsizetype(length) > left) return ReadResult::bad;
    if (getLe<quint32>(p + length - 4) != crc32(p, length - 4)) return ReadResult::bad;
    frame.length = length;
    const char* end = p + length - 4;
    const char* q = p + 4;
    if (q >= end) return ReadResult::bad;
    const quint8 kind = quint8(*q++);
    if (kind == 0) {
        if (end - q < 4) return ReadResult::bad;
        frame.key = intKeyName(getLe<quint32>(q));
        q += 4;
    } else if (kind == 1) {
        if (end - q < 1) return ReadResult::bad;
        const quint8 n = quint8(*q++);
        if (end - q < n) return ReadResult::bad;
        frame.key = QString::fromUtf8(q, n);
        q += n;
    } else {
        return ReadResult::badKeyKind;
    }
    frame.isDelete = q == end;
    frame.value = QByteArrayView(q, end - q);
    return ReadResult::ok;
}

bool isWellFormed(QByteArrayView bytes) {
    // Text, the common case, is checked without decoding it.
    if (bytes.size() >= 5 && bytes[0] == 4) return qsizetype(getLe<quint32>(bytes.data() + 1)) == bytes.size() - 5;
    return decodeValue(bytes).has_value();
}

std::optional<QVariant> decodeValue(QByteArrayView bytes) {
    Reader r{bytes.data(), bytes.data() + bytes.size()};
    QVariant v;
    if (!readTagged(r, v, 0)) return std::nullopt;
    return v;
}

} // namespace BoxCodec
