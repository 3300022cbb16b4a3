#pragma once
// Box files written byte by byte, for tests that need frames the box's own
// writer would never make (odd tags, bad kinds, damaged bytes).

#include <QByteArray>
#include <QString>

QByteArray le32(quint32 v);
QByteArray le64(quint64 v);
// A double's bits, little-endian.
QByteArray f64(double d);
// A whole frame (length, key kind, key, raw value bytes with their tag, CRC).
QByteArray rawFrame(const QByteArray& key, const QByteArray& value, char keyKind = 1);
// A text value's bytes: tag 4, length, UTF-8.
QByteArray textValue(const QByteArray& s);

// Replaces the file's contents (fails the current test when it cannot).
void writeFile(const QString& path, const QByteArray& data);
// The file's contents, or nothing when it cannot be read.
QByteArray readFile(const QString& path);
