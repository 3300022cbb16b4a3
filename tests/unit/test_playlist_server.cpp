// Selection, Xtream login, adding and deleting playlists against the dev
// server (our portal and demo panel).

#include "blocs/content/content_bloc.h"
#include "blocs/playlist/play_list_bloc.h"
#include "core/app_values.h"
#include "core/service_registry.h"
#include "devserver_fixture.h"
#include "test_blocs.h"
#include "repositories/data_encode_repository.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "storage/box.h"
#include "test_env.h"

#include <QTemporaryDir>
#include <QTest>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace json = boost::json;

namespace {
// The repository is looked up on every call instead of being kept, so the helper follows whatever
// instance is registered at that moment.
StorageRepository& storage() { return locator<StorageRepository>(); }
PlaylistRepository& repo() { return locator<PlaylistRepository>(); }

// The state holds an optional list. An absent list comes back as an empty one, so callers can take
// the size at once but cannot tell the two apart.
QList<PlayListModel> listOf(TestBlocs& ctx) {
    return ctx.playListBloc()->state().playlists.value_or(QList<PlayListModel>());
}
// Keeps the order of the list, so comparing two results checks the order as well as the members.
QStringList idsOf(const QList<PlayListModel>& list) {
    QStringList out;
    for (const auto& p : list) out << p.id;
    return out;
}

// Publishes a list and waits until the state machine holds it.
void setList(TestBlocs& ctx, const QList<PlayListModel>& list) {
    ctx.playListBloc()->updatePlayList(list);
    // The wait runs the event loop, which the change needs to be processed. If it times out, the
    // macro returns from this helper and not from the calling test, which goes on with the failure
    // recorded.
    QTRY_COMPARE(ctx.playListBloc()->state().status, PlayListProcessStatus::UPDATED);
}

// The device registered on the server, as the start-up leaves it.
QList<PlayListModel> registerDevice(DevServer& server) {
    // The device id and the portal address have to be in place first, because the request below
    // takes no arguments and works from this shared state.
    deviceId = QStringLiteral("WINDOWS-PLAYLIST-TEST");
    storage().saveCoreData("api-url", server.portalApiUrl());
    const auto record = QCoro::waitFor(repo().requestDeviceRecord());
    // A failed registration shows up as an empty list, not as an error of its own.
    if (!record) return {};
    // This global identifies the device in later requests. addFailures overwrites it to become a
    // device the portal does not know.
    macAddress = QString::fromStdString(std::string(record->at("mac_address").as_string()));
    QList<PlayListModel> list;
    // fromJson gives no value for an entry it refuses. Such entries are left out and the others
    // keep the server's order.
    for (const auto& item : record->at("urls").as_array())
        if (auto m = PlayListModel::fromJson(item.as_object())) list << *m;
    return list;
}

// Waits for the catalogue load started by a selection, so that nothing is
// left running when the test ends.
void waitForCatalogue(TestBlocs& ctx) {
    // Any status but LOADING ends the wait, INIT included, so this says something only after a
    // load has been started.
    QTRY_VERIFY_WITH_TIMEOUT(ctx.contentBloc()->state().status != ContentProcessStatus::LOADING, 10000);
}
} // namespace

// Each test builds its environment, a temporary directory and a dev server, and most add the state
// machines last. Locals are destroyed in reverse order, so the state machines go while the server
// and the storage they use still exist.
class TestPlaylistServer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void login_data();
    void login();
    void selectTakesTheRememberedOrTheFirst_data();
    void selectTakesTheRememberedOrTheFirst();
    void addSendsTheListAndTakesTheAnswer();
    void addFailures_data();
    void addFailures();
    void deleteMovesTheSelection_data();
    void deleteMovesTheSelection();
};

// "ok" stands for a successful Xtream login. A login that fails is not an error for the caller:
// the address is then read as M3U, which is why the test compares isM3u with the negated column.
void TestPlaylistServer::login_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("expired");
    QTest::addColumn<bool>("fault");
    QTest::addColumn<bool>("ok");
    QTest::newRow("demo panel") << "xtream" << false << false << true;
    QTest::newRow("ended account") << "xtream" << true << false << false;
    QTest::newRow("panel answers 500") << "xtream" << false << true << false;
    QTest::newRow("plain m3u address") << "m3u" << false << false << false;
    QTest::newRow("playlist form, no password") << "playlist" << false << false << false;
}

