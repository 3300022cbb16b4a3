// The start-up exchange against our portal: which addresses are tried, what
// is stored, and what happens when the portal cannot be used.

#include "blocs/content/content_bloc.h"
#include "blocs/playlist/play_list_bloc.h"
#include "core/app_values.h"
#include "core/language_text.h"
#include "core/portal_config.h"
#include "core/service_registry.h"
#include "devserver_fixture.h"
#include "test_blocs.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "storage/box.h"
#include "test_env.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(DevFault)

namespace {
const QString kDeadPortal = QStringLiteral("http://127.0.0.1:1/api/");
StorageRepository& storage() { return locator<StorageRepository>(); }
PlaylistRepository& repo() { return locator<PlaylistRepository>(); }
} // namespace

class TestPortalServer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        resetPortalConfig();
        languageCode.clear();
        clearWordTable();
        deviceId = QStringLiteral("WINDOWS-PORTAL-TEST");
    }
    void cleanup() { resetPortalConfig(); }

    void firstStartTriesTheBuiltInAddressesInOrder();
    void rememberedAddressIsTheOnlyOneTried_data();
    void rememberedAddressIsTheOnlyOneTried();
    void portalChosenForTheRunWinsOverTheRememberedOne();
};

// --portal names the portal of this run: an address remembered from a run
// against another portal (the demo's server on another port) is not used.
void TestPortalServer::portalChosenForTheRunWinsOverTheRememberedOne() {
    TestEnv env;
    QTemporaryDir dir;
    auto server = startDevServer(dir.path());
    QVERIFY(server);
    storage().saveCoreData("api-url", kDeadPortal);
    applyPortalOverrides({QStringLiteral("ilo-player"), QStringLiteral("--portal"), server->portalApiUrl()});
    const auto record = QCoro::waitFor(repo().requestDeviceRecord());
    QVERIFY(record);
    QCOMPARE(storage().getCoreData("api-url"), server->portalApiUrl());
    // The remembered address is used again when it is the chosen one.
    QCOMPARE(server->requests().size(), 1);
    QVERIFY(QCoro::waitFor(repo().requestDeviceRecord()));
    QCOMPARE(server->requests().size(), 2);
}

void TestPortalServer::firstStartTriesTheBuiltInAddressesInOrder() {
    TestEnv env;
    QTemporaryDir dir;
    auto good = startDevServer(dir.path());
    QVERIFY(good);
    // The first portal cannot be reached, the second answers with a page that
    // is not JSON (an address the server does not know), the third works.
    const QString broken = good->baseUrl() + QStringLiteral("/elsewhere/");
    good->setFault("/elsewhere/", DevFault::html);
    setPortalBaseUrls({kDeadPortal, broken, good->portalApiUrl()});
    TestBlocs ctx;

    const PortalStart found = QCoro::waitFor(repo().load());
    auto started = ctx.playListBloc()->startWith(found);
    QCOMPARE(storage().getCoreData("api-url"), good->portalApiUrl());
    QCOMPARE(apiBaseUrl, good->portalApiUrl());
    QCOMPARE(good->requests().size(), 2);
    QCOMPARE(good->requests()[0].path, QStringLiteral("/elsewhere/playlist_info"));

    // The device values as the portal gave them, kept for the next start.
    QVERIFY(!deviceKey.isEmpty());
    QVERIFY(QRegularExpression("^([0-9a-fA-F]{2}:){5}[0-9a-fA-F]{2}$").match(macAddress).hasMatch());
    QCOMPARE(storage().getCoreData("device-key"), deviceKey);
    QCOMPARE(storage().getCoreData("mac-address"), macAddress);
    QVERIFY(storage().coreHive()->contains("lock-code"));
    QCOMPARE(languageCode, QStringLiteral("en"));
    QCOMPARE(storage().getCoreData("language-code"), QStringLiteral("en"));
    QVERIFY(getText("live_tv", "<missing>") != QLatin1String("<missing>"));

    // Both demo playlists; the first (the panel) is selected and logs in.
    QTRY_COMPARE_WITH_TIMEOUT(ctx.homeOpened, 1, 10000);
    const auto playlists = ctx.playListBloc()->state().playlists.value_or(QList<PlayListModel>());
    QCOMPARE(playlists.size(), 2);
    QCOMPARE(playlists[0].url, good->demoXtreamPlaylistUrl().section("&type=", 0, 0));
    QCOMPARE(playlists[1].url, good->demoM3uUrl());
    QCOMPARE(ctx.playListBloc()->state().selectedPlaylistId, std::optional(playlists[0].id));
    QCOMPARE(storage().getCoreData("recent-playlist-id"), playlists[0].id);
    QVERIFY(!ctx.playListBloc()->selected().isM3u);
    QCOMPARE(ctx.playListBloc()->selected().serverUrl, good->panelUrl());
    QCOMPARE(ctx.playListBloc()->selected().xtreamUsername, good->demoUser());
    QVERIFY(ctx.toasts.isEmpty());

    // The next start asks the same portal for the same device.
    const auto again = QCoro::waitFor(repo().requestDeviceRecord());
    QVERIFY(again);
    QCOMPARE(QString::fromStdString(std::string(again->at("device_key").as_string())), deviceKey);
    // The catalogue load started by the selection ends before the test does.
    QTRY_COMPARE_WITH_TIMEOUT(ctx.contentBloc()->state().status, ContentProcessStatus::LOADED, 15000);
}

