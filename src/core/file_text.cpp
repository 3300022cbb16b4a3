#include "file_text.h"

#include <QFileInfo>
#include <algorithm>

FileText::~FileText() { close(); }

void FileText::close() {
    if (map_) file_.unmap(map_);
    map_ = nullptr;
    file_.close();
    read_.clear();
    text_ = {};
}

FileText::Status FileText::open(const QString& path, qint64 maxBytes) {
    close();
    const QFileInfo info(path);
    if (info.isDir()) return Status::cannotRead;
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly)) return Status::cannotRead;
    const qint64 size = file_.size();
    if (size > maxBytes) {
        close();
        return Status::tooLarge;
    }

    if (info.isFile() && size > 0) {
        map_ = file_.map(0, size);
        if (map_) {
            text_ = std::string_view(reinterpret_cast<const char*>(map_), size_t(size));
            return Status::ok;
        }
    }
    // Not mappable (a pipe, a character device, /proc): read at most one
    // byte past the bound, which is enough to know it is too large.
    constexpr qint64 chunk = 1 << 20;
    Status status = Status::ok;
    while (status == Status::ok) {
        const qsizetype at = read_.size();
        const qint64 want = std::min<qint64>(chunk, maxBytes + 1 - at);
        read_.resize(at + qsizetype(want));
        const qint64 got = file_.read(read_.data() + at, want);
        if (got <= 0) {
            read_.resize(at);
            if (got < 0) status = Status::cannotRead;
            break; // 0: the end of the file
        }
        read_.resize(at + qsizetype(got));
        if (read_.size() > maxBytes) status = Status::tooLarge;
    }
    if (status != Status::ok) {
        close();
        return status;
    }
    text_ = std::string_view(read_.constData(), size_t(read_.size()));
    return Status::ok;
}
