/*
 * Builds box frames and single values as raw little-endian bytes, and writes or reads whole files.
 * rawFrame passes key kind and value bytes on unchecked but seals them with a correct CRC, so a
 * test can give a well-sealed frame odd contents.
 */
#include "box_frames.h"

#include "storage/box_codec.h"

#include <QFile>
#include <QTest>
#include <cstring>

QByteArray le32(quint32 v) {
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xff);
    return b;
}

QByteArray le64(quint64 v) {
    QByteArray b(8, 0);
    for (int i = 0; i < 8; ++i)
        b[i] = char((v >> (8 * i)) & 0xff);
    return b;
}

QByteArray f64(double d) {
    quint64 bits;
    std::memcpy(&bits, &d, 8);
    return le64(bits);
}

QByteArray rawFrame(const QByteArray& key, const QByteArray& value, char keyKind) {
    QByteArray body;
    body.append(keyKind);
    // The key length takes one byte, so a key must stay within 255 bytes.
    body.append(char(key.size()));
    body.append(key);
    body.append(value);
    // The length counts itself and the CRC: a 1-byte key with a 5-byte value makes a body of 8 and
    // a length of 16.
    const quint32 length = quint32(4 + body.size() + 4);
    QByteArray frame = le32(length) + body;
    return frame + le32(BoxCodec::crc32(frame.constData(), frame.size()));
}

QByteArray textValue(const QByteArray& s) { return QByteArray(1, 4) + le32(quint32(s.size())) + s; }

void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}
