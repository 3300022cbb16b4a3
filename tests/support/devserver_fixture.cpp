#include "devserver_fixture.h"

#include "test_env.h"

#include <QTest>

std::unique_ptr<DevServer> startDevServer(const QString& dataDir, DevServerOptions extra) {
    extra.dataDir = dataDir;
    if (extra.mediaDir.isEmpty()) extra.mediaDir = testMediaDir();
    auto server = std::make_unique<DevServer>(extra);
    if (!server->start()) {
        const QByteArray why = "dev server did not start: " + server->errorString().toUtf8();
        QTest::qFail(why.constData(), __FILE__, __LINE__);
        return nullptr;
    }
    return server;
}