void TestPortalServer::rememberedAddressIsTheOnlyOneTried_data() {
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<DevFault>("fault");
    QTest::addColumn<bool>("stored");
    QTest::newRow("unreachable, nothing stored") << false << DevFault::none << false;
    QTest::newRow("unreachable, stored copies") << false << DevFault::none << true;
    QTest::newRow("HTTP 500") << true << DevFault::http500 << false;
    QTest::newRow("HTML page") << true << DevFault::html << false;
    QTest::newRow("truncated JSON") << true << DevFault::truncatedJson << false;
    QTest::newRow("closed mid-body") << true << DevFault::closeMidBody << false;
}

void TestPortalServer::rememberedAddressIsTheOnlyOneTried() {
    QFETCH(bool, reachable);
    QFETCH(DevFault, fault);
    QFETCH(bool, stored);
    TestEnv env;
    QTemporaryDir dir;
    auto server = startDevServer(dir.path());
    QVERIFY(server);
    server->setFault("/api/playlist_info", fault);
    // The built-in list holds a working portal: it must not be asked.
    setPortalBaseUrls({server->portalApiUrl()});
    storage().saveCoreData("api-url", reachable ? server->portalApiUrl() : kDeadPortal);
    if (stored) {
        storage().saveCoreData("playlists", R"([{"id":"s","playlist_name":"S","url":"http://127.0.0.1:1/s.m3u"}])");
        storage().saveCoreData("device-key", "stored-key");
    }
    TestBlocs ctx;

    const PortalStart found = QCoro::waitFor(repo().load());
    auto started = ctx.playListBloc()->startWith(found);
    QCOMPARE(server->requests().size(), reachable ? 1 : 0);
    QCOMPARE(storage().getCoreData("api-url"), reachable ? server->portalApiUrl() : kDeadPortal);
    if (!stored) {
        QCOMPARE(ctx.toasts, QStringList{"Failed to connect server"});
        // Nothing was started: the list would have published UPDATE at once.
        QCOMPARE(ctx.homeOpened, 0);
        QCOMPARE(ctx.playListBloc()->state().status, PlayListProcessStatus::INIT);
        return;
    }
    QVERIFY(ctx.toasts.isEmpty());
    QCOMPARE(deviceKey, QStringLiteral("stored-key"));
    QTRY_COMPARE_WITH_TIMEOUT(ctx.homeOpened, 1, 10000);
    QCOMPARE(ctx.playListBloc()->state().selectedPlaylistId, std::optional<QString>("s"));
}

QTEST_GUILESS_MAIN(TestPortalServer)
#include "test_portal_server.moc"
