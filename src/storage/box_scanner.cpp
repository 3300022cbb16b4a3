#include "box_scanner.h"

#include "core/fresh_memory.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
// The read buffer; frames up to this size are read through it.
constexpr qsizetype chunkSize = 1 << 20;
// What a refill reads beyond the bytes asked for.
constexpr qsizetype readAhead = 64 << 10;
// Big values are read and checksummed in pieces of this size: large enough
// that the system calls are few, small enough to be checksummed while the
// piece is still in the cache.
constexpr qsizetype pieceSize = 1 << 20;

// Where the kept bytes of a value start: a value that is exactly one text
// keeps its UTF-8 alone (5: after the tag and byte count), anything else
// keeps its tagged bytes (0). `value` holds at least 5 bytes when valueSize
// does.
qsizetype textStart(const char* value, qsizetype valueSize) {
    if (valueSize >= 5 && value[0] == 4 && qsizetype(BoxCodec::readLe32(value + 1)) == valueSize - 5) return 5;
    return 0;
}
} // namespace

BoxScanner::BoxScanner(int fd, qint64 fileSize, qsizetype memoryLimit)
    : fd_(fd), size_(fileSize), memoryLimit_(memoryLimit), capacity_(qsizetype(qMin<qint64>(chunkSize, fileSize))),
      buf_(new char[size_t(capacity_)]) {}

bool BoxScanner::fill(qsizetype n) {
    if (len_ - pos_ >= n) return true;
    std::memmove(buf_.get(), buf_.get() + pos_, size_t(len_ - pos_));
    bufOffset_ += pos_;
    len_ -= pos_;
    pos_ = 0;
    while (len_ < n) {
        // Read ahead a little, not a whole buffer: the bytes of a big value
        // that land here have to be copied out again.
        const qsizetype want = qMin(capacity_ - len_, qMax(n - len_, readAhead));
        const ssize_t got = ::read(fd_, buf_.get() + len_, size_t(want));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        len_ += got;
    }
    return true;
}

bool BoxScanner::readInto(char* dest, qsizetype n, quint32& crc) {
    while (n > 0) {
        const qsizetype want = qMin(n, pieceSize);
        qsizetype got = 0;
        while (got < want) {
            const ssize_t r = ::read(fd_, dest + got, size_t(want - got));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            got += r;
        }
        crc = BoxCodec::crc32Update(crc, dest, want);
        dest += want;
        n -= want;
    }
    return true;
}

// Reads n bytes through the read buffer into the checksum only.
bool BoxScanner::checksumThrough(qint64 n, quint32& crc) {
    while (n > 0) {
        const qsizetype piece = qsizetype(qMin<qint64>(n, capacity_));
        if (!readInto(buf_.get(), piece, crc)) return false;
        n -= piece;
    }
    return true;
}

BoxScanner::Result BoxScanner::unreadable(const QString& what) {
    why_ = QStringLiteral("the frame at offset %1 holds %2").arg(frameOffset_).arg(what);
    return Result::unreadable;
}

BoxScanner::Result BoxScanner::next(BoxCodec::FrameBody& body, BoxCodec::StoredValue& value, quint32& length) {
    frameOffset_ = bufOffset_ + pos_;
    if (frameOffset_ >= size_) return Result::end;
    if (!fill(4)) return Result::torn;
    length = BoxCodec::readLe32(buf_.get() + pos_);
    if (length < 8 || qint64(length) > size_ - frameOffset_) return Result::torn;
    body = BoxCodec::FrameBody();
    value = BoxCodec::StoredValue();
    dataStart_ = 0;
    leftOnDisk_ = false;
    return length <= chunkSize ? readSmall(length, body, value) : readBig(length, body, value);
}

