#pragma once
// Encoding of box frames and tagged values (little-endian throughout).
//
// Frame: u32 length L (whole frame) | u8 key kind (0 = u32 key, 1 = text
// key) | key | tagged value (absent for a deletion) | u32 CRC-32 of bytes
// 0..L-5.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <optional>

namespace BoxCodec {

// In-memory form of a key: text keys as they are, integer keys prefixed by
// a NUL character (a text key never starts with one in practice).
QString intKeyName(quint32 key);
bool isIntKey(const QString& key);

quint32 crc32(const char* data, qsizetype size);

// Appends one frame to out. value invalid = deletion. False when the key
// cannot be written (text key over 255 UTF-8 bytes).
bool appendFrame(QByteArray& out, const QString& key, const QVariant* value);

// A frame read from a buffer.
struct Frame {
    QString key;
    quint32 length = 0;
    bool isDelete = false;
    QByteArrayView value; // tagged value bytes (tag first), empty for deletes
};

enum class ReadResult { ok, bad, badKeyKind };

// Reads the frame at data[offset]. bad = torn or corrupt (stop reading);
// badKeyKind = a checksummed frame with an unknown key kind.
ReadResult readFrame(QByteArrayView data, qsizetype offset, Frame& frame);

// True when bytes hold exactly one well-formed tagged value (cheap for text).
bool isWellFormed(QByteArrayView bytes);

// Decodes a tagged value (tags 0–11). nullopt when malformed or unknown tag.
std::optional<QVariant> decodeValue(QByteArrayView bytes);

} // namespace BoxCodec
