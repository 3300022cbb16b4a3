// The start-up steps that need no window, and the service registry.

#include "core/app_config.h"
#include "core/app_values.h"
#include "core/service_registry.h"
#include "repositories/playlist_repository.h"
#include "repositories/start_up.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "storage/box.h"
#include "storage/box_file.h"
#include "storage/box_store.h"

#include <QCoroTask>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Counts constructions through the registry.
struct Counted {
    // The counters belong to the process and cleanup() does not reset them. The exact counts of 1
    // hold because a single test builds these types; another test using them would need to compare
    // differences.
    static inline int made = 0;
    Counted() { ++made; }
};
struct NeedsCounted {
    static inline int made = 0;
    Counted& dep;
    // Asks the registry for its dependency while the registry is still building this object, so
    // creation has to work when it is nested.
    NeedsCounted() : dep(locator<Counted>()) { ++made; }
};
} // namespace

// Services, open boxes, and values such as localDataPath and appVersion are shared by the whole
// process. Each test therefore sets up what it needs, and cleanup() takes the services and boxes
// down again.
class TestStartUp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each test and each data row, so no box in a deleted temporary
    // directory and no service built on it reaches the next one.
    void cleanup() {
        BoxStore::closeAll();
        ServiceRegistry::instance().reset();
    }

    void lazySingletonsAreBuiltOnceInAnyOrder() {
        auto& r = ServiceRegistry::instance();
        // Registered before the type it depends on, which works because the factory runs at the
        // first request and not at registration.
        r.registerLazySingleton<NeedsCounted>([] { return new NeedsCounted(); });
        r.registerLazySingleton<Counted>([] { return new Counted(); });
        QVERIFY(!r.isCreated<Counted>());
        // One request builds both: NeedsCounted's constructor fetches Counted. The later requests
        // must return the same objects, so both counts stay at 1.
        NeedsCounted& a = locator<NeedsCounted>();
        QCOMPARE(Counted::made, 1);
        QCOMPARE(NeedsCounted::made, 1);
        QCOMPARE(&locator<NeedsCounted>(), &a);
        QCOMPARE(&locator<Counted>(), &a.dep);
        QCOMPARE(Counted::made, 1);
    }

    void repositoriesResolveTheirDependencies() {
        QCoro::waitFor(setUpServices());
        auto& r = ServiceRegistry::instance();
        // AppConfig is already built when the setup finishes, while the repositories wait for
        // their first use. Requesting the playlist repository then brings the other two into
        // being.
        QVERIFY(r.isCreated<AppConfig>());
        QVERIFY(!r.isCreated<UtilRepository>());
        PlaylistRepository& p = locator<PlaylistRepository>(); // before UtilRepository
        QVERIFY(r.isCreated<UtilRepository>());
        QVERIFY(r.isCreated<StorageRepository>());
        QCOMPARE(&locator<PlaylistRepository>(), &p);
        QCOMPARE(&AppConfig::instance(), &AppConfig::instance());
        QCOMPARE(&r.get<AppConfig>(), &AppConfig::instance());
    }

    void firstStartCreatesThePrivateDataDirectory() {
        QTemporaryDir dir;
        // None of the directories under the temporary one exist yet, so start-up has to create the
        // parents as well.
        const QString support = dir.path() + "/a/b/support";
        const QString error = QCoro::waitFor(runCoreStartUp(support));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(localDataPath, support + "/localData");
        QFileInfo info(localDataPath);
        QVERIFY(info.isDir());
        // Keeps just the bits for reading by the group and for reading or writing by others; none
        // of them may be set.
        QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
        // The new core box has no entries, but its file must already be on disk.
        QCOMPARE(locator<StorageRepository>().coreHive()->length(), 0);
        QVERIFY(QFile::exists(localDataPath + "/hive-ilo-box.ilobox"));
        QCOMPARE(appVersion, QStringLiteral("1.0.0")); // from the packaged .env
    }

    void startUpStopsWhenTheCoreBoxIsLocked() {
        QTemporaryDir dir;
        // Another holder of the core box (a second running player).
        QHash<QString, QVariant> values;
        QString err;
        // Opens the same file that start-up uses under this directory. held stays in scope to the
        // end of the test, so the box is still taken when start-up tries it and has to report an
        // error.
        auto held = BoxFile::open(dir.path() + "/localData", "hive-ilo-box.ilobox", &values, &err);
        QVERIFY(held);
        const QString error = QCoro::waitFor(runCoreStartUp(dir.path()));
        QVERIFY(error.contains("core box"));
    }

    // A file without the version key still loads, leaving the version empty. With CRLF line ends
    // the carriage return must not become part of the value.
    void envAsset_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("version");
        QTest::newRow("plain") << QByteArray("APP_VERSION=2.3.4\n") << true << "2.3.4";
        QTest::newRow("other keys and CRLF") << QByteArray("A=1\r\nAPP_VERSION=5.0.0-beta\r\n") << true << "5.0.0-beta";
        QTest::newRow("no version") << QByteArray("A=1\n") << true << "";
    }
    void envAsset() {
        QFETCH(QByteArray, content);
        QFETCH(bool, ok);
        QFETCH(QString, version);
        QTemporaryDir dir;
        QFile f(dir.path() + "/.env");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closing writes the buffered content to disk before the file is read again by name.
        f.close();
        // The version is shared by the process, so a value left by an earlier row would otherwise
        // show up in the row that expects none.
        appVersion.clear();
        QString error;
        QCOMPARE(loadEnvAsset(f.fileName(), &error), ok);
        QCOMPARE(appVersion, version);
        // A file that cannot be opened is a failure, unlike a missing key, and the message has to
        // contain its name.
        QVERIFY(!loadEnvAsset(dir.path() + "/missing", &error));
        QVERIFY(error.contains("missing"));
    }

    // Braces are removed wherever they stand, not just at the ends: "{ab{c}d}" gives "abcd". The
    // prefix is the same for each kind of machine id, and an empty id leaves the prefix alone.
    void deviceIdFromMachineId_data() {
        QTest::addColumn<QString>("machineId");
        QTest::addColumn<QString>("deviceId");
        QTest::newRow("braced guid") << "{6F9619FF-8B86-D011}" << "WINDOWS-6F9619FF-8B86-D011";
        QTest::newRow("braces inside") << "{ab{c}d}" << "WINDOWS-abcd";
        QTest::newRow("linux machine id") << "0123456789abcdef" << "WINDOWS-0123456789abcdef";
        QTest::newRow("none") << "" << "WINDOWS-";
    }
    void deviceIdFromMachineId() {
        QFETCH(QString, machineId);
        QFETCH(QString, deviceId);
        QCOMPARE(UtilRepository::deviceIdFromMachineId(machineId), deviceId);
    }

    void storedDeviceIdIsKept() {
        QTemporaryDir dir;
        QVERIFY(QCoro::waitFor(runCoreStartUp(dir.path())).isEmpty());
        auto& storage = locator<StorageRepository>();
        // Saved before the id is requested, so getDeviceId() has to take both values from storage
        // and not make new ones.
        storage.saveCoreData("windows-device-id", "WINDOWS-stored");
        storage.saveCoreData("mac-address", "00:11:22:33:44:55");
        QVERIFY(QCoro::waitFor(locator<UtilRepository>().getDeviceId()));
        QCOMPARE(::deviceId, QStringLiteral("WINDOWS-stored"));
        QCOMPARE(macAddress, QStringLiteral("00:11:22:33:44:55"));
        // An empty stored id counts as none: the id is then built from the machine identifier and
        // written back, so the next request finds it stored.
        storage.saveCoreData("windows-device-id", "");
        QVERIFY(QCoro::waitFor(locator<UtilRepository>().getDeviceId()));
        QCOMPARE(::deviceId, UtilRepository::deviceIdFromMachineId(UtilRepository::machineIdentifier()));
        QCOMPARE(storage.getCoreData("windows-device-id"), ::deviceId);
    }
};

QTEST_GUILESS_MAIN(TestStartUp)
#include "test_start_up.moc"