void TestPlaylistServer::login() {
    QFETCH(QString, kind);
    QFETCH(bool, expired);
    QFETCH(bool, fault);
    QFETCH(bool, ok);
    TestEnv env;
    QTemporaryDir dir;
    DevServerOptions options;
    options.expired = expired;
    auto server = startDevServer(dir.path(), options);
    QVERIFY(server);
    // The server is already running here. The fault has to be set before the login below, which is
    // the request meant to hit it.
    if (fault) server->setFault("/player_api.php", DevFault::http500);
    const QString address = kind == "xtream" ? server->demoXtreamPlaylistUrl()
                            : kind == "m3u"  ? server->demoM3uUrl()
                                             : server->baseUrl() + "/playlist/" + server->demoUser();
    // The offset of the previous selection, kept when the login reads none.
    const SelectedPlaylist values = QCoro::waitFor(repo().checkIsXtreme(address, 99999));
    QCOMPARE(values.isM3u, !ok);
    // The test is on the kind of address, not on "ok": the ended account and the 500 answer must
    // still yield the server, user and password, because these come from the address itself.
    if (kind == "xtream") {
        QCOMPARE(values.serverUrl, server->panelUrl());
        QCOMPARE(values.xtreamUsername, server->demoUser());
        QCOMPARE(values.xtreamPassword, server->demoPassword());
        QCOMPARE(values.xtreamApiUrl, server->panelUrl() + "/player_api.php?username=" + server->demoUser() +
                                          "&password=" + server->demoPassword());
    }
    if (kind == "m3u") QCOMPARE(values.xtreamApiUrl, server->demoM3uUrl() + "/player_api.php?username=&password=");
    // The panel's clock is this machine's: the offset is about nothing.
    if (ok) QVERIFY(qAbs(values.serverTimeOffset) < 120);
    // 99999 lies far outside the 120 seconds allowed above, so a kept offset cannot be mistaken
    // for one read from the panel.
    if (kind == "m3u") QCOMPARE(values.serverTimeOffset, 99999);
    const auto seen = server->requests();
    QVERIFY(!seen.isEmpty());
    // Holds for the plain M3U row too: the kind of playlist is found by trying the login, not by
    // looking at the address.
    QCOMPARE(seen.last().path.endsWith("/player_api.php"), true);
}

void TestPlaylistServer::selectTakesTheRememberedOrTheFirst_data() {
    QTest::addColumn<QString>("recent");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<int>("expected"); // index into [m3u, panel]
    QTest::newRow("remembered playlist gone: the first") << "gone" << "" << 0;
    QTest::newRow("remembered playlist") << "p" << "" << 1;
    // The remembered id is "m", yet "p" is expected: an id passed in goes before the stored one.
    QTest::newRow("asked for by id") << "m" << "p" << 1;
    QTest::newRow("unknown id: the first") << "" << "nope" << 0;
}

void TestPlaylistServer::selectTakesTheRememberedOrTheFirst() {
    QFETCH(QString, recent);
    QFETCH(QString, asked);
    QFETCH(int, expected);
    TestEnv env;
    QTemporaryDir dir;
    auto server = startDevServer(dir.path());
    QVERIFY(server);
    TestBlocs ctx;
    PlayListModel m3u{"m", server->demoM3uUrl(), "M3U", "", "", "general"};
    // The changed output parameter gives the two playlists different stream formats, so the check
    // below can tell which address the format was taken from.
    PlayListModel panel{"p", server->demoXtreamPlaylistUrl().replace("output=ts", "output=m3u8"), "Panel", "", "", ""};
    setList(ctx, {m3u, panel});
    storage().saveCoreData("recent-playlist-id", recent);

    // The second argument switches navigation off; the checks on the status and on homeOpened
    // further down depend on it.
    QVERIFY(QCoro::waitFor(ctx.playListBloc()->select(asked, false)));
    const PlayListModel& chosen = expected == 0 ? m3u : panel;
    // The choice is written back, so a stale id such as "gone" is replaced by "m".
    QCOMPARE(storage().getCoreData("recent-playlist-id"), chosen.id);
    QCOMPARE(storage().dataHive()->name(), "ilo-" + chosen.id);
    QCOMPARE(ctx.playListBloc()->selected().isM3u, expected == 0);
    QCOMPARE(ctx.playListBloc()->selected().streamFormat, expected == 0 ? QStringLiteral("ts") : QStringLiteral("m3u8"));
    // Without navigation nothing is published by the selection itself.
    QCOMPARE(ctx.playListBloc()->state().status, PlayListProcessStatus::UPDATED);
    QCOMPARE(ctx.homeOpened, 0);
    // The catalogue load has been started.
    QVERIFY(ctx.contentBloc()->state().status != ContentProcessStatus::INIT);
    waitForCatalogue(ctx);
}

