#pragma once
// The disk side of one box: the frame file, its lock file, recovery of a
// torn tail, appends and compaction. Not thread-safe: after open, only the
// writer thread touches it.

#include <QFile>
#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class BoxFile {
public:
    struct Entry {
        QString key;
        std::optional<QString> value; // nullopt = delete
    };

    ~BoxFile();

    // Opens (creating when missing) the box file `fileName` in `dir`, takes
    // the lock and reads every good frame into *values. nullptr + *error when
    // the box cannot be opened.
    static std::unique_ptr<BoxFile> open(const QString& dir, const QString& fileName,
                                         QHash<QString, QVariant>* values, QString* error);

    // The same, without decoding: each value is left as its tagged bytes,
    // pointing into *buffer (the file as read), to decode when first read.
    static std::unique_ptr<BoxFile> openRaw(const QString& dir, const QString& fileName,
                                            QHash<QString, QByteArrayView>* values,
                                            std::shared_ptr<const QByteArray>* buffer, QString* error);

    // Appends the frames of one call in one write, then compacts when due.
    bool append(const QList<Entry>& entries, QString* error);
    bool clear(QString* error);
    void close();

    // Compaction thresholds: more than 60 dead frames and dead / live > 0.15.
    bool compactionDue() const;
    bool compact(QString* error);

    int deadFrames() const { return dead_; }
    int liveKeys() const { return int(index_.size()); }
    qint64 fileSize() const { return end_; }
    QString path() const { return path_; }

    // Tests: the frames that recovery cut off on open (0 when none).
    qint64 recoveredBytes() const { return recovered_; }

private:
    BoxFile() = default;
    struct Loc {
        qint64 offset;
        quint32 length;
    };
    QString path_;
    QString lockPath_;
    QFile file_;
    int lockFd_ = -1;
    QHash<QString, Loc> index_;
    qint64 end_ = 0;
    int dead_ = 0;
    qint64 recovered_ = 0;
};
