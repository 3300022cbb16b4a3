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
    // The two halves of initDataStroage, for a selection that may have been
    // overtaken while the box was opening: open (off the UI thread: a big
    // box takes a while to read), then make it the data box.
    QCoro::Task<Box*> openDataBox(const QString& playlistId, QString* error = nullptr);
    void useDataBox(Box* box) { dataHive_ = box; }

    // Every open and close of a box runs on one worker thread, one at a time
    // (the box store is not shared between threads otherwise). The box comes
    // back owned by the UI thread.
    static QCoro::Task<Box*> openBoxOffThread(QString dir, QString name, QString* error = nullptr);
    // Closes a box on that worker; nothing for the data box in use.
    QCoro::Task<void> closeBoxOffThread(Box* box);

    QString getCoreData(const QString& key) const;
    void saveCoreData(const QString& key, const QString& value);
    QString getStringData(const QString& key) const;
    void saveStringData(const QString& key, const QString& value);
    // The same on a given data box (a load writes into the box it started with).
    static QString getStringData(const Box* box, const QString& key);
    static void saveStringData(Box* box, const QString& key, const QString& value);
    // The same text as UTF-8 bytes, shared with the box rather than converted:
    // for lists of many megabytes, which the UI thread must not convert.
    static QByteArray getUtf8Data(const Box* box, const QString& key);
    static void saveUtf8Data(Box* box, const QString& key, const QByteArray& utf8);

    // The kind's watched and favourite list keys; "" for kinds without lists.
    static QString watchedKey(ContentsType kind);
    static QString favoriteKey(ContentsType kind);

    QStringList getLockedCategories(ContentsType kind) const;
    QStringList getWatchedContents(ContentsType kind) const;
    QStringList getFavoriteContents(ContentsType kind) const;
    static QStringList getWatchedContents(const Box* box, ContentsType kind);
    static QStringList getFavoriteContents(const Box* box, ContentsType kind);

    QCoro::Task<void> clearCoreData();

    Box* coreHive() const { return coreHive_; }
    Box* dataHive() const { return dataHive_; }

private:
    Box* coreHive_ = nullptr;
    Box* dataHive_ = nullptr;
};
