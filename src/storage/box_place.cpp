/*
 * Reads one text back from its frame with a positioned scatter read and returns it only if the
 * frame still matches the place. Length and checksum are compared first, then the parsed head is
 * held against the key and text size. The descriptor's file position is neither used nor moved, so
 * places sharing it do not disturb each other.
 */
#include "box_place.h"

#include "box_codec.h"
#include "core/fresh_memory.h"

#include <cerrno>
#include <cstring>
#include <sys/uio.h>
#include <unistd.h>

BoxFd::~BoxFd() {
    if (fd_ >= 0) ::close(fd_);
}

namespace {

// Fills every piece from `offset` on; false at an error or the file's end.
bool readAllAt(int fd, qint64 offset, iovec* pieces, int count) {
    while (count > 0) {
        const ssize_t n = ::preadv(fd, pieces, count, offset);
        if (n < 0 && errno == EINTR) continue;
        // A read of zero bytes leaves errno as it was; clearing it lets read() tell an early end
        // from a system error.
        if (n == 0) errno = 0; // the file ends early
        if (n <= 0) return false;
        offset += n;
        size_t left = size_t(n);
        // After a short read of 50 bytes into pieces of 20, 100 and 4, the first is dropped and
        // the second resumes 30 bytes in.
        while (count > 0 && left >= pieces->iov_len) {
            left -= pieces->iov_len;
            ++pieces;
            --count;
        }
        if (count > 0) {
            pieces->iov_base = static_cast<char*>(pieces->iov_base) + left;
            pieces->iov_len -= left;
        }
    }
    return true;
}

} // namespace

std::optional<QByteArray> BoxPlace::read(const QString& key, QString* why) const {
    const auto fail = [why](const QString& what) {
        *why = what;
        return std::nullopt;
    };
    if (!file) return fail(QStringLiteral("the box is closed"));
    // The upper bound keeps the read inside head; a negative size would turn huge in the size_t
    // casts.
    if (dataStart < 10 || qsizetype(dataStart) > BoxCodec::maxHeadSize || size() < 0)
        return fail(QStringLiteral("a bad place in the file"));
    char head[BoxCodec::maxHeadSize];
    char tail[4];
    QByteArray text(size(), Qt::Uninitialized);
    // Written once by the read and handed over: its pages are made up front.
    prepareFreshMemory(text.data(), size_t(text.size()));
    iovec pieces[] = {{head, dataStart}, {text.data(), size_t(text.size())}, {tail, 4}};
    if (!readAllAt(file->fd(), offset, pieces, 3))
        return fail(QStringLiteral("%1 could not be read at offset %2: %3")
                        .arg(file->path())
                        .arg(offset)
                        .arg(errno ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("it ended early")));
    const quint32 crc = BoxCodec::crc32Update(BoxCodec::crc32(head, dataStart), text.constData(), text.size());
    if (BoxCodec::readLe32(head) != length || BoxCodec::readLe32(tail) != crc)
        return fail(QStringLiteral("the frame at offset %1 of %2 no longer checks out").arg(offset).arg(file->path()));
    BoxCodec::FrameBody body;
    // A tag byte and a 4-byte count precede the text: dataStart 20 puts the tag at 15, which is
    // valueStart 11 as parseBody skips the length field.
    const qsizetype tagAt = qsizetype(dataStart) - 5;
    if (!BoxCodec::parseBody(QByteArrayView(head + 4, dataStart - 4), body).isEmpty() || body.key != key ||
        body.valueStart != tagAt - 4 || head[tagAt] != 4 ||
        qsizetype(BoxCodec::readLe32(head + tagAt + 1)) != text.size())
        return fail(QStringLiteral("the frame at offset %1 of %2 holds another value").arg(offset).arg(file->path()));
    return text;
}
