#pragma once
// Reads the frames of a box file from start to end in one pass. Small frames
// come through a read buffer; a big value is read straight into its own
// allocation and checksummed piece by piece while the piece is still in the
// cache, so opening costs little more than reading the file, and the box
// keeps each live value alone (nothing of dead frames or of the file buffer).

#include "box_codec.h"

#include <QByteArray>
#include <QString>
#include <memory>

class BoxScanner {
public:
    enum class Result {
        frame,      // a frame was read
        end,        // the file ends after the last frame
        torn,       // a frame's length or checksum is wrong: the tail from offset() is damaged
        unreadable, // a frame that checks out holds something the reader cannot read (why())
    };

    BoxScanner(int fd, qint64 fileSize);

    // Reads the next frame. For a put, *value is its value; for a deletion,
    // body.isDelete is set.
    Result next(BoxCodec::FrameBody& body, BoxCodec::StoredValue& value, quint32& length);

    // Offset of the frame last returned, or where reading stopped.
    qint64 offset() const { return frameOffset_; }
    QString why() const { return why_; }

private:
    bool fill(qsizetype n);
    bool readInto(char* dest, qsizetype n, quint32& crc);
    Result readSmall(quint32 length, BoxCodec::FrameBody& body, BoxCodec::StoredValue& value);
    Result readBig(quint32 length, BoxCodec::FrameBody& body, BoxCodec::StoredValue& value);
    Result unreadable(const QString& what);

    int fd_;
    qint64 size_;
    qsizetype capacity_; // of buf_: the file's size, at most 1 MB
    std::unique_ptr<char[]> buf_;
    qsizetype pos_ = 0;    // next unread byte in buf_
    qsizetype len_ = 0;    // valid bytes in buf_
    qint64 bufOffset_ = 0; // file offset of buf_[0]
    qint64 frameOffset_ = 0;
    QString why_;
};
