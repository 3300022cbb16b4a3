/*
 * Gives a box value as bytes, string or variant from whichever form it is held in. A place is read
 * from the file on each call and the result is not kept, so repeated getters repeat the disk read.
 * A stored value comes from memory, decoded first when it is not a text.
 */
#include "box_value.h"

#include <cstdio>

bool BoxValue::isEmpty() const {
    if (!present_) return true;
    if (place_.isSet()) return place_.size() == 0;
    // A value that is not a text is judged by its string form, so one that decodes to nullptr
    // counts as empty.
    return stored_.isText ? stored_.bytes.isEmpty() : text().isEmpty();
}

std::optional<QByteArray> BoxValue::readPlace() const {
    QString why;
    std::optional<QByteArray> bytes = place_.read(key_, &why);
    if (!bytes) {
        std::printf("cannot read the value of %s from its box: %s\n", qPrintable(key_), qPrintable(why));
        std::fflush(stdout);
    }
    return bytes;
}

QByteArray BoxValue::utf8() const {
    if (place_.isSet()) return readPlace().value_or(QByteArray());
    if (!present_) return QByteArray();
    return stored_.isText ? stored_.bytes : text().toUtf8();
}

QString BoxValue::text() const {
    if (place_.isSet()) return QString::fromUtf8(readPlace().value_or(QByteArray()));
    if (!present_) return QString();
    if (stored_.isText) return QString::fromUtf8(stored_.bytes);
    const QVariant v = BoxCodec::decodeStored(stored_);
    return v.typeId() == QMetaType::Nullptr ? QString() : v.toString();
}

QVariant BoxValue::variant() const {
    if (place_.isSet()) {
        const std::optional<QByteArray> bytes = readPlace();
        return bytes ? QVariant(QString::fromUtf8(*bytes)) : QVariant();
    }
    return present_ ? BoxCodec::decodeStored(stored_) : QVariant();
}
