/*
 * Fills in the options the caller left empty, then starts the server; each failure both fails the
 * running test and returns null.
 */
#include "devserver_fixture.h"

#include "portal_database.h"
#include "test_env.h"

#include <QTest>

std::unique_ptr<DevServer> startDevServer(const QString& dataDir, DevServerOptions extra) {
    extra.dataDir = dataDir;
    if (extra.mediaDir.isEmpty()) extra.mediaDir = testMediaDir();
    // A database named by the caller is kept, even when the tests run on PostgreSQL.
    if (extra.database.isEmpty() && portalTestsOnPostgres()) {
        QString why;
        extra.database = portalDatabaseFor(dataDir, &why);
        if (extra.database.isEmpty()) {
            // qFail only records the failure and does not leave the function, hence the explicit
            // return.
            QTest::qFail(qPrintable(QStringLiteral("no PostgreSQL database: ") + why), __FILE__, __LINE__);
            return nullptr;
        }
    }
    auto server = std::make_unique<DevServer>(extra);
    if (!server->start()) {
        const QByteArray why = "dev server did not start: " + server->errorString().toUtf8();
        QTest::qFail(why.constData(), __FILE__, __LINE__);
        return nullptr;
    }
    return server;
}
