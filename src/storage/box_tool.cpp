#include "box_tool.h"

#include "box_codec.h"
#include "box_file.h"
#include "box_store.h"

#include <algorithm>

bool BoxTool::dump(const QString& dir, const QString& name, std::FILE* out, QString* error, QString* note) {
    QHash<QString, BoxCodec::StoredValue> values;
    auto file = BoxFile::open(dir, BoxStore::fileNameFor(name), &values, error, BoxFile::Mode::readOnly);
    if (!file) return false;
    if (file->recoveredBytes() > 0 && note)
        *note = QStringLiteral("the last %1 bytes of %2 are damaged and were not read (the file is left as it is)")
                    .arg(file->recoveredBytes())
                    .arg(file->path());
    QStringList keys = values.keys();
    std::sort(keys.begin(), keys.end());
    const auto write = [out](QByteArrayView bytes) { std::fwrite(bytes.data(), 1, size_t(bytes.size()), out); };
    QByteArray line;
    for (const QString& key : keys) {
        line = "{\"key\":";
        if (BoxCodec::isIntKey(key))
            line += key.mid(1).toUtf8();
        else
            BoxCodec::appendJsonString(line, key.toUtf8());
        line += ",\"value\":";
        const BoxCodec::StoredValue& v = values[key];
        if (v.isText) {
            BoxCodec::appendJsonString(line, v.bytes);
            write(line);
        } else {
            // Lists and maps are printed as they are read: a frame of twenty
            // million nulls must not become twenty million objects first.
            write(line);
            BoxCodec::writeJson(v.bytes, write);
        }
        // A printed value's memory goes as soon as it is out.
        values[key] = BoxCodec::StoredValue();
        write("}\n");
    }
    std::fflush(out);
    return true;
}

bool BoxTool::put(const QString& dir, const QString& name, const QString& key, const QString& value, QString* error) {
    // The values are not needed, only the file checked and repaired: no text
    // is kept in memory.
    QHash<QString, BoxValue> values;
    auto file = BoxFile::open(dir, BoxStore::fileNameFor(name), &values, 0, error);
    if (!file) return false;
    values.clear();
    return file->append({{key, value.toUtf8()}}, error);
}
