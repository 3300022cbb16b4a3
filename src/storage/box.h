#pragma once
// One open box. See box_store.h.

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

class BoxFile;
class BoxWriter;

class Box : public QObject {
    Q_OBJECT
public:
    ~Box() override;

    QString name() const { return name_; }
    bool contains(const QString& key) const;
    // The stored value (QString for text, see BoxCodec for the other tags),
    // or an invalid QVariant when absent.
    QVariant get(const QString& key) const;
    // Text of the value ("" when absent; non-text values are converted).
    QString getText(const QString& key) const;
    QStringList keys() const;
    int length() const { return int(values_.size()); }

    void put(const QString& key, const QString& value);
    void putAll(const QList<QPair<QString, QString>>& entries);
    void remove(const QString& key);
    void clear();

    // Waits until every write accepted so far is on disk.
    void flush();

Q_SIGNALS:
    // A background write failed; the keys of that write were set back.
    void writeFailed(const QString& error);

private:
    friend class BoxStore;
    Box(QString name, std::unique_ptr<BoxFile> file, BoxWriter* writer);
    void close();
    void enqueue(const QList<QPair<QString, QVariant>>& entries, bool isDelete);

    // A value read from the file stays as its tagged bytes (pointing into
    // buffer_) until first read: opening a big box costs no decoding.
    struct Slot {
        mutable QVariant value;
        mutable QByteArrayView raw;
        quint64 generation = 0;
    };
    const QVariant& valueOf(const Slot& slot) const;
    QString name_;
    QHash<QString, Slot> values_;
    std::shared_ptr<const QByteArray> buffer_;
    quint64 generation_ = 0;
    std::shared_ptr<BoxFile> file_;
    BoxWriter* writer_;
};
