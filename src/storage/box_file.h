#pragma once
// The disk side of one box: the frame file, its lock file, recovery of a
// torn tail, appends and compaction. Not thread-safe: after open, only the
// writer thread touches it.

#include "box_codec.h"
#include "box_place.h"
#include "box_value.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

class BoxFile {
public:
    struct Entry {
        QString key;
        std::optional<QByteArray> utf8; // the text value; nullopt = delete
    };
    enum class Mode {
        readWrite, // creates what is missing, takes the lock, repairs a torn tail
        readOnly,  // changes nothing on disk (no lock, no repair, no leftovers removed)
    };

    ~BoxFile();

    // Opens (creating when missing) the box file `fileName` in `dir`, takes
    // the lock and reads every good frame into *values. nullptr + *error when
    // the box cannot be opened.
    static std::unique_ptr<BoxFile> open(const QString& dir, const QString& fileName,
                                         QHash<QString, BoxCodec::StoredValue>* values, QString* error,
                                         Mode mode = Mode::readWrite);
    // The same with texts of more than memoryLimit bytes left in the file
    // (their values are places in it).
    static std::unique_ptr<BoxFile> open(const QString& dir, const QString& fileName, QHash<QString, BoxValue>* values,
                                         qsizetype memoryLimit, QString* error, Mode mode = Mode::readWrite);
    // The same with the values decoded (tests, tools).
    static std::unique_ptr<BoxFile> open(const QString& dir, const QString& fileName, QHash<QString, QVariant>* values,
                                         QString* error, Mode mode = Mode::readWrite);

    // Appends the frames of one call in one write, then compacts when due.
    bool append(const QList<Entry>& entries, QString* error);
    // Empties the box: an empty file takes the old one's place, so that
    // places in the old file stay readable.
    bool clear(QString* error);
    void close();

    // Where the live text of `key` lies now (unset when the key is absent,
    // its value is not a text, or the box is closed).
    BoxPlace place(const QString& key) const;
    // Changes whenever the file is replaced (compaction, clear): every place
    // taken before points into the old file.
    quint64 layout() const { return layout_; }

    // Compaction runs when more than 60 frames are dead and dead / live keys
    // > 0.15, or when dead bytes outweigh live bytes (and pass 1 MB): a few
    // rewritten big values would otherwise let the file grow many times over.
    bool compactionDue() const;
    bool compact(QString* error);

    int deadFrames() const { return dead_; }
    int liveKeys() const { return int(index_.size()); }
    qint64 fileSize() const { return end_; }
    qint64 liveBytes() const { return liveBytes_; }
    QString path() const { return path_; }

    // The damaged tail found on open (0 when none): cut off and kept in
    // cutPath() in read-write mode, only skipped in read-only mode.
    qint64 recoveredBytes() const { return recovered_; }
    QString cutPath() const { return cutPath_; }

private:
    BoxFile() = default;
    bool openFiles(const QString& dir, const QString& fileName, Mode mode, QString* error);
    bool readFrames(QHash<QString, BoxValue>* values, qsizetype memoryLimit, Mode mode, QString* error);
    bool keepAndCut(qint64 offset, QString* error);
    void index(const QString& key, qint64 offset, quint32 length, quint32 dataStart);
    void unindex(const QString& key);

    struct Loc {
        qint64 offset;
        quint32 length;
        quint32 dataStart; // of a text value, else 0
    };
    bool rewrite(std::vector<std::pair<QString, Loc>> live, QString* error);
    void adopt(int fd);
    QString dir_;
    QString name_;
    QString path_;
    int fd_ = -1;
    std::shared_ptr<BoxFd> file_; // owns fd_, shared with the places taken
    int lockFd_ = -1;
    quint64 layout_ = 0;
    QHash<QString, Loc> index_;
    qint64 end_ = 0;
    qint64 liveBytes_ = 0;
    int dead_ = 0;
    qint64 recovered_ = 0;
    QString cutPath_;
};
