#pragma once
// The start-up steps that need no window: logging, the service registry, the
// data directory, the box store, the core box, the .env asset.

#include <QCoroTask>
#include <QString>

// Logging off: no category ever emits.
void initRootLogger();

// Registers the repositories (lazy singletons) and AppConfig; completes when
// AppConfig's asynchronous initialisation is done.
QCoro::Task<void> setUpServices();

// localDataPath = the application support directory + "/localData", created
// with its parents and readable by its owner only. False when it cannot be made.
bool initDataDirectory(const QString& appSupportDir, QString* error);

// Reads APP_VERSION from the packaged .env (":/.env"). False when missing.
bool loadEnvAsset(const QString& path, QString* error);
// The same for the .env built into the program (also before any application object).
bool loadPackagedEnv(QString* error);

// Steps 2 to 8 of start-up in order. Returns "" on success, else the reason
// start-up cannot go on.
QCoro::Task<QString> runCoreStartUp(const QString& appSupportDir);