BoxScanner::Result BoxScanner::readSmall(quint32 length, BoxCodec::FrameBody& body, BoxCodec::StoredValue& value) {
    if (!fill(length)) return Result::torn; // the file shrank under us
    const char* p = buf_.get() + pos_;
    if (BoxCodec::readLe32(p + length - 4) != BoxCodec::crc32(p, length - 4)) return Result::torn;
    const QByteArrayView frameBody(p + 4, length - 8);
    const QString bad = BoxCodec::parseBody(frameBody, body);
    if (!bad.isEmpty()) return unreadable(bad);
    if (!body.isDelete) {
        const QByteArrayView tagged = frameBody.sliced(body.valueStart);
        const qsizetype text = textStart(tagged.data(), tagged.size());
        value.isText = text > 0;
        if (!value.isText) {
            const QString why = BoxCodec::checkValue(tagged);
            if (!why.isEmpty()) return unreadable(why);
        } else {
            dataStart_ = quint32(4 + body.valueStart + text);
        }
        leftOnDisk_ = value.isText && tagged.size() - text > memoryLimit_;
        if (!leftOnDisk_) value.bytes = tagged.sliced(text).toByteArray();
    }
    pos_ += length;
    return Result::frame;
}

BoxScanner::Result BoxScanner::readBig(quint32 length, BoxCodec::FrameBody& body, BoxCodec::StoredValue& value) {
    // The frame is longer than the buffer: its head (length, key, value tag
    // and text size) is in the buffer, and the value goes into its own
    // allocation, partly from the buffer and the rest read straight into it.
    if (!fill(BoxCodec::maxHeadSize)) return Result::torn;
    const char* p = buf_.get() + pos_;
    const QString bad = BoxCodec::parseBody(QByteArrayView(p + 4, BoxCodec::maxHeadSize - 4), body);
    const qsizetype tagAt = 4 + body.valueStart;
    // A head that cannot be read is still checksummed before it may fail
    // the open: a damaged length would otherwise pass for bad contents.
    const qsizetype destStart = bad.isEmpty() ? tagAt + textStart(p + tagAt, qsizetype(length) - 4 - tagAt) : 4;
    value.isText = destStart > tagAt;
    if (value.isText && qsizetype(length) - 4 - destStart > memoryLimit_) return skipBig(length, destStart);
    value.bytes = QByteArray(qsizetype(length) - 4 - destStart, Qt::Uninitialized);
    // Written once by read(2) and kept: its pages are made up front.
    prepareFreshMemory(value.bytes.data(), size_t(value.bytes.size()));
    quint32 crc = BoxCodec::crc32(p, destStart);
    const qsizetype inBuffer = qMin<qsizetype>(len_ - pos_, qsizetype(length) - 4) - destStart;
    std::memcpy(value.bytes.data(), p + destStart, size_t(inBuffer));
    crc = BoxCodec::crc32Update(crc, value.bytes.constData(), inBuffer);
    const qint64 restAt = frameOffset_ + destStart + inBuffer;
    bufOffset_ = frameOffset_ + qint64(length) - 4;
    pos_ = len_ = 0;
    if (::lseek(fd_, restAt, SEEK_SET) < 0 ||
        !readInto(value.bytes.data() + inBuffer, value.bytes.size() - inBuffer, crc) || !fill(4) ||
        BoxCodec::readLe32(buf_.get()) != crc) {
        value = BoxCodec::StoredValue();
        return Result::torn;
    }
    pos_ += 4;
    if (!bad.isEmpty()) return unreadable(bad);
    if (value.isText) dataStart_ = quint32(destStart);
    if (!value.isText) {
        const QString why = BoxCodec::checkValue(value.bytes);
        if (!why.isEmpty()) return unreadable(why);
    }
    return Result::frame;
}

BoxScanner::Result BoxScanner::skipBig(quint32 length, qsizetype dataStart) {
    // A text left in the file: checksummed through the read buffer, so that
    // a damaged frame is still found on open, and nothing of it is kept.
    const qsizetype inBuffer = qMin<qsizetype>(len_ - pos_, qsizetype(length) - 4);
    quint32 crc = BoxCodec::crc32(buf_.get() + pos_, inBuffer);
    const qint64 restAt = frameOffset_ + inBuffer;
    bufOffset_ = frameOffset_ + qint64(length) - 4;
    pos_ = len_ = 0;
    if (::lseek(fd_, restAt, SEEK_SET) < 0 || !checksumThrough(bufOffset_ - restAt, crc) || !fill(4) ||
        BoxCodec::readLe32(buf_.get()) != crc)
        return Result::torn;
    pos_ += 4;
    dataStart_ = quint32(dataStart);
    leftOnDisk_ = true;
    return Result::frame;
}
