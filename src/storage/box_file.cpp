#include "box_file.h"

#include "box_codec.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
QString sysError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Reads the whole file in one go; boxes are read once, at open.
bool readAll(QFile& f, QByteArray& out) {
    const qint64 size = f.size();
    out.resize(size);
    qint64 got = 0;
    while (got < size) {
        const qint64 n = f.read(out.data() + got, size - got);
        if (n <= 0) return false;
        got += n;
    }
    return true;
}
} // namespace

BoxFile::~BoxFile() { close(); }

std::unique_ptr<BoxFile> BoxFile::open(const QString& dir, const QString& fileName,
                                       QHash<QString, QVariant>* values, QString* error) {
    QHash<QString, QByteArrayView> raw;
    std::shared_ptr<const QByteArray> buffer;
    auto box = openRaw(dir, fileName, &raw, &buffer, error);
    if (!box) return nullptr;
    values->clear();
    for (auto it = raw.cbegin(); it != raw.cend(); ++it)
        values->insert(it.key(), BoxCodec::decodeValue(it.value()).value_or(QVariant()));
    return box;
}

std::unique_ptr<BoxFile> BoxFile::openRaw(const QString& dirIn, const QString& fileName,
                                          QHash<QString, QByteArrayView>* values,
                                          std::shared_ptr<const QByteArray>* bufferOut, QString* error) {
    QString dir = dirIn;
    while (dir.endsWith(QLatin1Char('\\'))) dir.chop(1);
    if (!QDir().mkpath(dir)) {
        if (error) *error = QStringLiteral("cannot create %1").arg(dir);
        return nullptr;
    }
    std::unique_ptr<BoxFile> box(new BoxFile());
    box->path_ = dir + QLatin1Char('/') + fileName;
    const QString compactPath = box->path_ + QLatin1Char('c');
    if (QFile::exists(box->path_)) {
        QFile::remove(compactPath);
    } else if (QFile::exists(compactPath)) {
        std::fputs("Restoring compacted file.\n", stderr);
        QFile::rename(compactPath, box->path_);
    }

    // The lock file: one process at a time per box.
    QString base = fileName;
    if (base.endsWith(QLatin1String(".ilobox"))) base.chop(7);
    box->lockPath_ = dir + QLatin1Char('/') + base + QStringLiteral(".lock");
    box->lockFd_ = ::open(QFile::encodeName(box->lockPath_).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (box->lockFd_ < 0 || ::flock(box->lockFd_, LOCK_EX | LOCK_NB) != 0) {
        if (error) *error = QStringLiteral("box %1 is locked: %2").arg(fileName, sysError());
        if (box->lockFd_ >= 0) ::close(box->lockFd_);
        box->lockFd_ = -1;
        return nullptr;
    }

    box->file_.setFileName(box->path_);
    if (!box->file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        if (error) *error = QStringLiteral("cannot open %1: %2").arg(box->path_, box->file_.errorString());
        return nullptr;
    }
    auto buffer = std::make_shared<QByteArray>();
    QByteArray& data = *buffer;
    if (!readAll(box->file_, data)) {
        if (error) *error = QStringLiteral("cannot read %1").arg(box->path_);
        return nullptr;
    }

    qsizetype offset = 0;
    BoxCodec::Frame frame;
    while (offset < data.size()) {
        const auto r = BoxCodec::readFrame(data, offset, frame);
        if (r == BoxCodec::ReadResult::badKeyKind) {
            if (error) *error = QStringLiteral("box %1 holds an unknown key kind").arg(fileName);
            return nullptr;
        }
        if (r == BoxCodec::ReadResult::bad) break;
        // A checksummed frame whose value does not parse is treated as the damaged tail.
        if (!frame.isDelete && !BoxCodec::isWellFormed(frame.value)) break;
        auto it = box->index_.find(frame.key);
        if (it != box->index_.end()) ++box->dead_;
        if (frame.isDelete) {
            if (it != box->index_.end()) box->index_.erase(it);
            values->remove(frame.key);
        } else {
            box->index_.insert(frame.key, Loc{offset, frame.length});
            values->insert(frame.key, frame.value);
        }
        offset += frame.length;
    }
    if (offset < data.size()) {
        std::fputs("Recovering corrupted box.\n", stderr);
        box->recovered_ = data.size() - offset;
        if (!box->file_.resize(offset)) {
            if (error) *error = QStringLiteral("cannot repair %1").arg(box->path_);
            return nullptr;
        }
    }
    box->end_ = offset;
    *bufferOut = std::move(buffer);
    return box;
}

bool BoxFile::append(const QList<Entry>& entries, QString* error) {
    if (!file_.isOpen()) {
        if (error) *error = QStringLiteral("box is closed");
        return false;
    }
    QByteArray buffer;
    buffer.reserve(4096);
    QList<qsizetype> starts;
    for (const Entry& e : entries) {
        starts.append(buffer.size());
        const QVariant v = e.value ? QVariant(*e.value) : QVariant();
        if (!BoxCodec::appendFrame(buffer, e.key, e.value ? &v : nullptr)) {
            if (error) *error = QStringLiteral("key too long: %1").arg(e.key.left(40));
            return false;
        }
    }
    const qint64 oldEnd = end_;
    bool ok = file_.seek(oldEnd);
    qint64 written = 0;
    while (ok && written < buffer.size()) {
        const qint64 n = file_.write(buffer.constData() + written, buffer.size() - written);
        if (n <= 0) ok = false;
        else written += n;
    }
    ok = ok && file_.flush();
    if (!ok) {
        if (error) *error = QStringLiteral("write to %1 failed: %2").arg(path_, file_.errorString());
        // Drop the partial bytes; the next write starts at the old end again.
        file_.unsetError();
        file_.resize(oldEnd);
        file_.seek(oldEnd);
        return false;
    }
    end_ = oldEnd + buffer.size();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const qsizetype next = i + 1 < entries.size() ? starts[i + 1] : buffer.size();
        auto it = index_.find(e.key);
        const bool present = it != index_.end();
        if (e.value) {
            if (present) ++dead_;
            index_.insert(e.key, Loc{oldEnd + starts[i], quint32(next - starts[i])});
        } else if (present) {
            ++dead_;
            index_.erase(it);
        }
    }
    if (compactionDue()) {
        QString ignored;
        compact(&ignored);
    }
    return true;
}

