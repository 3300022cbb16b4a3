/*
 * Reads and writes persistent texts through two box pointers, one for the core box and one for the
 * data box of the selected playlist. initCoreStorage and initDataStroage (or openDataBox followed
 * by useDataBox) set the pointers; until then reads return empty values and writes do nothing.
 * Data boxes are opened and closed on a single worker thread, while the getters and setters work
 * directly on the calling thread. Lists are stored as one comma-separated text under a key built
 * from the contents kind.
 */
#include "storage_repository.h"

#include "core/app_values.h"
#include "storage/box.h"
#include "storage/box_store.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {
QStringList splitList(const QString& text) {
    // Splitting an empty text would give a list with one empty entry, not an empty list.
    if (text.isEmpty()) return {};
    return text.split(QLatin1Char(','));
}

// The kind's part of the watched and favourite list keys; "" for kinds that
// have no such list.
QString listSuffix(ContentsType kind) {
    // These spellings become part of stored keys. Changing one would leave the lists already saved
    // under the old key unread.
    switch (kind) {
    case ContentsType::movie:
        return QStringLiteral("movies");
    case ContentsType::episod:
        return QStringLiteral("episods");
    case ContentsType::series:
        return QStringLiteral("series");
    case ContentsType::channel:
        return QStringLiteral("channels");
    default:
        return {};
    }
}

QString listKey(const QString& prefix, ContentsType kind) {
    const QString suffix = listSuffix(kind);
    // The movie kind with "watched-" gives "watched-movies". A kind without a suffix gives an
    // empty key, not the bare prefix, so callers can recognise it.
    return suffix.isEmpty() ? QString() : prefix + suffix;
}

// One thread for the box store's opens and closes.
QThreadPool& boxThread() {
    // Created on first use and never deleted, so the pool is still there for jobs queued late in
    // the program's life.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        // With one thread, jobs queue up and run one after another, which keeps two of them from
        // being in the box store at once. The expiry of -1 keeps that thread alive between jobs.
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

struct Opened {
    Box* box = nullptr;
    QString error;
};
} // namespace

// Opens the box directly on the calling thread: there is no co_await, so the work is done by the
// time the call returns.
QCoro::Task<bool> StorageRepository::initCoreStorage(QString* error) {
    Box* box = BoxStore::openBoxIn(localDataPath, QString::fromLatin1(coreBoxName), error);
    if (!box) co_return false;
    coreHive_ = box;
    co_return true;
}

QString StorageRepository::setBoxName(const QString& playlistId) {
    return QStringLiteral("ilo-") + playlistId;
}

// The data box is switched only after a successful open; on failure the previous one stays in use.
// The error pointer is written after a suspension, so its target must live until the task has
// finished.
QCoro::Task<bool> StorageRepository::initDataStroage(const QString& playlistId, QString* error) {
    Box* box = co_await openDataBox(playlistId, error);
    if (!box) co_return false;
    dataHive_ = box;
    co_return true;
}

QCoro::Task<Box*> StorageRepository::openDataBox(const QString& playlistId, QString* error) {
    QString why;
    Box* box = co_await openBoxOffThread(localDataPath, setBoxName(playlistId), &why);
    if (!box && error) *error = why;
    co_return box;
}

QCoro::Task<Box*> StorageRepository::openBoxOffThread(QString dir, QString name, QString* error) {
    // The thread that will own the box: the application's, or the caller's when there is no
    // application object.
    QThread* ui = QCoreApplication::instance() ? QCoreApplication::instance()->thread()
                                               : QThread::currentThread();
    // The job captures copies of the texts and the thread pointer, because it runs on another
    // thread and must not depend on this coroutine's variables.
    QFuture<Opened> job = QtConcurrent::run(&boxThread(), [dir, name, ui] {
        Opened o;
        o.box = BoxStore::openBoxIn(dir, name, &o.error);
        // A box made here belongs to this thread until handed over.
        if (o.box && o.box->thread() == QThread::currentThread()) o.box->moveToThread(ui);
        return o;
    });
    const Opened opened = co_await job;
    if (!opened.box && error) *error = opened.error;
    co_return opened.box;
}

QCoro::Task<void> StorageRepository::closeBoxOffThread(Box* box) {
    // The boxes in use are skipped because closing one would leave dataHive_ or coreHive_ pointing
    // at a closed box. Switch to the new data box first, then close the old one.
    if (!box || box == dataHive_ || box == coreHive_) co_return;
    QFuture<void> job = QtConcurrent::run(&boxThread(), [box] { BoxStore::closeBox(box); });
    co_await job;
}

QString StorageRepository::getCoreData(const QString& key) const {
    return coreHive_ ? coreHive_->getText(key) : QString();
}

void StorageRepository::saveCoreData(const QString& key, const QString& value) {
    if (coreHive_) coreHive_->put(key, value);
}

QString StorageRepository::getStringData(const QString& key) const {
    return dataHive_ ? dataHive_->getText(key) : QString();
}

void StorageRepository::saveStringData(const QString& key, const QString& value) {
    saveStringData(dataHive_, key, value);
}

QString StorageRepository::getStringData(const Box* box, const QString& key) {
    return box ? box->getText(key) : QString();
}

void StorageRepository::saveStringData(Box* box, const QString& key, const QString& value) {
    // Without a box the value is dropped silently, so a caller cannot tell from here whether
    // anything was stored.
    if (box) box->put(key, value);
}

QByteArray StorageRepository::getUtf8Data(const Box* box, const QString& key) {
    return box ? box->getUtf8(key) : QByteArray();
}

void StorageRepository::saveUtf8Data(Box* box, const QString& key, const QByteArray& utf8) {
    if (box) box->putUtf8(key, utf8);
}

QStringList StorageRepository::getLockedCategories(ContentsType kind) const {
    switch (kind) {
    case ContentsType::movie:
    case ContentsType::series:
    case ContentsType::channel:
        return splitList(getStringData(QStringLiteral("locked-channels")));
    default:
        return {};
    }
}

QString StorageRepository::watchedKey(ContentsType kind) {
    return listKey(QStringLiteral("watched-"), kind);
}
QString StorageRepository::favoriteKey(ContentsType kind) {
    return listKey(QStringLiteral("favorite-"), kind);
}

QStringList StorageRepository::getWatchedContents(ContentsType kind) const {
    return getWatchedContents(dataHive_, kind);
}

QStringList StorageRepository::getFavoriteContents(ContentsType kind) const {
    return getFavoriteContents(dataHive_, kind);
}

QStringList StorageRepository::getWatchedContents(const Box* box, ContentsType kind) {
    const QString key = watchedKey(kind);
    // The check keeps kinds without a list from reading whatever is stored under an empty key.
    return key.isEmpty() ? QStringList() : splitList(getStringData(box, key));
}

QStringList StorageRepository::getFavoriteContents(const Box* box, ContentsType kind) {
    const QString key = favoriteKey(kind);
    return key.isEmpty() ? QStringList() : splitList(getStringData(box, key));
}

QCoro::Task<void> StorageRepository::clearCoreData() {
    // Empties the core box but keeps it open, so later reads and writes go on using the same box.
    if (coreHive_) coreHive_->clear();
    co_return;
}
