#include "storage_repository.h"

#include "core/app_values.h"
#include "storage/box.h"
#include "storage/box_store.h"

namespace {
QStringList splitList(const QString& text) {
    if (text.isEmpty()) return {};
    return text.split(QLatin1Char(','));
}

// The kind's part of the watched and favourite list keys; "" for kinds that
// have no such list.
QString listSuffix(ContentsType kind) {
    switch (kind) {
    case ContentsType::movie: return QStringLiteral("movies");
    case ContentsType::episod: return QStringLiteral("episods");
    case ContentsType::series: return QStringLiteral("series");
    case ContentsType::channel: return QStringLiteral("channels");
    default: return {};
    }
}

QString listKey(const QString& prefix, ContentsType kind) {
    const QString suffix = listSuffix(kind);
    return suffix.isEmpty() ? QString() : prefix + suffix;
}
} // namespace

QCoro::Task<bool> StorageRepository::initCoreStorage(QString* error) {
    Box* box = BoxStore::openBoxIn(localDataPath, QString::fromLatin1(coreBoxName), error);
    if (!box) co_return false;
    coreHive_ = box;
    co_return true;
}

QString StorageRepository::setBoxName(const QString& playlistId) { return QStringLiteral("ilo-") + playlistId; }

QCoro::Task<bool> StorageRepository::initDataStroage(const QString& playlistId, QString* error) {
    Box* box = BoxStore::openBoxIn(localDataPath, setBoxName(playlistId), error);
    if (!box) co_return false;
    dataHive_ = box;
    co_return true;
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
    if (dataHive_) dataHive_->put(key, value);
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

QString StorageRepository::watchedKey(ContentsType kind) { return listKey(QStringLiteral("watched-"), kind); }
QString StorageRepository::favoriteKey(ContentsType kind) { return listKey(QStringLiteral("favorite-"), kind); }

QStringList StorageRepository::getWatchedContents(ContentsType kind) const {
    const QString key = watchedKey(kind);
    return key.isEmpty() ? QStringList() : splitList(getStringData(key));
}

QStringList StorageRepository::getFavoriteContents(ContentsType kind) const {
    const QString key = favoriteKey(kind);
    return key.isEmpty() ? QStringList() : splitList(getStringData(key));
}

QCoro::Task<void> StorageRepository::clearCoreData() {
    if (coreHive_) coreHive_->clear();
    co_return;
}
