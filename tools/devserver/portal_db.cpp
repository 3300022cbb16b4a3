#include "portal_db.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <sqlite3.h>

namespace {

// Small RAII statement with QString binding.
class Stmt {
public:
    Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
    ~Stmt() { sqlite3_finalize(s_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    bool ok() const { return s_ != nullptr; }
    Stmt& bind(int i, const QString& v) {
        const QByteArray b = v.toUtf8();
        sqlite3_bind_text(s_, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& bind(int i, qint64 v) {
        sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    int step() { return s_ ? sqlite3_step(s_) : SQLITE_ERROR; }
    QString text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(s_, col)) : QString();
    }
    qint64 integer(int col) const { return sqlite3_column_int64(s_, col); }

private:
    sqlite3_stmt* s_ = nullptr;
};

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

QString randomDeviceKey() {
    // Eight digits: easy to read off a TV screen and type into the web page.
    return QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(10000000u, 100000000u));
}

PortalPlaylist readPlaylist(const Stmt& s) {
    PortalPlaylist p;
    p.id = s.integer(0);
    p.name = s.text(1);
    p.url = s.text(2);
    p.type = s.text(3);
    p.username = s.text(4);
    p.password = s.text(5);
    p.demoKind = s.text(6);
    return p;
}

} // namespace

PortalDb::~PortalDb() {
    if (db_) sqlite3_close(db_);
}

bool PortalDb::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool PortalDb::open(const QString& path, QString* error) {
    std::lock_guard lock(mutex_);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        if (error)
            *error = QStringLiteral("cannot open %1: %2")
                         .arg(path, QString::fromUtf8(sqlite3_errmsg(db_)));
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db_, 5000);
    const bool ok =
        exec("PRAGMA journal_mode=WAL") && exec("PRAGMA foreign_keys=ON") &&
        exec("CREATE TABLE IF NOT EXISTS devices ("
             " id INTEGER PRIMARY KEY,"
             " app_device_id TEXT NOT NULL UNIQUE,"
             " mac_address TEXT NOT NULL UNIQUE,"
             " device_key TEXT NOT NULL UNIQUE,"
             " parent_pin TEXT NOT NULL DEFAULT '',"
             " created_at INTEGER NOT NULL DEFAULT (strftime('%s','now')))") &&
        exec("CREATE TABLE IF NOT EXISTS playlists ("
             " id INTEGER PRIMARY KEY AUTOINCREMENT,"
             " device_id INTEGER NOT NULL REFERENCES devices(id) ON DELETE CASCADE,"
             " position INTEGER NOT NULL,"
             " name TEXT NOT NULL, url TEXT NOT NULL, type TEXT NOT NULL,"
             " username TEXT NOT NULL, password TEXT NOT NULL,"
             " demo_kind TEXT NOT NULL DEFAULT '')") &&
        exec("CREATE INDEX IF NOT EXISTS playlists_device ON playlists(device_id, position)");
    if (!ok) {
        if (error)
            *error = QStringLiteral("cannot set up %1: %2")
                         .arg(path, QString::fromUtf8(sqlite3_errmsg(db_)));
        return false;
    }
    return true;
}

std::optional<PortalDevice> PortalDb::deviceWhere(const char* column, const QString& value) {
    const QByteArray sql =
        QByteArray(
            "SELECT id, app_device_id, mac_address, device_key, parent_pin FROM devices WHERE ") +
        column + " = ?1";
    Stmt s(db_, sql.constData());
    s.bind(1, value);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    return PortalDevice{s.integer(0), s.text(1), s.text(2), s.text(3), s.text(4)};
}

std::optional<PortalDevice> PortalDb::findOrCreateDevice(const QString& appDeviceId) {
    std::lock_guard lock(mutex_);
    if (!db_) return std::nullopt;
    // A clash of random MAC or key fails the UNIQUE constraint: draw again.
    // Another process on the same file may have created the device meanwhile.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (auto d = deviceWhere("app_device_id", appDeviceId)) return d;
        if (!exec("BEGIN IMMEDIATE")) return std::nullopt;
        Stmt ins(db_,
                 "INSERT INTO devices(app_device_id, mac_address, device_key) VALUES(?1, ?2, ?3)");
        ins.bind(1, appDeviceId).bind(2, randomMac()).bind(3, randomDeviceKey());
        if (ins.step() != SQLITE_DONE) {
            exec("ROLLBACK");
            continue;
        }
        const qint64 id = sqlite3_last_insert_rowid(db_);
        PortalPlaylist panel;
        panel.name = QStringLiteral("Ilo Demo Panel");
        panel.type = QStringLiteral("xc");
        panel.demoKind = QStringLiteral("xc");
        PortalPlaylist m3u;
        m3u.name = QStringLiteral("Ilo Demo M3U");
        m3u.type = QStringLiteral("general");
        m3u.demoKind = QStringLiteral("m3u");
        if (!insertPlaylist(id, 0, panel) || !insertPlaylist(id, 1, m3u) || !exec("COMMIT")) {
            exec("ROLLBACK");
            return std::nullopt;
        }
        return deviceWhere("id", QString::number(id));
    }
    return std::nullopt;
}

