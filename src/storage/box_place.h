#pragma once
// Where a big value lies in a box file, and how to read it back from there.
//
// A place holds the box file open. Frames are never rewritten in place:
// compaction and clearing write a new file and rename it over the box, so an
// old place keeps reading the very bytes it was made for (the old file stays
// readable while a descriptor holds it) until the box points its slot at the
// new file.

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

// An open descriptor of one box file, closed with its last user.
class BoxFd {
public:
    BoxFd(int fd, QString path) : fd_(fd), path_(std::move(path)) {}
    ~BoxFd();
    BoxFd(const BoxFd&) = delete;
    BoxFd& operator=(const BoxFd&) = delete;

    int fd() const { return fd_; }
    const QString& path() const { return path_; }

private:
    int fd_;
    QString path_;
};

struct BoxPlace {
    std::shared_ptr<const BoxFd> file;
    qint64 offset = 0;     // of the frame
    quint32 length = 0;    // of the whole frame
    quint32 dataStart = 0; // offset of the text's UTF-8 bytes within the frame

    bool isSet() const { return bool(file); }
    qsizetype size() const { return qsizetype(length) - 4 - qsizetype(dataStart); }

    // The text bytes, read in one call and checked again (checksum, key, text
    // length): the file is out of our hands between the open and this read.
    // nullopt and *why when they cannot be read or do not check out.
    std::optional<QByteArray> read(const QString& key, QString* why) const;
};
