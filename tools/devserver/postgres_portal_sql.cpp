// The portal's storage in PostgreSQL, through libpq: several portal
// processes behind a load balancer share one database.

#include "portal_sql.h"

#include "core/address_mask.h"

#include <libpq-fe.h>

namespace {

// Schema set-up of several processes starting together takes turns on this
// advisory lock (CREATE TABLE IF NOT EXISTS is not safe against itself).
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(2029029001)";

class PostgresPortalSql final : public PortalSql {
public:
    explicit PostgresPortalSql(PGconn* conn) : conn_(conn) {}
    ~PostgresPortalSql() override { PQfinish(conn_); }

    SqlResult run(const char* sql, const std::vector<SqlValue>& params = {}) override {
        SqlResult result;
        // A connection lost between transactions is made again; one lost in
        // the middle of a transaction fails it (the caller rolls back).
        if (PQstatus(conn_) == CONNECTION_BAD) PQreset(conn_);
        std::vector<QByteArray> texts;
        texts.reserve(params.size());
        for (const SqlValue& v : params) {
            if (const auto* n = std::get_if<qint64>(&v))
                texts.push_back(QByteArray::number(*n));
            else
                texts.push_back(std::get<QString>(v).toUtf8());
        }
        std::vector<const char*> values;
        for (const QByteArray& t : texts)
            values.push_back(t.constData());
        // Text parameters with the types left to the server, read back as text.
        PGresult* r = PQexecParams(conn_, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(r);
        result.ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (result.ok) {
            for (int row = 0, rows = PQntuples(r); row < rows; ++row) {
                QStringList out;
                for (int c = 0, cols = PQnfields(r); c < cols; ++c)
                    out << QString::fromUtf8(PQgetvalue(r, row, c), PQgetlength(r, row, c));
                result.rows << out;
            }
            result.changed = QByteArray(PQcmdTuples(r)).toLongLong();
        } else {
            const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
            result.duplicate = state && qstrcmp(state, "23505") == 0; // unique_violation
            error_ = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        }
        PQclear(r);
        return result;
    }

    bool createSchema() override {
        const bool ok = run("BEGIN").ok && run(kSchemaLock).ok &&
                        run("CREATE TABLE IF NOT EXISTS devices ("
                            " id BIGSERIAL PRIMARY KEY,"
                            " app_device_id TEXT NOT NULL UNIQUE,"
                            " mac_address TEXT NOT NULL UNIQUE,"
                            " device_key TEXT NOT NULL UNIQUE,"
                            " parent_pin TEXT NOT NULL DEFAULT '',"
                            " created_at BIGINT NOT NULL DEFAULT (extract(epoch FROM now())::bigint))")
                            .ok &&
                        run("CREATE TABLE IF NOT EXISTS playlists ("
                            " id BIGSERIAL PRIMARY KEY,"
                            " device_id BIGINT NOT NULL REFERENCES devices(id) ON DELETE CASCADE,"
                            " position INTEGER NOT NULL,"
                            " name TEXT NOT NULL, url TEXT NOT NULL, type TEXT NOT NULL,"
                            " username TEXT NOT NULL, password TEXT NOT NULL,"
                            " demo_kind TEXT NOT NULL DEFAULT '')")
                            .ok &&
                        run("CREATE INDEX IF NOT EXISTS playlists_device ON playlists(device_id, position)").ok &&
                        commit();
        if (!ok) rollback();
        return ok;
    }

    bool begin() override { return run("BEGIN").ok; }

    bool lockDevice(qint64 deviceId) override {
        return run("SELECT id FROM devices WHERE id = $1 FOR UPDATE", {deviceId}).ok;
    }

    QString lastError() const override {
        return error_.isEmpty() ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed() : error_;
    }

private:
    PGconn* conn_;
    QString error_;
};

} // namespace

std::unique_ptr<PortalSql> openPostgresPortal(const QString& address, QString* error) {
    PGconn* conn = PQconnectdb(address.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        // The address may carry a password: never shown.
        if (error)
            *error = QStringLiteral("cannot connect to %1: %2")
                         .arg(maskPlayAddress(address), QString::fromUtf8(PQerrorMessage(conn)).trimmed());
        PQfinish(conn);
        return nullptr;
    }
    PQsetClientEncoding(conn, "UTF8");
    auto sql = std::make_unique<PostgresPortalSql>(conn);
    // Quiet: "relation already exists, skipping" notices are expected.
    sql->run("SET client_min_messages = warning");
    if (!sql->createSchema()) {
        if (error) *error = QStringLiteral("cannot set up the database: %1").arg(sql->lastError());
        return nullptr;
    }
    return sql;
}