void TestPlaylistServer::addSendsTheListAndTakesTheAnswer() {
    TestEnv env;
    QTemporaryDir dir;
    auto server = startDevServer(dir.path());
    QVERIFY(server);
    TestBlocs ctx;
    const QList<PlayListModel> onServer = registerDevice(*server);
    // These two entries are the base for the later count: two from the server plus the added one
    // make three.
    QCOMPARE(onServer.size(), 2);
    // A local "demo" entry is never sent back to the portal.
    QList<PlayListModel> local{PlayListModel{"demo", "http://demo.invalid/list.m3u", "Demo", "", "", ""}};
    local += onServer;
    setList(ctx, local);
    // Forgets the registration request, so that exactly one recorded request can be expected after
    // the add.
    server->clearRequests();

    QVERIFY(QCoro::waitFor(ctx.playListBloc()->addPlaylist("Mine", "joe", "pw", "http://panel.invalid:8080", "xc")));

    const auto seen = server->requests();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].path, QStringLiteral("/api//update_playlist"));
    // The body is an envelope whose "data" member holds the encoded request. It is decoded first
    // so that the plain JSON can be compared.
    const auto envelope = json::parse(seen[0].body.toStdString()).as_object();
    const auto sent = DataEncodeRepository::customDecodeRequest(
        QString::fromStdString(std::string(envelope.at("data").as_string())));
    QVERIFY(sent);
    const QString sentText = QString::fromStdString(json::serialize(*sent));
    // The expected text is built from onServer and not from the local list, so equality also shows
    // that the demo entry was left out. As text is compared, the order of the members counts.
    QCOMPARE(sentText, PlaylistRepository::addRequestJson(onServer, "Mine", "joe", "pw", "http://panel.invalid:8080", "xc"));
    QVERIFY(!sentText.contains(R"("id":"demo")"));
    QVERIFY(sentText.contains(R"("origin_type":"xc","is_created":true})"));

    // The answer becomes the list: the demo entry is gone, the new one is last
    // with its completed address.
    QTRY_VERIFY(!idsOf(listOf(ctx)).contains("demo"));
    const auto now = listOf(ctx);
    QCOMPARE(now.size(), 3);
    QCOMPARE(idsOf(now).mid(0, 2), idsOf(onServer));
    QCOMPARE(now[2].title, QStringLiteral("Mine"));
    QCOMPARE(now[2].url, QStringLiteral("http://panel.invalid:8080/get.php?username=joe&password=pw"));
}

void TestPlaylistServer::addFailures_data() {
    QTest::addColumn<QString>("failure");
    QTest::newRow("unknown device") << "mac";
    QTest::newRow("portal error") << "500";
    QTest::newRow("portal unreachable") << "down";
}

void TestPlaylistServer::addFailures() {
    QFETCH(QString, failure);
    TestEnv env;
    QTemporaryDir dir;
    auto server = startDevServer(dir.path());
    QVERIFY(server);
    TestBlocs ctx;
    const QList<PlayListModel> onServer = registerDevice(*server);
    setList(ctx, onServer);
    // All three failures are set up after registerDevice, which itself needs a known device and a
    // working portal.
    if (failure == "mac") macAddress = QStringLiteral("02:00:00:00:00:00");
    if (failure == "500") server->setFault("/api/update_playlist", DevFault::http500);
    if (failure == "down") apiBaseUrl = QStringLiteral("http://127.0.0.1:1/api/");

    QVERIFY(!QCoro::waitFor(ctx.playListBloc()->addPlaylist("Mine", "", "", "http://lists.invalid/a.m3u", "general")));
    // A new list would have published UPDATE at once.
    QCOMPARE(ctx.playListBloc()->state().status, PlayListProcessStatus::UPDATED);
    // A failed add must leave the list as it was, without a half-added entry.
    QCOMPARE(listOf(ctx), onServer);
}

