/*
 * Brings the program to the point where its repositories can be used, before there is a window.
 * runCoreStartUp drives the other functions and stops at the first step that reports an error,
 * handing its text to the caller. The steps communicate through the globals localDataPath and
 * appVersion and through the service registry, so their order matters: services are registered
 * before they are looked up, and the data path is set before a box is opened.
 */
#include "start_up.h"

#include "core/app_config.h"
#include "core/app_values.h"
#include "core/service_registry.h"
#include "core/start_marks.h"
#include "repositories/content_repository.h"
#include "repositories/data_encode_repository.h"
#include "repositories/player_repository.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "storage/box_store.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QNetworkAccessManager>

void initRootLogger() { QLoggingCategory::setFilterRules(QStringLiteral("*=false")); }

QCoro::Task<void> setUpServices() {
    auto& r = ServiceRegistry::instance();
    // On a repeated call this check skips the asynchronous initialisation and the second
    // registration of AppConfig.
    if (!r.isRegistered<AppConfig>()) {
        co_await AppConfig::instance().init();
        r.registerSingleton<AppConfig>(&AppConfig::instance());
        // AppConfig lives for the whole process: the registry must not delete it.
    }
    // The lookups sit inside the factory and happen when it runs, not at registration. That is why
    // it can name StorageRepository and DataEncodeRepository, which are registered further down.
    r.registerLazySingleton<UtilRepository>([] {
        return new UtilRepository(new QNetworkAccessManager(), locator<StorageRepository>(),
                                  locator<DataEncodeRepository>());
    });
    r.registerLazySingleton<PlaylistRepository>([] {
        return new PlaylistRepository(new QNetworkAccessManager(), locator<StorageRepository>(),
                                      locator<UtilRepository>(), locator<DataEncodeRepository>());
    });
    r.registerLazySingleton<StorageRepository>([] { return new StorageRepository(); });
    r.registerLazySingleton<PlayerRepository>(
        [] { return new PlayerRepository(locator<UtilRepository>(), locator<StorageRepository>()); });
    r.registerLazySingleton<ContentRepository>([] {
        return new ContentRepository(new QNetworkAccessManager(), locator<StorageRepository>(),
                                     locator<UtilRepository>());
    });
    r.registerLazySingleton<DataEncodeRepository>([] { return new DataEncodeRepository(); });
    co_return;
}

bool initDataDirectory(const QString& appSupportDir, QString* error) {
    // The global is set before the directory exists and keeps this value when mkpath fails, so
    // callers must go by the return value.
    localDataPath = appSupportDir + QStringLiteral("/localData");
    if (!QDir().mkpath(localDataPath)) {
        if (error) *error = QStringLiteral("cannot create the data directory %1").arg(localDataPath);
        return false;
    }
    // It holds provider passwords: owner only.
    QFile::setPermissions(localDataPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

bool loadEnvAsset(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("the environment asset %1 is missing").arg(path);
        return false;
    }
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips comments, lines without "=" and lines with an empty name; eq is 0 for "=x".
        if (eq <= 0 || line.startsWith(QLatin1Char('#'))) continue;
        // " APP_VERSION = 1.2 " gives "1.2", and the last matching line wins. A file without the
        // name still counts as success and leaves appVersion unchanged.
        if (line.left(eq).trimmed() == QLatin1String("APP_VERSION")) appVersion = line.mid(eq + 1).trimmed();
    }
    return true;
}

// Q_INIT_RESOURCE declares a function, so it has to be used outside a namespace. Resources linked
// in from a static library need this explicit call before their paths can be opened.
static void initEnvResource() { Q_INIT_RESOURCE(env); }

bool loadPackagedEnv(QString* error) {
    initEnvResource();
    return loadEnvAsset(QStringLiteral(":/.env"), error);
}

QCoro::Task<QString> runCoreStartUp(const QString& appSupportDir) {
    StartMarks::mark("event-loop");
    initRootLogger();
    co_await setUpServices();
    QString error;
    if (!initDataDirectory(appSupportDir, &error)) co_return error;
    // Needs the path that initDataDirectory has just set, and has to come before the core box is
    // opened.
    BoxStore::init(localDataPath);
    if (!co_await locator<StorageRepository>().initCoreStorage(&error))
        co_return QStringLiteral("cannot open the core box: ") + error;
    if (!loadPackagedEnv(&error)) co_return error;
    StartMarks::mark("core-ready");
    co_return QString();
}
