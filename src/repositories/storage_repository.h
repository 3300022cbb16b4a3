#pragma once
// The player's only access to persistent state: the core box "hive-ilo-box"
// and the data box ("ilo-" + playlist id) of the selected playlist.

#include "records/contents_type.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

class Box;

class StorageRepository {
public:
    static constexpr const char* coreBoxName = "hive-ilo-box";

    StorageRepository() = default;

    // Opens the core box in localDataPath. Returns false (and sets *error)
    // when it cannot be opened.
    QCoro::Task<bool> initCoreStorage(QString* error = nullptr);
    static QString setBoxName(const QString& playlistId);
    // Opens the playlist's data box; the previous one stays open.
    QCoro::Task<bool> initDataStroage(const QString& playlistId, QString* error = nullptr);

    QString getCoreData(const QString& key) const;
    void saveCoreData(const QString& key, const QString& value);
    QString getStringData(const QString& key) const;
    void saveStringData(const QString& key, const QString& value);

    // The kind's watched and favourite list keys; "" for kinds without lists.
    static QString watchedKey(ContentsType kind);
    static QString favoriteKey(ContentsType kind);

    QStringList getLockedCategories(ContentsType kind) const;
    QStringList getWatchedContents(ContentsType kind) const;
    QStringList getFavoriteContents(ContentsType kind) const;

    QCoro::Task<void> clearCoreData();

    Box* coreHive() const { return coreHive_; }
    Box* dataHive() const { return dataHive_; }

private:
    Box* coreHive_ = nullptr;
    Box* dataHive_ = nullptr;
};
