// The portal's storage in one SQLite file (the default).

#include "portal_sql.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

namespace {

// Owns the connection: the destructor closes it, and run() finalizes its statement on each way out
// so that the close can succeed.
class SqlitePortalSql final : public PortalSql {
public:
    explicit SqlitePortalSql(sqlite3* db) : db_(db) {}
    ~SqlitePortalSql() override { sqlite3_close(db_); }

    SqlResult run(const char* sql, const std::vector<SqlValue>& params = {}) override {
        SqlResult result;
        // SQLite numbers its parameters ?1, ?2 …
        static const QRegularExpression numbered(QStringLiteral("\\$(\\d+)"));
        // SQLite would read $1 as a parameter name and number it by first appearance. Rewritten,
        // "id = $1" becomes "id = ?1" and keeps its number whatever the order in the text.
        const QByteArray text = QString::fromUtf8(sql).replace(numbered, QStringLiteral("?\\1")).toUtf8();
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            return result;
        }
        for (size_t i = 0; i < params.size(); ++i) {
            // Bind indexes start at 1, so params[0] fills ?1.
            const int index = int(i) + 1;
            if (const auto* n = std::get_if<qint64>(&params[i])) {
                sqlite3_bind_int64(s, index, *n);
            } else {
                const QByteArray b = std::get<QString>(params[i]).toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes; b is gone before the first
                // sqlite3_step.
                sqlite3_bind_text(s, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            }
        }
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0, n = sqlite3_column_count(s); c < n; ++c) {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                // A NULL column gives a null pointer and becomes a null QString. The text is
                // fetched before its byte count, as the conversion to UTF-8 can change the length.
                row << (p ? QString::fromUtf8(p, sqlite3_column_bytes(s, c)) : QString());
            }
            result.rows << row;
        }
        // Any other code ends the loop as a failure, and rows read before it stay in the result.
        result.ok = rc == SQLITE_DONE;
        result.duplicate = rc == SQLITE_CONSTRAINT_UNIQUE; // extended codes are on
        // Meaningful only after INSERT, UPDATE or DELETE: a SELECT leaves SQLite's earlier count
        // standing.
        result.changed = result.ok ? sqlite3_changes64(db_) : 0;
        sqlite3_finalize(s);
        return result;
    }

    bool createSchema() override {
        auto exec = [this](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
        // Foreign keys are a per-connection setting, so this runs at every open; ON DELETE CASCADE
        // depends on it.
        return exec("PRAGMA journal_mode=WAL") && exec("PRAGMA foreign_keys=ON") &&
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
    }

    // IMMEDIATE takes the file's write lock at once: a second writer, in
    // this process or another, waits (busy timeout) instead of failing later.
    bool begin() override { return run("BEGIN IMMEDIATE").ok; }
    bool lockDevice(qint64) override { return true; } // the write lock covers the file

    QString lastError() const override { return QString::fromUtf8(sqlite3_errmsg(db_)); }

private:
    sqlite3* db_;
};

} // namespace

std::unique_ptr<PortalSql> openSqlitePortal(const QString& path, QString* error) {
    // SQLite creates a missing file but not its directory.
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed
        // after reading it.
        if (error) *error = QStringLiteral("cannot open %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close(db);
        return nullptr;
    }
    // Without extended codes a step reports plain SQLITE_CONSTRAINT, and run() could not recognise
    // a duplicate.
    sqlite3_extended_result_codes(db, 1);
    // Waits up to 5000 ms for a lock; set before createSchema() so that set-up waits too.
    sqlite3_busy_timeout(db, 5000);
    // From here sql owns db, so the early return below closes it.
    auto sql = std::make_unique<SqlitePortalSql>(db);
    if (!sql->createSchema()) {
        if (error) *error = QStringLiteral("cannot set up %1: %2").arg(path, sql->lastError());
        return nullptr;
    }
    return sql;
}
