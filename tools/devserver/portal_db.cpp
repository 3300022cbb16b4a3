/*
 * Keeps devices and their ordered playlists, running the same SQL on whichever PortalSql open
 * chose. Public methods that touch the database take mutex_, since they share one connection and a
 * transaction belongs to that connection. Changes to an existing device's playlists run inside
 * changeDevice, which locks the device's row first, so other processes wait their turn.
 * deviceWhere and insertPlaylist take no lock of their own and rely on the caller's. A new device
 * is created in one transaction together with its two demo entries.
 */
#include "portal_db.h"

#include <QDir>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

namespace {

// Six random bytes as upper-case hex pairs joined by colons, the form the web login converts typed
// addresses to. A first byte of 0x35 becomes 0x37 after the OR and 0x36 after the AND.
QString randomMac() {
    auto* rng = QRandomGenerator::system();
    QStringList parts;
    for (int i = 0; i < 6; ++i) {
        int byte = int(rng->bounded(256));
        if (i == 0) byte = (byte | 0x02) & 0xFE; // locally administered, unicast
        parts << QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return parts.join(QLatin1Char(':'));
}

// The upper bound is exclusive, so keys run from 10000000 to 99999999 and never start with a zero.
QString randomDeviceKey() {
    // Eight digits: easy to read off a TV screen and type into the web page.
    return QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(10000000u, 100000000u));
}

// deviceWhere reads these columns by index, so their order must match it. The trailing space
// separates the condition appended there.
constexpr const char* kDeviceColumns = "SELECT id, app_device_id, mac_address, device_key, parent_pin FROM devices ";

// The indexes follow the SELECT in playlists; change both together.
PortalPlaylist readPlaylist(const QStringList& row) {
    PortalPlaylist p;
    p.id = row.value(0).toLongLong();
    p.name = row.value(1);
    p.url = row.value(2);
    p.type = row.value(3);
    p.username = row.value(4);
    p.password = row.value(5);
    p.demoKind = row.value(6);
    return p;
}

} // namespace

PortalDb::PortalDb(std::unique_ptr<PortalSql> sql) : sql_(std::move(sql)) {}

bool PortalDb::isPostgresAddress(const QString& database) {
    return database.startsWith(QLatin1String("postgresql://")) || database.startsWith(QLatin1String("postgres://"));
}

std::unique_ptr<PortalDb> PortalDb::open(const QString& database, const QString& dataDir, QString* error) {
    std::unique_ptr<PortalSql> sql;
    if (database.isEmpty()) {
        sql = openSqlitePortal(QDir(dataDir).filePath(QStringLiteral("portal.sqlite")), error);
    } else if (isPostgresAddress(database)) {
        sql = openPostgresPortal(database, error);
    } else {
        if (error) *error = QStringLiteral("the database must be a postgresql:// address");
        return nullptr;
    }
    if (!sql) return nullptr;
    return std::make_unique<PortalDb>(std::move(sql));
}

// The && chain fixes the order: the row is locked before change reads anything, and the commit
// runs only if change returned true. A failed commit is rolled back too, so the connection is free
// for the next begin. The caller must already hold mutex_.
template <typename Change> bool PortalDb::changeDevice(qint64 deviceId, Change change) {
    if (!sql_->begin()) return false;
    if (!sql_->lockDevice(deviceId) || !change() || !sql_->commit()) {
        sql_->rollback();
        return false;
    }
    return true;
}

std::optional<PortalDevice> PortalDb::deviceWhere(const char* where, const SqlValue& value) {
    // The condition becomes part of the statement text, so callers pass literals and put the data
    // in value. The joined temporary lives until run returns.
    const SqlResult r = sql_->run((QByteArray(kDeviceColumns) + where).constData(), {value});
    if (!r.ok || r.rows.isEmpty()) return std::nullopt;
    const QStringList& row = r.rows.first();
    return PortalDevice{row.value(0).toLongLong(), row.value(1), row.value(2), row.value(3), row.value(4)};
}

std::optional<PortalDevice> PortalDb::findOrCreateDevice(const QString& appDeviceId) {
    std::lock_guard lock(mutex_);
    // A clash of random MAC or key fails the UNIQUE constraint: draw again.
    // Another process on the same database may have created the device
    // meanwhile: the next round finds it.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (auto d = deviceWhere("WHERE app_device_id = $1", appDeviceId)) return d;
        if (!sql_->begin()) return std::nullopt;
        const SqlResult created =
            sql_->run("INSERT INTO devices(app_device_id, mac_address, device_key) VALUES($1, $2, $3) RETURNING id",
                      {appDeviceId, randomMac(), randomDeviceKey()});
        if (!created.ok || created.rows.isEmpty()) {
            // Needed even before another try: PostgreSQL refuses further statements in a
            // transaction after an error, and the next round calls begin again.
            sql_->rollback();
            if (created.duplicate) continue;
            return std::nullopt;
        }
        const qint64 id = created.rows.first().value(0).toLongLong();
        // The demo entries are stored without an address; demoKind tells playlistObjects which one
        // to fill in. They do not pass through tidyPlaylist, which would refuse the empty address.
        PortalPlaylist panel;
        panel.name = QStringLiteral("Ilo Demo Panel");
        panel.type = QStringLiteral("xc");
        panel.demoKind = QStringLiteral("xc");
        PortalPlaylist m3u;
        m3u.name = QStringLiteral("Ilo Demo M3U");
        m3u.type = QStringLiteral("general");
        m3u.demoKind = QStringLiteral("m3u");
        if (!insertPlaylist(id, 0, panel) || !insertPlaylist(id, 1, m3u) || !sql_->commit()) {
            sql_->rollback();
            return std::nullopt;
        }
        // Read back instead of built from the drawn values, because parent_pin is not part of the
        // INSERT.
        return deviceWhere("WHERE id = $1", id);
    }
    return std::nullopt;
}

