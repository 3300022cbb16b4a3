#pragma once
// Reads the frames of a box file from start to end in one pass. Small frames
// come through a read buffer; a big value is read straight into its own
// allocation and checksummed piece by piece while the piece is still in the
// cache, so opening costs little more than reading the file, and the box
// keeps each live value alone (nothing of dead frames or of the file buffer).
// Texts longer than a given limit are checksummed and left in the file: the
// box reads them again from there when asked.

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

    // Texts of more than memoryLimit bytes are not kept.
    BoxScanner(int fd, qint64 fileSize, qsizetype memoryLimit);

    // Reads the next frame. For a put, *value is its value; for a deletion,
    // body.isDelete is set.
    Result next(BoxCodec::FrameBody& body, BoxCodec::StoredValue& value, quint32& length);

    // Offset of the frame last returned, or where reading stopped.
    qint64 offset() const { return frameOffset_; }
    QString why() const { return why_; }
    // Where the text of the frame last returned starts within it (0 when its
    // value is not a text), and whether it was left in the file.
    quint32 dataStart() const { return dataStart_; }
    bool leftOnDisk() const { return leftOnDisk_; }

private:
    bool fill(qsizetype n);
    bool readInto(char* dest, qsizetype n, quint32& crc);
    bool checksumThrough(qint64 n, quint32& crc);
    Result readSmall(quint32 length, BoxCodec::FrameBody& body, BoxCodec::StoredValue& value);
    Result readBig(quint32 length, BoxCodec::FrameBody& body, BoxCodec::StoredValue& value);
    Result skipBig(quint32 length, qsizetype dataStart);
    Result unreadable(const QString& what);

    int fd_;
    qint64 size_;
    qsizetype memoryLimit_;
    qsizetype capacity_; // of buf_: the file's size, at most 1 MB
    std::unique_ptr<char[]> buf_;
    qsizetype pos_ = 0;    // next unread byte in buf_
    qsizetype len_ = 0;    // valid bytes in buf_
    qint64 bufOffset_ = 0; // file offset of buf_[0]
    qint64 frameOffset_ = 0;
    QString why_;
    quint32 dataStart_ = 0;
    bool leftOnDisk_ = false;
};
