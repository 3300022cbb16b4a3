/*
 * Turns the state directory named in the environment into one database address per data directory.
 * Two files there steer it: "absent" holds the reason why there is no server, and "url" holds the
 * address up to the database name. The addresses handed out are remembered for this process only.
 */
#include "portal_database.h"

#include <QFile>
#include <QHash>
#include <QProcessEnvironment>
#include <libpq-fe.h>
#include <mutex>
#include <unistd.h>

namespace {
QString stateDir() { return QProcessEnvironment::systemEnvironment().value(QStringLiteral("ILO_TEST_POSTGRES")); }

// A file that cannot be opened reads the same as an empty one.
QString readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}
} // namespace

bool portalTestsOnPostgres() { return !stateDir().isEmpty(); }

QString postgresUnavailable() {
    if (!portalTestsOnPostgres()) return {};
    const QString absent = readFile(stateDir() + QStringLiteral("/absent"));
    if (!absent.isEmpty()) return QStringLiteral("no PostgreSQL for this run: ") + absent;
    if (readFile(stateDir() + QStringLiteral("/url")).isEmpty())
        return QStringLiteral("no PostgreSQL for this run: the postgres-start fixture did not start one");
    return {};
}

QString portalDatabaseFor(const QString& dataDir, QString* why) {
    if (!portalTestsOnPostgres()) return {};
    static std::mutex mutex;
    static QHash<QString, QString> databases;
    static int counter = 0;
    // Held until the database exists, so two threads asking for the same directory cannot create
    // two.
    std::lock_guard lock(mutex);
    if (const auto it = databases.constFind(dataDir); it != databases.constEnd()) return *it;

    const QString base = readFile(stateDir() + QStringLiteral("/url"));
    if (base.isEmpty()) {
        *why = postgresUnavailable();
        return {};
    }
    // A name of our own digits: CREATE DATABASE takes no parameters.
    const QString name = QStringLiteral("ilo_test_%1_%2").arg(qint64(::getpid())).arg(++counter);
    // CREATE DATABASE has to be sent from a connection to some existing database, here "postgres".
    PGconn* conn = PQconnectdb((base + QStringLiteral("postgres")).toUtf8().constData());
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        PGresult* r = PQexec(conn, ("CREATE DATABASE " + name.toUtf8()).constData());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
    }
    // The message belongs to the connection, so it is copied before PQfinish frees it; a failed
    // connection needs PQfinish as well.
    if (!ok) *why = QStringLiteral("cannot create a test database: ") + QString::fromUtf8(PQerrorMessage(conn));
    PQfinish(conn);
    if (!ok) return {};
    const QString address = base + name;
    // Only a success is remembered, so a later call after a failure tries again under the next
    // number.
    databases.insert(dataDir, address);
    return address;
}
