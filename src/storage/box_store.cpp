#include "box_store.h"

#include "box.h"
#include "box_file.h"
#include "box_writer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace {
struct StoreState {
    QString home;
    std::recursive_mutex mutex; // boxes may be opened off the UI thread
    QHash<QString, Box*> open;  // "dir/filename" → box
    std::unique_ptr<BoxWriter> writer;
    bool exitHookSet = false;
};

StoreState& state() {
    static StoreState* s = new StoreState(); // never destroyed: boxes outlive static teardown
    return *s;
}

BoxWriter* writer() {
    StoreState& s = state();
    if (!s.writer) s.writer = std::make_unique<BoxWriter>();
    if (!s.exitHookSet) {
        // Nothing accepted may be lost on a normal exit.
        std::atexit([] { BoxStore::closeAll(); });
        s.exitHookSet = true;
    }
    return s.writer.get();
}

QString openKey(const QString& dir, const QString& name) {
    return QDir::cleanPath(dir) + QLatin1Char('/') + BoxStore::fileNameFor(name);
}

bool plainChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.'; }
} // namespace

void BoxStore::init(const QString& home) {
    state().home = home;
    QDir().mkpath(home);
}

QString BoxStore::home() { return state().home; }

QString BoxStore::fileNameFor(const QString& name) {
    // Lower-case first (names are case-insensitive), then percent-escape every
    // byte that could leave the directory or upset a file system: "/", "\",
    // NUL and control characters, a leading dot. Ordinary ids stay readable.
    const QByteArray utf8 = name.toLower().toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (plainChar(c) && !(i == 0 && c == '.')) {
            out.append(c);
        } else {
            static const char hex[] = "0123456789abcdef";
            out.append('%');
            out.append(hex[(quint8(c) >> 4) & 0xf]);
            out.append(hex[quint8(c) & 0xf]);
        }
    }
    if (out.isEmpty()) out = "%00";
    // File names are at most 255 bytes: long names keep a prefix and a digest.
    if (out.size() > 200) {
        const QByteArray digest = QCryptographicHash::hash(utf8, QCryptographicHash::Sha1).toHex();
        out = out.left(150) + '~' + digest;
    }
    return QString::fromLatin1(out) + QLatin1String(extension);
}

Box* BoxStore::openBox(const QString& name, QString* error) { return openBoxIn(state().home, name, error); }

Box* BoxStore::openBoxIn(const QString& dir, const QString& name, QString* error) {
    StoreState& s = state();
    const QString key = openKey(dir, name);
    {
        std::lock_guard lock(s.mutex);
        if (Box* box = s.open.value(key)) return box;
    }
    // The file is read outside the lock: a big box takes a while.
    QHash<QString, BoxValue> values;
    auto file = BoxFile::open(dir, fileNameFor(name), &values, Box::memoryLimit, error);
    if (!file) return nullptr;
    std::lock_guard lock(s.mutex);
    if (Box* box = s.open.value(key)) return box; // cannot happen: the lock file is ours
    Box* box = new Box(name.toLower(), std::move(file), writer(), values);
    // Opened on a worker thread, the box still belongs to the application's
    // thread, where its failure signals are delivered.
    if (QCoreApplication* app = QCoreApplication::instance()) box->moveToThread(app->thread());
    s.open.insert(key, box);
    return box;
}

bool BoxStore::isBoxOpen(const QString& name) {
    std::lock_guard lock(state().mutex);
    return state().open.contains(openKey(state().home, name));
}

void BoxStore::flushAll() {
    if (state().writer) state().writer->drain();
}

void BoxStore::closeAll() {
    StoreState& s = state();
    std::lock_guard lock(s.mutex);
    const auto boxes = s.open;
    s.open.clear();
    for (Box* box : boxes) {
        box->close();
        delete box;
    }
    s.writer.reset();
}

void BoxStore::closeBox(Box* box) {
    StoreState& s = state();
    std::lock_guard lock(s.mutex);
    for (auto it = s.open.begin(); it != s.open.end(); ++it) {
        if (it.value() == box) {
            s.open.erase(it);
            break;
        }
    }
    box->close();
    delete box;
}