std::optional<PortalDevice> PortalDb::deviceByMac(const QString& macAddress) {
    std::lock_guard lock(mutex_);
    if (!db_) return std::nullopt;
    return deviceWhere("mac_address", macAddress);
}

QList<PortalPlaylist> PortalDb::playlists(qint64 deviceId) {
    std::lock_guard lock(mutex_);
    QList<PortalPlaylist> out;
    if (!db_) return out;
    Stmt s(db_, "SELECT id, name, url, type, username, password, demo_kind FROM playlists"
                " WHERE device_id = ?1 ORDER BY position, id");
    s.bind(1, deviceId);
    while (s.step() == SQLITE_ROW)
        out << readPlaylist(s);
    return out;
}

bool PortalDb::insertPlaylist(qint64 deviceId, int position, const PortalPlaylist& p) {
    Stmt s(
        db_,
        "INSERT INTO playlists(device_id, position, name, url, type, username, password, demo_kind)"
        " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    s.bind(1, deviceId).bind(2, qint64(position)).bind(3, p.name).bind(4, p.url).bind(5, p.type);
    s.bind(6, p.username).bind(7, p.password).bind(8, p.demoKind);
    return s.step() == SQLITE_DONE;
}

bool PortalDb::replacePlaylists(qint64 deviceId, const QList<PortalPlaylist>& list) {
    std::lock_guard lock(mutex_);
    if (!db_ || list.size() > maxPlaylists) return false;
    const QList<PortalPlaylist> current = playlists(deviceId);
    QHash<qint64, PortalPlaylist> byId;
    for (const auto& p : current)
        byId.insert(p.id, p);

    if (!exec("BEGIN IMMEDIATE")) return false;
    bool ok = true;
    QSet<qint64> kept;
    int position = 0;
    for (const auto& p : list) {
        if (p.id > 0 && byId.contains(p.id) && !kept.contains(p.id)) {
            Stmt s(db_, "UPDATE playlists SET position = ?1 WHERE id = ?2");
            s.bind(1, qint64(position)).bind(2, p.id);
            ok = ok && s.step() == SQLITE_DONE;
            kept.insert(p.id);
        } else {
            PortalPlaylist fresh = p;
            fresh.id = 0;
            fresh.demoKind.clear();
            ok = ok && insertPlaylist(deviceId, position, fresh);
        }
        ++position;
    }
    for (const auto& p : current) {
        if (kept.contains(p.id)) continue;
        Stmt s(db_, "DELETE FROM playlists WHERE id = ?1");
        s.bind(1, p.id);
        ok = ok && s.step() == SQLITE_DONE;
    }
    if (!ok || !exec("COMMIT")) {
        exec("ROLLBACK");
        return false;
    }
    return true;
}

bool PortalDb::addPlaylist(qint64 deviceId, const PortalPlaylist& playlist) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    const auto current = playlists(deviceId);
    if (current.size() >= maxPlaylists) return false;
    Stmt s(db_, "SELECT COALESCE(MAX(position), -1) + 1 FROM playlists WHERE device_id = ?1");
    s.bind(1, deviceId);
    if (s.step() != SQLITE_ROW) return false;
    PortalPlaylist fresh = playlist;
    fresh.demoKind.clear();
    return insertPlaylist(deviceId, int(s.integer(0)), fresh);
}

bool PortalDb::removePlaylists(qint64 deviceId, const QStringList& ids) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    if (!exec("BEGIN IMMEDIATE")) return false;
    bool ok = true;
    for (const QString& id : ids) {
        bool isNumber = false;
        const qint64 n = id.toLongLong(&isNumber);
        if (!isNumber) continue;
        Stmt s(db_, "DELETE FROM playlists WHERE id = ?1 AND device_id = ?2");
        s.bind(1, n).bind(2, deviceId);
        ok = ok && s.step() == SQLITE_DONE;
    }
    if (!ok || !exec("COMMIT")) {
        exec("ROLLBACK");
        return false;
    }
    return true;
}

bool PortalDb::setParentPin(qint64 deviceId, const QString& pin) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    Stmt s(db_, "UPDATE devices SET parent_pin = ?1 WHERE id = ?2");
    s.bind(1, pin).bind(2, deviceId);
    return s.step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}
