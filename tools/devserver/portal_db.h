#pragma once
// The portal's storage: devices and their playlists in one SQLite file.
// Every method is safe to call from several server threads at once.

#include <QList>
#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>

struct sqlite3;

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
    PortalDb() = default;
    ~PortalDb();
    PortalDb(const PortalDb&) = delete;
    PortalDb& operator=(const PortalDb&) = delete;

    bool open(const QString& path, QString* error);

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
    bool exec(const char* sql);
    bool insertPlaylist(qint64 deviceId, int position, const PortalPlaylist& p);
    std::optional<PortalDevice> deviceWhere(const char* column, const QString& value);

    std::recursive_mutex mutex_;
    sqlite3* db_ = nullptr;
};
