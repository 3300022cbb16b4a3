/*
 * Stores a keyed box as a file of checksummed frames that grows at its end, with index_ recording
 * where the newest frame of each live key lies. Opening for writing takes the lock, settles what
 * an interrupted compaction left behind and replays the frames in file order, so that later frames
 * override earlier ones. append() encodes a batch, writes it at end_ and only then updates the
 * index; when enough of the file is dead weight it also runs compact(), which goes through
 * rewrite(). Both rely on end_, liveBytes_, dead_ and index_ changing together: end_ is where the
 * next frame goes, and end_ - liveBytes_ is the waste. A read-only open takes no lock and changes
 * nothing on disk.
 */
#include "box_file.h"

#include "box_scanner.h"

#include <QDateTime>
#include <QDir>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace {

// The default argument is evaluated at each call, so call this before anything else can overwrite
// errno, or pass a saved value.
QString sysError(int err = errno) { return QString::fromLocal8Bit(std::strerror(err)); }
QByteArray native(const QString& path) { return QFile::encodeName(path); }

// Why an open(2) of one of the box's files failed, in words a user can act on.
QString openFailure(const QString& what, const QString& path, const QString& dir, int err) {
    // ELOOP is what open(2) reports for a symbolic link under O_NOFOLLOW; openFiles() also passes
    // it by hand when lstat has already shown a link.
    if (err == ELOOP) return QStringLiteral("%1 %2 is a symbolic link; refusing to follow it").arg(what, path);
    if (err == EACCES || err == EROFS || err == EPERM)
        return QStringLiteral("cannot write in the data directory %1: %2").arg(dir, sysError(err));
    return QStringLiteral("cannot open %1 %2: %3").arg(what, path, sysError(err));
}

// Uses lstat, so a symbolic link counts as existing but not regular, even when it points to a
// regular file. A failed lstat sets *exists to false.
bool isRegularFile(const QString& path, bool* exists) {
    struct stat st {};
    *exists = ::lstat(native(path).constData(), &st) == 0;
    return *exists && S_ISREG(st.st_mode);
}