bool BoxFile::compactionDue() const {
    if (dead_ <= 60) return false;
    if (index_.isEmpty()) return true;
    return double(dead_) / double(index_.size()) > 0.15;
}

bool BoxFile::compact(QString* error) {
    std::vector<std::pair<QString, Loc>> live;
    live.reserve(size_t(index_.size()));
    for (auto it = index_.cbegin(); it != index_.cend(); ++it) live.emplace_back(it.key(), it.value());
    std::sort(live.begin(), live.end(), [](const auto& a, const auto& b) { return a.second.offset < b.second.offset; });

    const QString compactPath = path_ + QLatin1Char('c');
    QFile out(compactPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error) *error = QStringLiteral("cannot create %1").arg(compactPath);
        return false;
    }
    QByteArray buffer(64000, Qt::Uninitialized);
    for (const auto& [key, loc] : live) {
        if (!file_.seek(loc.offset)) {
            out.close();
            if (error) *error = QStringLiteral("compaction: seek failed");
            return false;
        }
        qint64 left = loc.length;
        while (left > 0) {
            const qint64 n = file_.read(buffer.data(), qMin<qint64>(left, buffer.size()));
            if (n <= 0 || out.write(buffer.constData(), n) != n) {
                out.close();
                if (error) *error = QStringLiteral("compaction: the box file ended early");
                return false;
            }
            left -= n;
        }
    }
    if (!out.flush()) {
        out.close();
        if (error) *error = QStringLiteral("compaction: write failed");
        return false;
    }
    out.close();
    file_.close();
    // rename(2) replaces the box file atomically; a crash leaves either file.
    if (std::rename(QFile::encodeName(compactPath).constData(), QFile::encodeName(path_).constData()) != 0) {
        if (error) *error = QStringLiteral("compaction: rename failed: %1").arg(sysError());
        file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
        return false;
    }
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        if (error) *error = QStringLiteral("compaction: cannot reopen %1").arg(path_);
        return false;
    }
    qint64 offset = 0;
    for (const auto& [key, loc] : live) {
        index_[key].offset = offset;
        offset += loc.length;
    }
    end_ = offset;
    dead_ = 0;
    return true;
}

bool BoxFile::clear(QString* error) {
    if (!file_.resize(0)) {
        if (error) *error = QStringLiteral("cannot clear %1").arg(path_);
        return false;
    }
    index_.clear();
    end_ = 0;
    dead_ = 0;
    return true;
}

void BoxFile::close() {
    if (file_.isOpen()) file_.close();
    if (lockFd_ >= 0) {
        ::flock(lockFd_, LOCK_UN);
        ::close(lockFd_);
        lockFd_ = -1;
    }
}
