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
// Continues a CRC-32 (start with crc32Init()).
quint32 crc32Update(quint32 crc, const char* data, qsizetype size);
constexpr quint32 crc32Init() {
    return 0;
}

quint32 readLe32(const char* p);

// Longest frame head before a text value's bytes: length, key kind, key
// byte count and 255 key bytes, value tag and text byte count.
constexpr qsizetype maxHeadSize = 4 + 1 + 1 + 255 + 1 + 4;

// Appends the head of a frame that stores `utf8` as a text value (or a
// deletion when utf8 is null): everything up to the text bytes. The frame
// is complete once the text bytes and frameTrailer() follow. False when the
// key cannot be written (text key over 255 UTF-8 bytes).
bool appendFrameHead(QByteArray& out, const QString& key, const QByteArray* utf8);
// The CRC of a frame whose head and text are given.
quint32 frameCrc(QByteArrayView head, QByteArrayView text);

// Appends one whole frame: head, text, CRC.
bool appendFrame(QByteArray& out, const QString& key, const QByteArray* utf8);

// A value as it sits in a box: a text value keeps its UTF-8 bytes alone,
// anything else keeps its tagged bytes (tag first). Decoded on each read so
// that a box never holds a value twice.
struct StoredValue {
    QByteArray bytes;
    bool isText = true;
};

// Parsed fields of a checksummed frame's body (bytes 4..L-5).
struct FrameBody {
    QString key;
    bool isDelete = false;
    qsizetype valueStart = 0; // offset of the tag within the body
};

// Why a frame that checks out cannot be read; empty when it can.
QString parseBody(QByteArrayView body, FrameBody& out);

// Nesting allowed in lists and maps; deeper values are refused as garbage.
constexpr int maxDepth = 64;

// Checks that bytes start with one readable tagged value (tags 0–11,
// nesting up to maxDepth) without building it. Empty on success, else why.
QString checkValue(QByteArrayView bytes);

// Decodes a tagged value (tags 0–11). nullopt when malformed or unknown tag.
std::optional<QVariant> decodeValue(QByteArrayView bytes);
QVariant decodeStored(const StoredValue& value);

// Writes a tagged value as JSON text through `sink`, a piece at a time,
// without building it in memory. False when the value is malformed.
bool writeJson(QByteArrayView bytes, const std::function<void(QByteArrayView)>& sink);
// A JSON string literal of the given UTF-8 bytes (invalid sequences become
// U+FFFD).
void appendJsonString(QByteArray& out, QByteArrayView utf8);
// A JSON number for a stored real: integers print without a fraction,
// other values in their shortest exact form, non-finite values as null.
void appendJsonNumber(QByteArray& out, double d);

} // namespace BoxCodec