// Writes every byte of the pieces at `offset`, in as few calls as the
// system allows.
bool writeAllAt(int fd, qint64 offset, std::vector<iovec> pieces) {
    size_t first = 0;
    while (first < pieces.size()) {
        // pwritev refuses more than IOV_MAX pieces in one call, so longer lists go out in several
        // rounds.
        const int count = int(std::min<size_t>(pieces.size() - first, IOV_MAX));
        const ssize_t n = ::pwritev(fd, pieces.data() + first, count, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        offset += n;
        size_t left = size_t(n);
        // A short write may end inside a piece. With pieces of 100 and 50 bytes and n = 120, the
        // first is skipped, left becomes 20, and the second continues 20 bytes in with 30 to go.
        // The list is taken by value because it is used up this way.
        while (first < pieces.size() && left >= pieces[first].iov_len)
            left -= pieces[first++].iov_len;
        if (left) {
            pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + left;
            pieces[first].iov_len -= left;
        }
    }
    return true;
}

bool writeAllAt(int fd, qint64 offset, const char* data, qsizetype size) {
    return writeAllAt(fd, offset, {iovec{const_cast<char*>(data), size_t(size)}});
}

bool readAllAt(int fd, qint64 offset, char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::pread(fd, data, size_t(size), offset);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before size bytes were read, which counts as failure just like
        // an error.
        if (n <= 0) return false;
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

// Makes a rename or a new file in the directory itself durable.
bool syncDirectory(const QString& dir) {
    const int fd = ::open(native(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Values above this size are handed to the kernel from where they lie
// instead of being copied into the write buffer.
constexpr qsizetype copyLimit = 64 << 10;
// The byte rule of compaction only matters once the file is this large.
constexpr qint64 deadBytesFloor = 1 << 20;

} // namespace

BoxFile::~BoxFile() { close(); }

std::unique_ptr<BoxFile> BoxFile::open(const QString& dir, const QString& fileName, QHash<QString, QVariant>* values,
                                       QString* error, Mode mode) {
    QHash<QString, BoxCodec::StoredValue> stored;
    auto box = open(dir, fileName, &stored, error, mode);
    if (!box) return nullptr;
    values->clear();
    // Reached only after a successful open, so on failure this overload leaves *values as the
    // caller had it; the other two empty it.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        values->insert(it.key(), BoxCodec::decodeStored(*it));
    return box;
}

std::unique_ptr<BoxFile> BoxFile::open(const QString& dir, const QString& fileName,
                                       QHash<QString, BoxCodec::StoredValue>* values, QString* error, Mode mode) {
    QHash<QString, BoxValue> all;
    // Passes the largest possible memory limit, since this overload hands out stored values rather
    // than places in the file.
    auto box = open(dir, fileName, &all, std::numeric_limits<qsizetype>::max(), error, mode);
    values->clear();
    if (!box) return nullptr;
    values->reserve(all.size());
    for (auto it = all.begin(); it != all.end(); ++it)
        values->insert(it.key(), it->stored());
    return box;
}

std::unique_ptr<BoxFile> BoxFile::open(const QString& dir, const QString& fileName, QHash<QString, BoxValue>* values,
                                       qsizetype memoryLimit, QString* error, Mode mode) {
    std::unique_ptr<BoxFile> box(new BoxFile());
    QString why;
    // The order matters: readFrames() needs the descriptor and end_ that openFiles() sets. If
    // either fails, destroying box runs close(), which gives up the lock and the descriptor.
    if (!box->openFiles(dir, fileName, mode, &why) || !box->readFrames(values, memoryLimit, mode, &why)) {
        if (error) *error = why;
        values->clear();
        return nullptr;
    }
    return box;
}

// From here file_ shares ownership of the descriptor with the places handed out, and fd_ is just a
// plain copy of its number. Replacing file_ therefore does not cut off a BoxPlace that still
// refers to the old file.
void BoxFile::adopt(int fd) {
    fd_ = fd;
    file_ = std::make_shared<BoxFd>(fd, path_);
}

BoxPlace BoxFile::place(const QString& key) const {
    const auto it = index_.constFind(key);
    // An empty place is returned for an unknown key, for a frame indexed with dataStart 0, and
    // after close(), which drops file_ but leaves index_ filled.
    if (it == index_.cend() || !it->dataStart || !file_) return BoxPlace();
    return BoxPlace{file_, it->offset, it->length, it->dataStart};
}

bool BoxFile::openFiles(const QString& dirIn, const QString& fileName, Mode mode, QString* error) {
    dir_ = dirIn;
    while (dir_.endsWith(QLatin1Char('\\')))
        dir_.chop(1);
    name_ = fileName;
    path_ = dir_ + QLatin1Char('/') + fileName;
    const QString compactPath = path_ + QLatin1Char('c');
    const bool readOnly = mode == Mode::readOnly;
    bool boxExists = false, compactExists = false;
    const bool boxRegular = isRegularFile(path_, &boxExists);
    const bool compactRegular = isRegularFile(compactPath, &compactExists);
    QString readPath = path_;

    // Without a box but with a compaction file, a writing open would rename that file into place;
    // here it is just read under its own name.
    if (readOnly) {
        // Read what an open would read, and leave every file as it is.
        if (!boxExists && compactExists)
            readPath = compactPath;
        else if (!boxExists) {
            *error = QStringLiteral("there is no box file %1").arg(path_);
            return false;
        }
    } else {
        if (!QDir().mkpath(dir_)) {
            *error = QStringLiteral("cannot create the data directory %1").arg(dir_);
            return false;
        }
        // The lock first: nothing below may run while another process has the box.
        QString base = fileName;
        if (base.endsWith(QLatin1String(".ilobox"))) base.chop(7);
        const QString lockPath = dir_ + QLatin1Char('/') + base + QStringLiteral(".lock");
        // The lock is held on a file of its own: rewrite() renames a new file over the box, and a
        // lock on the box itself would stay with the replaced one. For "a.ilobox" the lock file is
        // "a.lock".
        lockFd_ = ::open(native(lockPath).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lockFd_ < 0) {
            *error = openFailure(QStringLiteral("lock file"), lockPath, dir_, errno);
            return false;
        }
        // LOCK_NB makes a second opener fail at once with EWOULDBLOCK instead of waiting for the
        // box to be closed.
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
            *error = errno == EWOULDBLOCK ? QStringLiteral("box %1 is locked by another process").arg(fileName)
                                          : QStringLiteral("cannot lock box %1: %2").arg(fileName, sysError());
            return false;
        }
        // While the box still exists, a compaction file is a copy that never got renamed and may
        // be incomplete, so it is dropped. If it exists alone, it is the only copy of the data and
        // takes the box's name.
        if (boxExists) {
            if (compactExists) ::unlink(native(compactPath).constData());
        } else if (compactExists) {
            if (!compactRegular) {
                *error = QStringLiteral("compaction file %1 is not a regular file").arg(compactPath);
                return false;
            }
            std::fputs("Restoring compacted file.\n", stderr);
            if (::rename(native(compactPath).constData(), native(path_).constData()) != 0) {
                *error = QStringLiteral("cannot restore %1: %2").arg(compactPath, sysError());
                return false;
            }
        }
    }
    // Skipped when a read-only open falls back to the compaction file; the fstat check after
    // opening covers that case.
    if (boxExists && !boxRegular && readPath == path_) {
        struct stat st {};
        ::lstat(native(path_).constData(), &st);
        *error = S_ISLNK(st.st_mode) ? openFailure(QStringLiteral("box file"), path_, dir_, ELOOP)
                                     : QStringLiteral("box file %1 is not a regular file").arg(path_);
        return false;
    }
    // A writing open creates a missing box, which then starts with end_ = 0 and no frames. A
    // read-only open never creates one.
    const int flags = readOnly ? O_RDONLY : O_RDWR | O_CREAT;
    const int fd = ::open(native(readPath).constData(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *error = openFailure(QStringLiteral("box file"), readPath, dir_, errno);
        return false;
    }
    // Adopted before the fstat check, so that the early return below leaves the descriptor to be
    // closed through file_.
    adopt(fd);
    struct stat st {};
    // Checks the file actually opened, not the path, which may have come to name something else
    // since the lstat.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = QStringLiteral("box file %1 is not a regular file").arg(readPath);
        return false;
    }
    end_ = st.st_size;
    return true;
}

// Records a frame as the newest for its key. A frame it replaces adds one to dead_ and leaves
// liveBytes_: a 40-byte frame replaced by a 60-byte one raises liveBytes_ by 20 in all.
void BoxFile::index(const QString& key, qint64 offset, quint32 length, quint32 dataStart) {
    auto it = index_.find(key);
    if (it != index_.end()) {
        ++dead_;
        liveBytes_ -= it->length;
        *it = Loc{offset, length, dataStart};
    } else {
        index_.insert(key, Loc{offset, length, dataStart});
    }
    liveBytes_ += length;
}

void BoxFile::unindex(const QString& key) {
    auto it = index_.find(key);
    // Deleting an absent key leaves dead_ alone, yet the bytes of the deletion frame still count
    // as waste, because they are part of end_ and never of liveBytes_.
    if (it == index_.end()) return;
    ++dead_;
    liveBytes_ -= it->length;
    index_.erase(it);
}

// Rebuilds *values and index_ by replaying the frames from the start. A repeated key keeps its
// last value, and a deletion removes what came before it.
bool BoxFile::readFrames(QHash<QString, BoxValue>* values, qsizetype memoryLimit, Mode mode, QString* error) {
    values->clear();
    BoxScanner scanner(fd_, end_, memoryLimit);
    BoxCodec::FrameBody body;
    BoxCodec::StoredValue value;
    quint32 length = 0;
    for (;;) {
        const auto r = scanner.next(body, value, length);
        if (r == BoxScanner::Result::end) break;
        if (r == BoxScanner::Result::unreadable) {
            // Valid frames that this reader does not understand are someone's
            // data: refuse the box and leave the file alone.
            *error = QStringLiteral("box %1 cannot be read: %2; the file is left as it is").arg(name_, scanner.why());
            return false;
        }
        if (r == BoxScanner::Result::torn) {
            const qint64 offset = scanner.offset();
            // Set in both modes. A read-only open also stops at the damage and lowers end_, but
            // leaves the tail in the file.
            recovered_ = end_ - offset;
            if (mode == Mode::readWrite && !keepAndCut(offset, error)) return false;
            // Has to follow keepAndCut(), which uses the old end_ to know how far the damaged tail
            // reaches.
            end_ = offset;
            break;
        }
        if (body.isDelete) {
            unindex(body.key);
            values->remove(body.key);
        } else {
            // The index entry must exist before place() is called below, because place() looks the
            // key up in index_.
            index(body.key, scanner.offset(), length, scanner.dataStart());
            if (scanner.leftOnDisk())
                values->insert(body.key, BoxValue(body.key, place(body.key)));
            else
                values->insert(body.key, BoxValue(std::move(value)));
        }
    }
    return true;
}

// Cuts the damaged tail from `offset` on, after keeping a copy of it beside
// the box: a damaged frame in the middle takes every later frame with it,
// and those bytes must stay recoverable by hand.
bool BoxFile::keepAndCut(qint64 offset, QString* error) {
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    int out = -1;
    // O_EXCL keeps an earlier copy from being overwritten: if the name is taken, the next tries
    // add "-1", "-2" and so on. Any error other than EEXIST ends the search at once.
    for (int attempt = 0; out < 0 && attempt < 100; ++attempt) {
        cutPath_ = path_ + QStringLiteral(".cut-") + stamp + (attempt ? QStringLiteral("-%1").arg(attempt) : QString());
        out = ::open(native(cutPath_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (out < 0 && errno != EEXIST) break;
    }
    bool ok = out >= 0;
    std::vector<char> buffer(64000);
    for (qint64 at = offset; ok && at < end_;) {
        const qsizetype n = qsizetype(std::min<qint64>(qint64(buffer.size()), end_ - at));
        ok = readAllAt(fd_, at, buffer.data(), n) && writeAllAt(out, at - offset, buffer.data(), n);
        at += n;
    }
    // The copy is synced, and then its directory, before ftruncate removes the original bytes.
    // Cutting first could lose the tail in a power cut.
    ok = ok && ::fsync(out) == 0;
    // Saved here because the close and unlink below may change errno before the message is built.
    const int err = errno;
    if (out >= 0) ::close(out);
    if (!ok) {
        if (out >= 0) ::unlink(native(cutPath_).constData());
        *error = QStringLiteral("box %1 has a damaged tail that cannot be set aside (%2): %3; the "
                                "file is left as it is")
                     .arg(name_, cutPath_, sysError(err));
        cutPath_.clear();
        return false;
    }
    syncDirectory(dir_);
    std::fputs("Recovering corrupted box.\n", stderr);
    std::fprintf(stderr, "The %lld bytes cut off are kept in %s\n", static_cast<long long>(end_ - offset),
                 native(cutPath_).constData());
    if (::ftruncate(fd_, offset) != 0) {
        *error = QStringLiteral("cannot repair %1: %2").arg(path_, sysError());
        return false;
    }
    return true;
}

// Writes all entries as one run of frames at end_; an entry without utf8 becomes a deletion. The
// index and counters change only once the whole run is written, so a failed write leaves them
// describing the old contents.
bool BoxFile::append(const QList<Entry>& entries, QString* error) {
    if (fd_ < 0) {
        if (error) *error = QStringLiteral("box is closed");
        return false;
    }
    // Heads, CRCs and small values are encoded into one buffer, sized up
    // front so that the pieces pointing into it stay put; big values are
    // written from where they lie.
    qsizetype room = 0;
    // Each entry reserves the longest head plus 4 bytes of CRC, and its text if that will be
    // copied. An estimate that is too small would let the buffer reallocate and leave the pointers
    // in io dangling.
    for (const Entry& e : entries)
        room += BoxCodec::maxHeadSize + 4 + (e.utf8 && e.utf8->size() <= copyLimit ? e.utf8->size() : 0);
    QByteArray buffer;
    buffer.reserve(room);
    std::vector<iovec> io;
    auto add = [&io](const char* data, qsizetype size) {
        // Neighbouring bytes of the buffer go out as one piece.
        if (!io.empty() && static_cast<const char*>(io.back().iov_base) + io.back().iov_len == data)
            io.back().iov_len += size_t(size);
        else
            io.push_back({const_cast<char*>(data), size_t(size)});
    };
    QList<qint64> starts;
    QList<quint32> dataStarts;
    qint64 frameStart = 0;
    for (const Entry& e : entries) {
        starts.append(frameStart);
        const qsizetype head = buffer.size();
        const QByteArray* text = e.utf8 ? &*e.utf8 : nullptr;
        // Refuses the whole batch, since nothing has been written yet at this point.
        if (!BoxCodec::appendFrameHead(buffer, e.key, text)) {
            if (error) *error = QStringLiteral("key too long: %1").arg(e.key.left(40));
            return false;
        }
        // The head ends where the text begins, so its size is the offset of the text within the
        // frame.
        dataStarts.append(quint32(buffer.size() - head));
        // The first four bytes of a head hold the length of the whole frame, text and CRC
        // included, so this gives the start of the next frame without adding up the parts.
        frameStart += BoxCodec::readLe32(buffer.constData() + head);
        const QByteArrayView textView = text ? QByteArrayView(*text) : QByteArrayView();
        const quint32 crc = BoxCodec::frameCrc(QByteArrayView(buffer).sliced(head), textView);
        // A big text goes out as head, text and CRC, with the text read straight from the entry;
        // entries must therefore stay unchanged until writeAllAt() returns.
        if (textView.size() > copyLimit) {
            add(buffer.constData() + head, buffer.size() - head);
            add(textView.data(), textView.size());
        } else {
            buffer.append(textView);
        }
        // After a big text only the CRC is still to be added; otherwise the piece runs from the
        // head through the text to the CRC. Runs of small frames touch in the buffer, so add()
        // joins them into one piece.
        const qsizetype tail = textView.size() > copyLimit ? buffer.size() : head;
        for (int i = 0; i < 4; ++i)
            buffer.append(char((crc >> (8 * i)) & 0xff));
        add(buffer.constData() + tail, buffer.size() - tail);
    }
    const qint64 oldEnd = end_;
    if (!writeAllAt(fd_, oldEnd, std::move(io))) {
        if (error) *error = QStringLiteral("write to %1 failed: %2").arg(path_, sysError());
        // Drop the partial bytes; the next write starts at the old end again.
        if (::ftruncate(fd_, oldEnd) != 0) {
            // The next write overwrites them anyway.
        }
        return false;
    }
    end_ = oldEnd + frameStart;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // A frame's length is the distance to the next start, or to the end of the batch for the
        // last one. With starts 0 and 30 and a total of 75, the lengths are 30 and 45.
        const qint64 next = i + 1 < entries.size() ? starts[i + 1] : frameStart;
        if (e.utf8)
            index(e.key, oldEnd + starts[i], quint32(next - starts[i]), dataStarts[i]);
        else
            unindex(e.key);
    }
    // The entries are already in the box by now, so a failed compaction is only printed and the
    // append still succeeds.
    if (compactionDue()) {
        QString failed;
        if (!compact(&failed)) std::fprintf(stdout, "%s\n", qPrintable(failed));
    }
    return true;
}

// Two separate rules: more dead than live bytes once the waste passes 1 MiB, or over 60 dead
// frames that exceed 15% of the live keys. With 61 dead frames, 400 keys give 0.1525 and compact,
// while 500 keys give 0.122 and do not.
bool BoxFile::compactionDue() const {
    const qint64 deadBytes = end_ - liveBytes_;
    if (deadBytes > liveBytes_ && deadBytes > deadBytesFloor) return true;
    if (dead_ <= 60) return false;
    // Guards the division below: with no live keys left, everything in the file is waste.
    if (index_.isEmpty()) return true;
    return double(dead_) / double(index_.size()) > 0.15;
}

bool BoxFile::compact(QString* error) {
    std::vector<std::pair<QString, Loc>> live;
    live.reserve(size_t(index_.size()));
    for (auto it = index_.cbegin(); it != index_.cend(); ++it)
        live.emplace_back(it.key(), it.value());
    // File order lets rewrite() read the old file from front to back and keeps the frames in their
    // written order.
    std::sort(live.begin(), live.end(), [](const auto& a, const auto& b) { return a.second.offset < b.second.offset; });
    return rewrite(std::move(live), error);
}

// Writes the live frames into a new file and renames it over the box. The
// old file is never changed: places taken in it keep reading their frames.
bool BoxFile::rewrite(std::vector<std::pair<QString, Loc>> live, QString* error) {
    const QString compactPath = path_ + QLatin1Char('c');
    ::unlink(native(compactPath).constData());
    // Opened for reading as well as writing, because this descriptor becomes the box's own after
    // the rename.
    const int out = ::open(native(compactPath).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) {
        if (error) *error = QStringLiteral("compaction: cannot create %1: %2").arg(compactPath, sysError());
        return false;
    }
    auto fail = [&](const QString& why) {
        ::close(out);
        ::unlink(native(compactPath).constData());
        if (error) *error = QStringLiteral("compaction of %1: %2").arg(path_, why);
        return false;
    };
    std::vector<char> buffer(64000);
    qint64 written = 0;
    for (const auto& [key, loc] : live) {
        // Frames are copied byte for byte, CRC included, without decoding, so length and dataStart
        // stay valid and only the offset changes.
        for (qint64 done = 0; done < loc.length;) {
            const qsizetype n = qsizetype(std::min<qint64>(qint64(buffer.size()), loc.length - done));
            if (!readAllAt(fd_, loc.offset + done, buffer.data(), n))
                return fail(QStringLiteral("the box file ended early"));
            if (!writeAllAt(out, written, buffer.data(), n)) return fail(sysError());
            done += n;
            written += n;
        }
    }
    // The new file must be on disk before it replaces the old one, and the
    // rename itself after: a power cut then leaves one whole file or the other.
    if (::fsync(out) != 0) return fail(sysError());
    if (::rename(native(compactPath).constData(), native(path_).constData()) != 0)
        return fail(QStringLiteral("rename failed: %1").arg(sysError()));
    syncDirectory(dir_);
    adopt(out); // the old descriptor closes with the last place in it
    // Goes up whenever the offsets in index_ stop describing the file, here and in the truncating
    // branch of clear().
    ++layout_;
    index_.clear();
    qint64 offset = 0;
    // The frames now lie back to back in the order of live: lengths 40 and 60 get offsets 0 and
    // 40, and end_ becomes 100. With nothing dead left, liveBytes_ equals end_.
    for (const auto& [key, loc] : live) {
        index_.insert(key, Loc{offset, loc.length, loc.dataStart});
        offset += loc.length;
    }
    end_ = offset;
    liveBytes_ = offset;
    dead_ = 0;
    return true;
}

bool BoxFile::clear(QString* error) {
    if (fd_ < 0) {
        if (error) *error = QStringLiteral("cannot clear %1: the box is closed").arg(path_);
        return false;
    }
    // An empty list of live frames makes rewrite() put an empty file in the box's place, so values
    // still being read from the old file stay readable.
    if (!rewrite({}, error)) {
        // Truncated in place instead: a value still read from the old bytes
        // then fails its checks and reads as absent.
        if (::ftruncate(fd_, 0) != 0) {
            if (error) *error = QStringLiteral("cannot clear %1: %2").arg(path_, sysError());
            return false;
        }
        ++layout_;
        index_.clear();
        end_ = 0;
        liveBytes_ = 0;
        dead_ = 0;
    }
    return true;
}

// May be called repeatedly, as the destructor does after an explicit close: lockFd_ is -1 by then
// and nothing is released twice. With fd_ at -1, append() and clear() refuse to run.
void BoxFile::close() {
    // The descriptor itself closes with the last place taken in the file.
    file_.reset();
    fd_ = -1;
    if (lockFd_ >= 0) {
        ::flock(lockFd_, LOCK_UN);
        ::close(lockFd_);
        lockFd_ = -1;
    }
}
