#include "box.h"

#include "box_codec.h"
#include "box_file.h"
#include "box_writer.h"

#include <QPointer>
#include <cstdio>

Box::Box(QString name, std::unique_ptr<BoxFile> file, BoxWriter* writer,
         const QHash<QString, BoxCodec::StoredValue>& values)
    : name_(std::move(name)), file_(std::move(file)), writer_(writer) {
    values_.reserve(values.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        values_.insert(it.key(), Slot{it.value(), 0});
}

Box::~Box() {
    close();
}

bool Box::contains(const QString& key) const {
    return values_.contains(key);
}

QVariant Box::get(const QString& key) const {
    auto it = values_.constFind(key);
    return it == values_.cend() ? QVariant() : BoxCodec::decodeStored(it->value);
}

QString Box::getText(const QString& key) const {
    auto it = values_.constFind(key);
    if (it == values_.cend()) return QString();
    if (it->value.isText) return QString::fromUtf8(it->value.bytes);
    const QVariant v = BoxCodec::decodeStored(it->value);
    return v.typeId() == QMetaType::Nullptr ? QString() : v.toString();
}

QByteArray Box::getUtf8(const QString& key) const {
    auto it = values_.constFind(key);
    if (it == values_.cend()) return QByteArray();
    return it->value.isText ? it->value.bytes : getText(key).toUtf8();
}

QStringList Box::keys() const {
    return values_.keys();
}

void Box::put(const QString& key, const QString& value) {
    putUtf8(key, value.toUtf8());
}

void Box::putUtf8(const QString& key, const QByteArray& utf8) {
    enqueue({{key, utf8}}, false);
}

void Box::putAll(const QList<QPair<QString, QString>>& entries) {
    QList<QPair<QString, QByteArray>> list;
    for (const auto& [k, v] : entries)
        list.append({k, v.toUtf8()});
    enqueue(list, false);
}

void Box::remove(const QString& key) {
    enqueue({{key, QByteArray()}}, true);
}

void Box::enqueue(const QList<QPair<QString, QByteArray>>& entries, bool isDelete) {
    if (!file_) return;
    const quint64 gen = ++generation_;
    // What a failed write restores: the value each key had before this call.
    QList<QPair<QString, std::optional<Slot>>> previous;
    QList<BoxFile::Entry> frames;
    for (const auto& [key, value] : entries) {
        auto it = values_.find(key);
        previous.append({key, it == values_.end() ? std::nullopt : std::optional<Slot>(*it)});
        if (isDelete) {
            values_.remove(key);
            frames.append({key, std::nullopt});
        } else {
            values_.insert(key, Slot{BoxCodec::StoredValue{value, true}, gen});
            frames.append({key, value});
        }
    }
    QPointer<Box> self(this);
    std::shared_ptr<BoxFile> file = file_;
    writer_->post([file, frames, previous, gen, self] {
        QString error;
        if (file->append(frames, &error)) return;
        std::printf("%s\n", qPrintable(error));
        std::fflush(stdout);
        if (!self) return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, previous, gen, error] {
                if (!self) return;
                for (const auto& [key, slot] : previous) {
                    auto it = self->values_.find(key);
                    // A later write of the key wins over this failed one.
                    if (it != self->values_.end() && it->generation > gen) continue;
                    if (slot)
                        self->values_.insert(key, *slot);
                    else
                        self->values_.remove(key);
                }
                Q_EMIT self->writeFailed(error);
            },
            Qt::QueuedConnection);
    });
}

void Box::clear() {
    if (!file_) return;
    values_.clear();
    ++generation_;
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
