/*
 * Brings services and storage up in a fixed order: the registry is refilled before the core box is
 * opened through it, and the boxes close before the services go.
 */
#include "test_env.h"

#include "core/app_values.h"
#include "core/service_registry.h"
#include "repositories/start_up.h"
#include "repositories/storage_repository.h"
#include "storage/box_store.h"

#include <QCoroTask>
#include <QTest>

TestEnv::TestEnv() {
    ServiceRegistry::instance().reset();
    QCoro::waitFor(setUpServices());
    localDataPath = dir_.path();
    BoxStore::init(localDataPath);
    QString error;
    const bool ok = QCoro::waitFor(locator<StorageRepository>().initCoreStorage(&error));
    // Ends the whole test process, since no test could run without the core box.
    if (!ok) qFatal("TestEnv: %s", qPrintable(error));
}

TestEnv::~TestEnv() {
    BoxStore::closeAll();
    ServiceRegistry::instance().reset();
}

QString testMediaDir() { return QStringLiteral(ILO_MEDIA_DIR); }
QString sourceDir() { return QStringLiteral(ILO_SOURCE_DIR); }
