#pragma once
// The one small interface the portal's storage runs on: a database
// connection that runs parameterised statements. SQLite (one file, the
// default) and PostgreSQL (one database shared by several portal processes)
// implement it; PortalDb holds the statements and transactions, the same for
// both. Values only ever travel as parameters, never in the statement text.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <variant>
#include <vector>

// A statement parameter: text or a whole number.
using SqlValue = std::variant<QString, qint64>;

struct SqlResult {
    bool ok = false;
    bool duplicate = false;  // a UNIQUE constraint refused the row
    QList<QStringList> rows; // what a SELECT or RETURNING gave, as text
    qint64 changed = 0;      // rows an INSERT, UPDATE or DELETE touched
};

class PortalSql {
public:
    virtual ~PortalSql() = default;

    // One statement; $1, $2 … stand for params in order.
    virtual SqlResult run(const char* sql, const std::vector<SqlValue>& params = {}) = 0;
    // Creates the tables when they are missing. Safe when several
    // processes start on one database at once.
    virtual bool createSchema() = 0;
    // Starts a transaction that will write.
    virtual bool begin() = 0;
    // Holds a device's row until the transaction ends, so that processes
    // changing the same device's playlists take turns.
    virtual bool lockDevice(qint64 deviceId) = 0;
    virtual QString lastError() const = 0;

    bool commit() { return run("COMMIT").ok; }
    void rollback() { run("ROLLBACK"); }
};

// The SQLite file at path, created when missing.
std::unique_ptr<PortalSql> openSqlitePortal(const QString& path, QString* error);
// A PostgreSQL database by its libpq address (postgresql://user@host:port/name).
std::unique_ptr<PortalSql> openPostgresPortal(const QString& address, QString* error);
