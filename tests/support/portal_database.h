#pragma once
// Which database the portal tests run on. By default the dev server keeps
// its SQLite file in the test's data directory; a test run under the
// PostgreSQL fixture (ILO_TEST_POSTGRES = the state directory of
// tests/support/postgres-server) gets a fresh PostgreSQL database per data
// directory instead, so the same tests cover both.

#include <QString>

bool portalTestsOnPostgres();
// Why the PostgreSQL run cannot happen (server not installed, not started);
// "" when it can, or when the tests run on SQLite.
QString postgresUnavailable();
// The database for a server keeping its files in dataDir: "" for SQLite, or
// a PostgreSQL address, the same for the same dataDir (restarts keep their
// data) and a new empty database for a new one. "" and *why on failure.
QString portalDatabaseFor(const QString& dataDir, QString* why);
