#pragma once
// A local file handed whole to a parser, within a size bound. A regular file
// is mapped, so its text is never copied onto the heap; anything else (a
// pipe, a file under /proc whose size reads 0) is read in chunks and given
// up on as soon as it passes the bound.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string_view>

class FileText {
public:
    enum class Status {
        ok,
        cannotRead, // missing, unreadable, a directory, or a read error
        tooLarge,   // more than maxBytes
    };

    FileText() = default;
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;
    ~FileText();

    Status open(const QString& path, qint64 maxBytes);
    // The whole text; valid while this object lives and until the next open.
    std::string_view text() const { return text_; }

private:
    void close();

    QFile file_;
    uchar* map_ = nullptr;
    QByteArray read_;
    std::string_view text_;
};
