#pragma once
// One open box. See box_store.h.

#include "box_codec.h"
#include "box_value.h"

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
    // Texts longer than this are kept in the file, not in memory, once they
    // are there: the cached catalogue lists (megabytes each) are read once
    // per load, while the viewing lists and settings (a few kB) are read
    // all the time. At this size one read costs far less than what is done
    // with the text afterwards.
    static constexpr qsizetype memoryLimit = 64 * 1024;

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
    // The text's UTF-8 bytes as kept, without a conversion. A big text is
    // read from the file here: keep such reads off the UI thread.
    QByteArray getUtf8(const QString& key) const;
    // The value as the box holds it, without reading anything: it can be
    // read later, on any thread, even after the box is closed.
    BoxValue value(const QString& key) const;
    QStringList keys() const;
    int length() const;

    // Every getter and writer may be called from any thread.
    void put(const QString& key, const QString& value);
    // Stores a text given as UTF-8; the bytes are shared, not copied (a big
    // text only until it is in the file).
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
    struct Table;
    Box(QString name, std::unique_ptr<BoxFile> file, BoxWriter* writer, const QHash<QString, BoxValue>& values);
    void close();
    void enqueue(const QList<QPair<QString, QByteArray>>& entries, bool isDelete);

    QString name_;
    // Each live value once: small ones as stored (UTF-8 for text), big ones
    // as places in the file; no file buffer, no dead frames, no second copy.
    // Shared with the writer thread, which points slots at the file.
    std::shared_ptr<Table> table_;
    std::shared_ptr<BoxFile> file_;
    BoxWriter* writer_;
};