// Selection moves to the next playlist, or to the previous one when the last is deleted. Deleting
// position 2 of 0 to 2 gives 1, deleting position 0 gives 1. Another playlist's deletion leaves
// the selection alone.
void TestPlaylistServer::deleteMovesTheSelection_data() {
    QTest::addColumn<int>("count");    // playlists held locally
    QTest::addColumn<int>("deleted");  // position of the deleted one
    QTest::addColumn<int>("selected"); // position of the selected one
    QTest::addColumn<int>("after");    // position (before the delete) selected afterwards, -1 none
    QTest::newRow("selected first of three") << 3 << 0 << 0 << 1;
    QTest::newRow("selected third of three") << 3 << 2 << 2 << 1;
    QTest::newRow("the only playlist") << 1 << 0 << 0 << -1;
    QTest::newRow("not the selected one") << 3 << 1 << 2 << 2;
}

void TestPlaylistServer::deleteMovesTheSelection() {
    QFETCH(int, count);
    QFETCH(int, deleted);
    QFETCH(int, selected);
    QFETCH(int, after);
    TestEnv env;
    QTemporaryDir dir;
    auto server = startDevServer(dir.path());
    QVERIFY(server);
    TestBlocs ctx;
    setList(ctx, registerDevice(*server));
    // The device starts with two playlists, so a third is added through the portal to give the
    // three-entry rows real server records.
    QVERIFY(QCoro::waitFor(ctx.playListBloc()->addPlaylist("Third", "", "", server->demoM3uUrl(), "general")));
    QTRY_COMPARE(listOf(ctx).size(), 3);
    // With a count of 1 the local list is shorter than the server's, which has three entries at
    // this point.
    QList<PlayListModel> local = listOf(ctx).mid(0, count);
    setList(ctx, local);

    const QString selectedId = local[selected].id;
    QVERIFY(QCoro::waitFor(ctx.playListBloc()->select(selectedId, false)));
    // select() without navigation publishes nothing, so this separate call puts the selection into
    // the state that is read after the delete.
    ctx.playListBloc()->selectPlayList(selectedId, true);
    waitForCatalogue(ctx);
    if (after < 0) {
        // Something to clear afterwards.
        QCOMPARE(ctx.contentBloc()->state().status, ContentProcessStatus::LOADED);
    }

    const QString deletedId = local[deleted].id;
    QVERIFY(QCoro::waitFor(ctx.playListBloc()->deletePlaylist(deletedId)));

    // The size is measured against the local list: in the one-playlist row it must reach 0
    // although the server held three.
    QTRY_COMPARE(listOf(ctx).size(), count - 1);
    QVERIFY(!idsOf(listOf(ctx)).contains(deletedId));
    if (after < 0) {
        QCOMPARE(ctx.contentBloc()->state().status, ContentProcessStatus::INIT);
        QVERIFY(ctx.contentBloc()->state().movies.isEmpty());
    } else {
        // The new selection and its stored id are awaited before the catalogue, so that the
        // catalogue wait does not simply pass on the earlier load.
        QTRY_COMPARE(ctx.playListBloc()->state().selectedPlaylistId, std::optional(local[after].id));
        QTRY_COMPARE(storage().getCoreData("recent-playlist-id"), local[after].id);
        waitForCatalogue(ctx);
    }
    // The portal no longer lists it.
    const auto record = QCoro::waitFor(repo().requestDeviceRecord());
    QVERIFY(record);
    // The quotes around the id belong to the search text; without them deleting "1" would also
    // match an entry "12".
    QVERIFY(!QString::fromStdString(json::serialize(record->at("urls"))).contains("\"id\":\"" + deletedId + "\""));
    // Reading the playlist's data still works (its box was not closed under us).
    storage().saveStringData("watched-movies", "1");
    QCOMPARE(storage().getStringData("watched-movies"), QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(TestPlaylistServer)
#include "test_playlist_server.moc"
