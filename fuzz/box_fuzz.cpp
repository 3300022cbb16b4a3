// Any bytes as a box file, mostly built of well-checksummed frames (so that
// the reader gets past the checksum) with garbage, flipped bits and a torn
// end mixed in. What must hold for every input:
// - a read-only open never changes a byte and agrees with a read-write open;
// - a read-write open either fails and leaves the file alone, or keeps the
//   good frames and moves exactly the cut bytes to the ".cut-" file;
// - every value that an open accepts decodes and prints as JSON;
// - texts left in the file by an open read back the same as when kept in
//   memory;
// - after a repair, an append and a reopen read back cleanly.

#include "storage/box_codec.h"
#include "storage/box_file.h"

#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

QByteArray le32(quint32 v) {
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xff);
    return b;
}

// The input is a recipe: op bytes followed by their payload.
QByteArray buildFile(const uint8_t* data, size_t size) {
    QByteArray file;
    size_t i = 0;
    auto take = [&](size_t n) {
        n = std::min(n, size - i);
        QByteArray out(reinterpret_cast<const char*>(data + i), qsizetype(n));
        i += n;
        return out;
    };
    while (i < size) {
        const uint8_t op = data[i++];
        const size_t n = i < size ? data[i++] : 0;
        if (op < 200) {
            // A frame with a right length and CRC around the given body.
            QByteArray frame = le32(quint32(n + 8)) + take(n);
            frame.replace(0, 4, le32(quint32(frame.size() + 4)));
            file += frame + le32(BoxCodec::crc32(frame.constData(), frame.size()));
        } else if (op < 230) {
            file += take(n); // raw bytes
        } else if (op < 250 && !file.isEmpty()) {
            const qsizetype at = qsizetype((n * 7919u) % quint32(file.size()));
            file[at] = char(file[at] ^ (1 << (op & 7))); // one flipped bit
        } else if (!file.isEmpty()) {
            file.chop(qsizetype(n % quint32(file.size() + 1))); // torn end
        }
    }
    return file;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void check(bool ok) {
    if (!ok) std::abort();
}

void checkValues(const QHash<QString, BoxCodec::StoredValue>& values) {
    for (const auto& v : values) {
        (void)BoxCodec::decodeStored(v);
        if (!v.isText) check(BoxCodec::writeJson(v.bytes, [](QByteArrayView) {}));
    }
}

const QString& workDir() {
    static const QString dir = [] {
        QString d = QStringLiteral("/dev/shm/box-fuzz-%1").arg(::getpid());
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString dir = workDir();
    for (const QString& f : QDir(dir).entryList(QDir::Files))
        QFile::remove(dir + "/" + f);
    const QString path = dir + "/f.ilobox";
    const QByteArray original = buildFile(data, size);
    {
        QFile f(path);
        check(f.open(QIODevice::WriteOnly));
        f.write(original);
    }

    QHash<QString, BoxCodec::StoredValue> ro, rw;
    QString roError, rwError;
    qint64 roEnd = -1;
    {
        auto file = BoxFile::open(dir, "f.ilobox", &ro, &roError, BoxFile::Mode::readOnly);
        if (file) roEnd = file->fileSize();
    }
    check(readFile(path) == original);
    checkValues(ro);
    {
        // Every text over 8 bytes left in the file and read from there.
        QHash<QString, BoxValue> placed;
        QString error;
        auto file = BoxFile::open(dir, "f.ilobox", &placed, 8, &error, BoxFile::Mode::readOnly);
        check(bool(file) == (roEnd >= 0));
        check(placed.size() == ro.size());
        for (auto it = placed.cbegin(); it != placed.cend(); ++it) {
            const BoxCodec::StoredValue& kept = ro[it.key()];
            check(it->isOnDisk() == (kept.isText && kept.bytes.size() > 8));
            if (it->isOnDisk()) check(it->utf8() == kept.bytes);
        }
    }

    auto file = BoxFile::open(dir, "f.ilobox", &rw, &rwError);
    check(bool(file) == (roEnd >= 0));
    if (!file) {
        check(readFile(path) == original);
        return 0;
    }
    check(rw.size() == ro.size());
    for (auto it = rw.cbegin(); it != rw.cend(); ++it)
        check(ro.value(it.key()).bytes == it->bytes);
    check(file->fileSize() == roEnd);
    check(readFile(path) == original.left(roEnd));
    if (roEnd < original.size()) check(readFile(file->cutPath()) == original.mid(roEnd));

    QString error;
    check(file->append({{QStringLiteral("fuzz"), QByteArray("value")}}, &error));
    file.reset();
    QHash<QString, BoxCodec::StoredValue> again;
    auto reopened = BoxFile::open(dir, "f.ilobox", &again, &error);
    check(bool(reopened));
    check(reopened->recoveredBytes() == 0);
    check(again.value(QStringLiteral("fuzz")).bytes == "value");
    return 0;
}
