#include "box.h"

#include "box_codec.h"
#include "box_file.h"
#include "box_writer.h"

#include <QPointer>
#include <cstdio>
#include <mutex>
#include <optional>

struct Box::Table {
    struct Slot {
        BoxValue value;
        quint64 generation = 0; // of the write that set it
    };
    std::mutex mutex;
    QHash<QString, Slot> slots;
    quint64 generation = 0; // of the last write accepted
    quint64 cleared = 0;    // generation of the last clear

    // Once a write is in the file, its big texts are read from there: the
    // caller's bytes go as soon as the caller drops them. After the file was
    // replaced, every slot in the file follows its frame to the new file.
    void placeWritten(const BoxFile& file, const QList<BoxFile::Entry>& frames, quint64 gen, bool moved) {
        std::lock_guard lock(mutex);
        for (const BoxFile::Entry& e : frames) {
            if (!e.utf8 || e.utf8->size() <= memoryLimit) continue;
            auto it = slots.find(e.key);
            if (it == slots.end() || it->generation != gen || it->value.isOnDisk()) continue;
            BoxPlace place = file.place(e.key);
            if (place.isSet()) it->value = BoxValue(e.key, std::move(place));
        }
        if (moved) repoint(file);
    }

    void repoint(const BoxFile& file) {
        for (auto it = slots.begin(); it != slots.end(); ++it) {
            if (!it->value.isOnDisk()) continue;
            BoxPlace place = file.place(it.key());
            if (place.isSet()) it->value = BoxValue(it.key(), std::move(place));
        }
    }

    // A failed write: each key goes back to what it held before, unless a
    // later write or a clear has changed it since.
    void restore(const BoxFile& file, const QList<QPair<QString, std::optional<Slot>>>& previous, quint64 gen) {
        std::lock_guard lock(mutex);
        if (cleared > gen) return;
        for (const auto& [key, slot] : previous) {
            auto it = slots.find(key);
            if (it != slots.end() && it->generation > gen) continue;
            if (!slot) {
                slots.remove(key);
                continue;
            }
            Slot back = *slot;
            // Its frame may have moved to a new file since the write was accepted.
            if (back.value.isOnDisk())
                if (BoxPlace place = file.place(key); place.isSet()) back.value = BoxValue(key, std::move(place));
            slots.insert(key, back);
        }
    }
};

Box::Box(QString name, std::unique_ptr<BoxFile> file, BoxWriter* writer, const QHash<QString, BoxValue>& values)
    : name_(std::move(name)), table_(std::make_shared<Table>()), file_(std::move(file)), writer_(writer) {
    table_->slots.reserve(values.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        table_->slots.insert(it.key(), Table::Slot{it.value(), 0});
}

Box::~Box() { close(); }

bool Box::contains(const QString& key) const {
    std::lock_guard lock(table_->mutex);
    return table_->slots.contains(key);
}

BoxValue Box::value(const QString& key) const {
    std::lock_guard lock(table_->mutex);
    auto it = table_->slots.constFind(key);
    return it == table_->slots.cend() ? BoxValue() : it->value;
}

// The getters copy the slot under the lock and read outside it: a read from
// the file never holds up a writer, and the copy keeps its file open.
QVariant Box::get(const QString& key) const { return value(key).variant(); }

QString Box::getText(const QString& key) const { return value(key).text(); }

QByteArray Box::getUtf8(const QString& key) const { return value(key).utf8(); }

QStringList Box::keys() const {
    std::lock_guard lock(table_->mutex);
    return table_->slots.keys();
}

int Box::length() const {
    std::lock_guard lock(table_->mutex);
    return int(table_->slots.size());
}

void Box::put(const QString& key, const QString& value) { putUtf8(key, value.toUtf8()); }

void Box::putUtf8(const QString& key, const QByteArray& utf8) { enqueue({{key, utf8}}, false); }

void Box::putAll(const QList<QPair<QString, QString>>& entries) {
    QList<QPair<QString, QByteArray>> list;
    for (const auto& [k, v] : entries)
        list.append({k, v.toUtf8()});
    enqueue(list, false);
}

void Box::remove(const QString& key) { enqueue({{key, QByteArray()}}, true); }

void Box::enqueue(const QList<QPair<QString, QByteArray>>& entries, bool isDelete) {
    if (!file_) return;
    std::shared_ptr<Table> table = table_;
    using Slot = Table::Slot;
    // What a failed write restores: the value each key had before this call.
    QList<QPair<QString, std::optional<Slot>>> previous;
    QList<BoxFile::Entry> frames;
    quint64 gen = 0;
    {
        std::lock_guard lock(table->mutex);
        gen = ++table->generation;
        for (const auto& [key, value] : entries) {
            auto it = table->slots.find(key);
            previous.append({key, it == table->slots.end() ? std::nullopt : std::optional<Slot>(*it)});
            if (isDelete) {
                table->slots.remove(key);
                frames.append({key, std::nullopt});
            } else {
                table->slots.insert(key, Slot{BoxValue(BoxCodec::StoredValue{value, true}), gen});
                frames.append({key, value});
            }
        }
    }
    QPointer<Box> self(this);
    std::shared_ptr<BoxFile> file = file_;
    writer_->post([file, table, frames, previous, gen, self] {
        QString error;
        const quint64 layout = file->layout();
        if (file->append(frames, &error)) {
            table->placeWritten(*file, frames, gen, file->layout() != layout);
            return;
        }
        table->restore(*file, previous, gen);
        std::printf("%s\n", qPrintable(error));
        std::fflush(stdout);
        if (!self) return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, error] {
                if (self) Q_EMIT self->writeFailed(error);
            },
            Qt::QueuedConnection);
    });
}

void Box::clear() {
    if (!file_) return;
    std::shared_ptr<Table> table = table_;
    {
        std::lock_guard lock(table->mutex);
        table->slots.clear();
        table->cleared = ++table->generation;
    }
    std::shared_ptr<BoxFile> file = file_;
    writer_->post([file] {
        QString error;
        if (!file->clear(&error)) std::printf("%s\n", qPrintable(error));
    });
}

void Box::flush() {
    if (writer_) writer_->drain();
}

void Box::close() {
    if (!file_) return;
    std::shared_ptr<BoxFile> file = std::move(file_);
    writer_->post([file] { file->close(); });
    writer_->drain();
}
