#pragma once
// The portal's storage: devices and their playlists, in the SQLite file of
// the data directory or in a PostgreSQL database shared by several portal
// processes (PortalSql). The statements and transactions are the same for
// both: a device's record and its playlists change together. Every method
// is safe to call from several server threads at once.

#include "portal_sql.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>

struct PortalDevice {
    qint64 id = 0;
    QString appDeviceId, macAddress, deviceKey, parentPin;
};

struct PortalPlaylist {
    qint64 id = 0; // 0 = not stored yet
    QString name, url, type, username, password;
    // "xc" or "m3u" for the two seeded demo playlists, whose addresses are
    // made from the running server's address when answered (ports change).
    QString demoKind;
};

class PortalDb {
public:
    explicit PortalDb(std::unique_ptr<PortalSql> sql);
    PortalDb(const PortalDb&) = delete;
    PortalDb& operator=(const PortalDb&) = delete;

    // database "" = the SQLite file dataDir/portal.sqlite; "postgresql://…"
    // (or "postgres://…") = that PostgreSQL database. Nothing, with *error
    // set, when it cannot be opened.
    static std::unique_ptr<PortalDb> open(const QString& database, const QString& dataDir, QString* error);
    static bool isPostgresAddress(const QString& database);

    // Finds the device or creates it with a fresh MAC-style address, device
    // key and the two demo playlists.
    std::optional<PortalDevice> findOrCreateDevice(const QString& appDeviceId);
    std::optional<PortalDevice> deviceByMac(const QString& macAddress);
    QList<PortalPlaylist> playlists(qint64 deviceId);

    // Replaces the device's list: entries with an id of this device keep
    // their stored record, the others are stored as new. All or nothing.
    bool replacePlaylists(qint64 deviceId, const QList<PortalPlaylist>& list);
    bool addPlaylist(qint64 deviceId, const PortalPlaylist& playlist);
    // Removes the listed ids that belong to the device; unknown ids are
    // ignored (removing twice is not an error).
    bool removePlaylists(qint64 deviceId, const QStringList& ids);
    bool setParentPin(qint64 deviceId, const QString& pin);

    static constexpr int maxPlaylists = 200;

private:
    bool insertPlaylist(qint64 deviceId, int position, const PortalPlaylist& p);
    std::optional<PortalDevice> deviceWhere(const char* sql, const SqlValue& value);
    // Runs change inside a write transaction holding the device's row;
    // commits when it returns true, rolls back otherwise.
    template <typename Change> bool changeDevice(qint64 deviceId, Change change);

    std::recursive_mutex mutex_;
    std::unique_ptr<PortalSql> sql_;
};