std::optional<PortalDevice> PortalDb::deviceByMac(const QString& macAddress) {
    std::lock_guard lock(mutex_);
    return deviceWhere("WHERE mac_address = $1", macAddress);
}

QList<PortalPlaylist> PortalDb::playlists(qint64 deviceId) {
    // replacePlaylists calls this while it holds the mutex, which is why the mutex is recursive.
    std::lock_guard lock(mutex_);
    QList<PortalPlaylist> out;
    const SqlResult r = sql_->run("SELECT id, name, url, type, username, password, demo_kind FROM playlists"
                                  " WHERE device_id = $1 ORDER BY position, id",
                                  {deviceId});
    for (const QStringList& row : r.rows)
        out << readPlaylist(row);
    return out;
}

bool PortalDb::insertPlaylist(qint64 deviceId, int position, const PortalPlaylist& p) {
    return sql_
        ->run("INSERT INTO playlists(device_id, position, name, url, type, username, password, demo_kind)"
              " VALUES($1, $2, $3, $4, $5, $6, $7, $8)",
              {deviceId, qint64(position), p.name, p.url, p.type, p.username, p.password, p.demoKind})
        .ok;
}

// With 5, 6 and 7 stored, the list 7, new, 5 puts 7 at position 0, inserts the new entry at 1,
// puts 5 at 2 and deletes 6.
bool PortalDb::replacePlaylists(qint64 deviceId, const QList<PortalPlaylist>& list) {
    std::lock_guard lock(mutex_);
    if (list.size() > maxPlaylists) return false;
    return changeDevice(deviceId, [&] {
        // Read inside the transaction: another process may have changed the
        // list since this request came in.
        const QList<PortalPlaylist> current = playlists(deviceId);
        QHash<qint64, PortalPlaylist> byId;
        for (const auto& p : current)
            byId.insert(p.id, p);
        QSet<qint64> kept;
        int position = 0;
        for (const auto& p : list) {
            // An id counts once and only if it belongs to this device. A repeated or foreign id
            // falls to the other branch and is stored as a new entry.
            if (p.id > 0 && byId.contains(p.id) && !kept.contains(p.id)) {
                // Only the position is written; name, address and credentials sent for a stored
                // entry are not taken over.
                if (!sql_->run("UPDATE playlists SET position = $1 WHERE id = $2", {qint64(position), p.id}).ok)
                    return false;
                kept.insert(p.id);
            } else {
                PortalPlaylist fresh = p;
                fresh.id = 0;
                // Keeps the demo mark to the seeded records, since a marked entry has its address
                // replaced when answered.
                fresh.demoKind.clear();
                if (!insertPlaylist(deviceId, position, fresh)) return false;
            }
            ++position;
        }
        for (const auto& p : current) {
            if (kept.contains(p.id)) continue;
            if (!sql_->run("DELETE FROM playlists WHERE id = $1", {p.id}).ok) return false;
        }
        return true;
    });
}

bool PortalDb::addPlaylist(qint64 deviceId, const PortalPlaylist& playlist) {
    std::lock_guard lock(mutex_);
    return changeDevice(deviceId, [&] {
        // Counted and placed inside the transaction, so two processes adding
        // at once neither pass the limit nor share a position.
        const SqlResult r = sql_->run(
            "SELECT COUNT(*), COALESCE(MAX(position), -1) + 1 FROM playlists WHERE device_id = $1", {deviceId});
        // Position is the highest plus one, so 0, 1, 4 gives 5 and an empty list gives 0. A full
        // list and a failed query both return false.
        if (!r.ok || r.rows.isEmpty() || r.rows.first().value(0).toLongLong() >= maxPlaylists) return false;
        PortalPlaylist fresh = playlist;
        fresh.demoKind.clear();
        return insertPlaylist(deviceId, r.rows.first().value(1).toInt(), fresh);
    });
}

bool PortalDb::removePlaylists(qint64 deviceId, const QStringList& ids) {
    std::lock_guard lock(mutex_);
    return changeDevice(deviceId, [&] {
        for (const QString& id : ids) {
            bool isNumber = false;
            const qint64 n = id.toLongLong(&isNumber);
            if (!isNumber) continue;
            // The device_id condition stops one device from deleting another's entry. A DELETE
            // that matches no row still counts as ok.
            if (!sql_->run("DELETE FROM playlists WHERE id = $1 AND device_id = $2", {n, deviceId}).ok) return false;
        }
        return true;
    });
}

bool PortalDb::setParentPin(qint64 deviceId, const QString& pin) {
    std::lock_guard lock(mutex_);
    const SqlResult r = sql_->run("UPDATE devices SET parent_pin = $1 WHERE id = $2", {pin, deviceId});
    // A single statement needs no explicit transaction. The row count shows whether the device
    // exists.
    return r.ok && r.changed == 1;
}
