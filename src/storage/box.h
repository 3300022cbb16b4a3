#pragma once
// One open box. See box_store.h.

#include "box_codec.h"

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
    // Values are kept as UTF-8 and converted on each call: read a big value
    // once, or through getUtf8().
    QString getText(const QString& key) const;
    // The text's UTF-8 bytes as kept, without a copy or a conversion.
    QByteArray getUtf8(const QString& key) const;
    QStringList keys() const;
    int length() const { return int(values_.size()); }

    void put(const QString& key, const QString& value);
    // Stores a text given as UTF-8; the bytes are shared, not copied.
    void putUtf8(const QString& key, const QByteArray& utf8);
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
    Box(QString name, std::unique_ptr<BoxFile> file, BoxWriter* writer,
        const QHash<QString, BoxCodec::StoredValue>& values);
    void close();
    void enqueue(const QList<QPair<QString, QByteArray>>& entries, bool isDelete);

    // Each live value once, as stored (UTF-8 for text): no file buffer, no
    // dead frames, no second decoded copy.
    struct Slot {
        BoxCodec::StoredValue value;
        quint64 generation = 0;
    };
    QString name_;
    QHash<QString, Slot> values_;
    quint64 generation_ = 0;
    std::shared_ptr<BoxFile> file_;
    BoxWriter* writer_;
};
