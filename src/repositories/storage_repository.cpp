#include "storage_repository.h"

#include "core/app_values.h"
#include "storage/box.h"
#include "storage/box_store.h"

namespace {
QStringList splitList(const QString& text) {
    if (text.isEmpty()) return {};
    return text.split(QLatin1Char(','));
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

QStringList StorageRepository::getWatchedContents(ContentsType kind) const {
    switch (kind) {
    case ContentsType::movie: return splitList(getStringData(QStringLiteral("watched-movies")));
    case ContentsType::episod: return splitList(getStringData(QStringLiteral("watched-episods")));
    case ContentsType::series: return splitList(getStringData(QStringLiteral("watched-series")));
    case ContentsType::channel: return splitList(getStringData(QStringLiteral("watched-channels")));
    default: return {};
    }
}

QStringList StorageRepository::getFavoriteContents(ContentsType kind) const {
    switch (kind) {
    case ContentsType::movie: return splitList(getStringData(QStringLiteral("favorite-movies")));
    case ContentsType::episod: return splitList(getStringData(QStringLiteral("favorite-episods")));
    case ContentsType::series: return splitList(getStringData(QStringLiteral("favorite-series")));
    case ContentsType::channel: return splitList(getStringData(QStringLiteral("favorite-channels")));
    default: return {};
    }
}

QCoro::Task<void> StorageRepository::clearCoreData() {
    if (coreHive_) coreHive_->clear();
    co_return;
}
