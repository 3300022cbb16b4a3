#pragma once
// One value of a box as the box holds it: in memory (small values, and big
// ones until the writer has put them in the file) or as a place in the file.
// A copy is cheap and stands on its own: it can be read on any thread, even
// after the box was closed.

#include "box_codec.h"
#include "box_place.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

class BoxValue {
public:
    BoxValue() = default; // absent
    explicit BoxValue(BoxCodec::StoredValue stored) : stored_(std::move(stored)), present_(true) {}
    BoxValue(QString key, BoxPlace place) : key_(std::move(key)), place_(std::move(place)), present_(true) {}

    bool isNull() const { return !present_; }
    bool isOnDisk() const { return place_.isSet(); }
    const BoxPlace& place() const { return place_; }
    const BoxCodec::StoredValue& stored() const { return stored_; }
    // Absent or an empty text, told without reading the disk.
    bool isEmpty() const;

    // What the box's getters return; a value on disk is read here (a big
    // read: keep it off the UI thread). A read that fails is reported on
    // standard output and gives what an absent value gives.
    QByteArray utf8() const;
    QString text() const;
    QVariant variant() const;

private:
    std::optional<QByteArray> readPlace() const;

    QString key_; // of a value on disk, checked against the frame read
    BoxCodec::StoredValue stored_;
    BoxPlace place_;
    bool present_ = false;
};
