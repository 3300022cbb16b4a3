// The portal client without a server: playlist records, the portal address
// overrides, and installing a device record (languages, playlists) or the
// stored copies.

#include "blocs/content/content_bloc.h"
#include "blocs/playlist/play_list_bloc.h"
#include "core/app_values.h"
#include "core/language_text.h"
#include "core/portal_config.h"
#include "core/service_registry.h"
#include "test_blocs.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "storage/box.h"
#include "test_env.h"

#include <QTest>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace json = boost::json;

namespace {
// Parsing throws on malformed text, so this is meant for literals that hold one JSON object.
json::object obj(const char* text) { return json::parse(text).as_object(); }

StorageRepository& storage() { return locator<StorageRepository>(); }
PlaylistRepository& repo() { return locator<PlaylistRepository>(); }

QStringList ids(const TestBlocs& ctx) {
    QStringList out;
    // The cast allows calling playListBloc() on the const context; the state is just read.
    // value_or makes its own list, which the loop keeps alive, and an absent list counts as empty.
    for (const auto& p : const_cast<TestBlocs&>(ctx).playListBloc()->state().playlists.value_or(QList<PlayListModel>()))
        out << p.id;
    return out;
}

// The entries differ on purpose: "FR" has its code in upper case and a number where a word
// belongs, and "es" lacks live_tv altogether.
const char* kLanguages = R"([
    {"code":"en","name":"English","words":{"home":"Home","live_tv":"Live TV"}},
    {"code":"FR","name":"Français","words":{"home":"Accueil","live_tv":42}},
    {"code":"es","name":"Español","words":{"home":"Inicio"}}])";
} // namespace

// Some tests call the parsing and configuration functions directly. The others pass a record
// through loadData(), or the stored copies through loadLocalContents(), and hand the result to
// startWith(), as a start-up would, then watch the state machine, the storage and the toasts.
class TestPortal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void playlistFromJson_data();
    void playlistFromJson();
    void playlistToJsonKeepsThePortalsMemberOrder();

    void portalOverrides_data();
    void portalOverrides();

    void languageCodeRules_data();
    void languageCodeRules();
    void wordTableBeforeThePortalAnswers();

    void playlistsFilteredAndStoredUnfiltered();
    void deviceWithoutPlaylistsStillReachesHome();
    void storedCopies_data();
    void storedCopies();
};

// The portal addresses, the environment variables, the language code and the word table belong to
// the whole process. Without this reset a row would see what the previous one set.
void TestPortal::init() {
    resetPortalConfig();
    qunsetenv("ILO_PORTAL_URL");
    qunsetenv("ILO_PORTAL_SITE");
    languageCode.clear();
    clearWordTable();
}

// Qt Test runs this after a failed test too, so changed environment variables do not outlive the
// test that set them.
void TestPortal::cleanup() { init(); }

// In rows with "built" false the url and title columns are fillers; the test returns before it
// reads the model.
void TestPortal::playlistFromJson_data() {
    QTest::addColumn<QString>("object");
    QTest::addColumn<bool>("built");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("title");

    QTest::newRow("plain m3u") << R"({"id":"1","playlist_name":"Mine","url":"http://h/list.m3u","playlist_type":"general"})"
                               << true << "http://h/list.m3u" << "Mine";
    QTest::newRow("xc, trailing slash dropped")
        << R"({"id":"2","playlist_name":"P","url":"http://h:8080/","playlist_type":"xc","username":"u","password":"p"})"
        << true << "http://h:8080/get.php?username=u&password=p" << "P";
    QTest::newRow("xc without slash")
        << R"({"id":"2","playlist_name":"P","url":"http://h:8080","playlist_type":"xc","username":"u","password":"p"})"
        << true << "http://h:8080/get.php?username=u&password=p" << "P";
    // An empty password counts as missing credentials. The address is then left entirely alone,
    // trailing slash included.
    QTest::newRow("xc with empty password keeps url")
        << R"({"id":"3","playlist_name":"P","url":"http://h/","playlist_type":"xc","username":"u","password":""})"
        << true << "http://h/" << "P";
    // The playlist type decides, not the presence of credentials: "general" keeps its address even
    // with both filled in.
    QTest::newRow("general type with credentials keeps url")
        << R"({"id":"3","url":"http://h/","playlist_type":"general","username":"u","password":"p","playlist_name":"x"})"
        << true << "http://h/" << "x";
    // An empty, absent or non-text name never costs the entry; it is merely shown as "Unknown".
    QTest::newRow("empty name") << R"({"id":"4","playlist_name":"","url":"http://h"})" << true << "http://h" << "Unknown";
    QTest::newRow("no name") << R"({"id":"4","url":"http://h"})" << true << "http://h" << "Unknown";
    QTest::newRow("name not a text") << R"({"id":"4","url":"http://h","playlist_name":7})" << true << "http://h" << "Unknown";
    // The id and the address are required and must be texts. The number 5 is not converted, and
    // null counts as no address.
    QTest::newRow("no id") << R"({"url":"http://h"})" << false << "" << "";
    QTest::newRow("numeric id") << R"({"id":5,"url":"http://h"})" << false << "" << "";
    QTest::newRow("url null") << R"({"id":"6","url":null})" << false << "" << "";
}

void TestPortal::playlistFromJson() {
    QFETCH(QString, object);
    QFETCH(bool, built);
    QFETCH(QString, url);
    QFETCH(QString, title);
    // The UTF-8 copy is a temporary that lives to the end of this statement, long enough for the
    // parser to read it.
    const auto m = PlayListModel::fromJson(obj(object.toUtf8().constData()));
    QCOMPARE(m.has_value(), built);
    if (!built) return;
    QCOMPARE(m->url, url);
    QCOMPARE(m->title, title);
}

void TestPortal::playlistToJsonKeepsThePortalsMemberOrder() {
    const auto m = PlayListModel::fromJson(
        obj(R"({"id":"9","playlist_name":"Panel","url":"http://h/","playlist_type":"xc","username":"u","password":"p"})"));
    QVERIFY(m);
    const QString expected =
        QString::fromUtf8(R"({"id":"9","playlist_name":"Panel","username":"u","password":"p","playlist_type":"xc",)"
                          R"("origin_url":"http://h/get.php?username=u&password=p",)"
                          R"("url":"http://h/get.php?username=u&password=p","origin_type":"xc"})");
    QCOMPARE(QString::fromStdString(json::serialize(m->toJson())), expected);
}

void TestPortal::portalOverrides_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("envPortal");
    QTest::addColumn<QString>("envSite");
    QTest::addColumn<QStringList>("urls"); // empty = the built-in list
    QTest::addColumn<QString>("site");     // empty = the built-in site

    QTest::newRow("nothing") << QStringList{} << "" << "" << QStringList{} << "";
    QTest::newRow("argument, slash added")
        << QStringList{"--portal", "http://127.0.0.1:9/api", "--portal-site", "http://127.0.0.1:9/portal"} << "" << ""
        << QStringList{"http://127.0.0.1:9/api/"} << "http://127.0.0.1:9/portal/";
    QTest::newRow("equals form") << QStringList{"--portal=http://a/api/"} << "" << "" << QStringList{"http://a/api/"} << "";
    // The variable may list several addresses separated by "|". They keep their order, and each
    // gets its final slash separately.
    QTest::newRow("environment") << QStringList{} << "http://e1/api/|http://e2/api" << "http://site/"
                                 << QStringList{"http://e1/api/", "http://e2/api/"} << "http://site/";
    // The address from the environment is replaced, not added as a further candidate.
    QTest::newRow("argument wins") << QStringList{"--portal", "http://arg/api/"} << "http://env/api/" << ""
                                   << QStringList{"http://arg/api/"} << "";
    // A flag at the end of the arguments has no value to take, so the built-in addresses stay in
    // force.
    QTest::newRow("flag without value ignored") << QStringList{"--portal"} << "" << "" << QStringList{} << "";
}

void TestPortal::portalOverrides() {
    QFETCH(QStringList, args);
    QFETCH(QString, envPortal);
    QFETCH(QString, envSite);
    QFETCH(QStringList, urls);
    QFETCH(QString, site);
    // Read before the overrides are applied and after init() has reset the configuration, so this
    // really is the built-in list.
    const QStringList builtIn = portalBaseUrls();
    // A fixed count: adding or removing a built-in address means changing this number as well.
    QCOMPARE(builtIn.size(), 5);
    for (const QString& u : builtIn) QVERIFY(u.startsWith("https://") && u.endsWith("/api/"));

    // The variables must be set before applyPortalOverrides() runs, since that call is what takes
    // them into account. cleanup() removes them again.
    if (!envPortal.isEmpty()) qputenv("ILO_PORTAL_URL", envPortal.toUtf8());
    if (!envSite.isEmpty()) qputenv("ILO_PORTAL_SITE", envSite.toUtf8());
    applyPortalOverrides(args);
    QCOMPARE(portalBaseUrls(), urls.isEmpty() ? builtIn : urls);
    // ILO_PORTAL_SITE is a macro here, holding a string literal from the build. The environment
    // variable of the same name is a separate thing.
    QCOMPARE(webSiteUrl, site.isEmpty() ? QStringLiteral(ILO_PORTAL_SITE) : site);
}

void TestPortal::languageCodeRules_data() {
    QTest::addColumn<QString>("storedCode");
    QTest::addColumn<QString>("languages");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("storedAfter");
    QTest::addColumn<QString>("home");

    QTest::newRow("nothing stored") << "" << kLanguages << "en" << "en" << "Home";
    // Codes are matched without regard to case. The code in use takes the lower-case form, while
    // the stored text stays "ES" as it was.
    QTest::newRow("stored upper case matches") << "ES" << kLanguages << "es" << "ES" << "Inicio";
    // The same rule from the other side: the list says "FR", yet the code in use is "fr".
    QTest::newRow("list code in upper case") << "fr" << kLanguages << "fr" << "fr" << "Accueil";
    // When the stored code is not offered, English takes over and is also written to storage, so
    // "de" is gone afterwards.
    QTest::newRow("code no longer offered") << "de" << kLanguages << "en" << "en" << "Home";
    // Neither the code nor "en": no word table, so the defaults show.
    QTest::newRow("no english either") << "de" << R"([{"code":"fr","words":{"home":"Accueil"}}])" << "en" << "en"
                                       << "DEFAULT";
}

void TestPortal::languageCodeRules() {
    QFETCH(QString, storedCode);
    QFETCH(QString, languages);
    QFETCH(QString, code);
    QFETCH(QString, storedAfter);
    QFETCH(QString, home);
    TestEnv env;
    // Plants a word from an earlier table. In the row without a usable language the default must
    // show, so loading has to empty the old table and not just skip filling it.
    LanguageStrings::data.insert("home", "stale table");
    storage().saveCoreData("language-code", storedCode);

    json::object record;
    // The record has languages but no "urls". loadData() then returns no list, and the languages
    // must be installed all the same.
    record["languages"] = json::parse(languages.toStdString());
    QVERIFY(!repo().loadData(false, record)); // no list in the record

    QCOMPARE(languageCode, code);
    QCOMPARE(storage().getCoreData("language-code"), storedAfter);
    QCOMPARE(getText("home", "DEFAULT"), home);
    // Both sides are parsed before the comparison, so differences in spacing do not matter.
    QCOMPARE(json::parse(storage().getCoreData("languages").toStdString()), json::parse(languages.toStdString()));
}

void TestPortal::wordTableBeforeThePortalAnswers() {
    // init() has emptied the word table, so the default passed by the caller comes back.
    QCOMPARE(getText("home", "Home"), QStringLiteral("Home"));
    // A word that is not a text shows the default.
    setWordTable(obj(R"({"home":"Accueil","live_tv":42})"));
    QCOMPARE(getText("home", "Home"), QStringLiteral("Accueil"));
    QCOMPARE(getText("live_tv", "Live TV"), QStringLiteral("Live TV"));
}

void TestPortal::playlistsFilteredAndStoredUnfiltered() {
    TestEnv env;
    TestBlocs ctx;
    // Addresses on a closed local port: the login fails fast and each is read as M3U.
    const char* urls = R"([
        {"id":"a","playlist_name":"A","url":"http://127.0.0.1:1/a.m3u"},
        {"id":"b","playlist_name":"B","url":"rtmp://127.0.0.1:1/b"},
        {"playlist_name":"no id","url":"http://127.0.0.1:1/c.m3u"},
        {"id":"d","playlist_name":"D","url":"HTTP://127.0.0.1:1/d.m3u"},
        {"id":"e","playlist_name":"E","url":"https://127.0.0.1:1/e.m3u"}])";
    storage().saveCoreData("recent-playlist-id", "e");
    json::object record;
    // Of the five entries, "a" and "e" remain. "b" has another scheme, the third has no id, and
    // "d" writes its scheme in capitals, which the filter does not accept.
    record["urls"] = json::parse(urls);
    const PortalStart found{.playlists = repo().loadData(false, record)};
    auto started = ctx.playListBloc()->startWith(found);

    // An entry without an id is left out; the rest of the list is kept.
    QTRY_COMPARE(ids(ctx), (QStringList{"a", "e"}));
    // The stored copy keeps all five entries, so the filter is applied to what is used and not to
    // what is saved.
    QCOMPARE(json::parse(storage().getCoreData("playlists").toStdString()), json::parse(urls));

    // The remembered playlist is selected, its box opened, and home follows.
    QTRY_COMPARE_WITH_TIMEOUT(ctx.homeOpened, 1, 8000);
    QCOMPARE(ctx.playListBloc()->state().status, PlayListProcessStatus::SELECTED);
    QCOMPARE(ctx.playListBloc()->state().selectedPlaylistId, std::optional<QString>("e"));
    // The pointer is null while no playlist's box is open, so it is checked before the name is
    // read.
    QVERIFY(storage().dataHive());
    QCOMPARE(storage().dataHive()->name(), QStringLiteral("ilo-e"));
    QVERIFY(ctx.playListBloc()->selected().isM3u);
    // A failed login that falls back to M3U is not reported to the user.
    QVERIFY(ctx.toasts.isEmpty());
}

void TestPortal::deviceWithoutPlaylistsStillReachesHome() {
    TestEnv env;
    TestBlocs ctx;
    json::object record;
    record["urls"] = json::parse(R"([{"id":"x","url":"ftp://nothing"}])");
    // The one entry is refused, which leaves a list that is present but empty. That still counts
    // as an answer from the portal, so the start goes on, unlike in storedCopies, where no list at
    // all stops it with a toast.
    const PortalStart found{.playlists = repo().loadData(false, record)};
    auto started = ctx.playListBloc()->startWith(found);
    QTRY_COMPARE_WITH_TIMEOUT(ctx.homeOpened, 1, 8000);
    QVERIFY(ids(ctx).isEmpty());
    // Without a playlist there is nothing to select: no box is opened and no id is remembered.
    QVERIFY(!storage().dataHive());
    QVERIFY(storage().getCoreData("recent-playlist-id").isEmpty());
}

void TestPortal::storedCopies_data() {
    QTest::addColumn<QString>("playlists");
    QTest::addColumn<bool>("toast");
    QTest::newRow("nothing stored") << "" << true;
    // A cut-off text must be handled like a missing one, not throw out of the load.
    QTest::newRow("unreadable copy") << "[{\"id\":" << true;
    QTest::newRow("stored list") << R"([{"id":"s1","playlist_name":"Stored","url":"http://127.0.0.1:1/s.m3u"}])" << false;
}

void TestPortal::storedCopies() {
    QFETCH(QString, playlists);
    QFETCH(bool, toast);
    TestEnv env;
    TestBlocs ctx;
    storage().saveCoreData("playlists", playlists);
    storage().saveCoreData("device-key", "key-7");
    storage().saveCoreData("mac-address", "00:11:22:33:44:55");
    storage().saveCoreData("languages", kLanguages);
    // Emptied so that the later checks can pass only if the values were read back from storage.
    deviceKey.clear();
    macAddress.clear();

    const PortalStart found = repo().loadLocalContents();
    auto started = ctx.playListBloc()->startWith(found);
    if (toast) {
        // Compared without waiting: the toast must already be there when startWith() hands back
        // control.
        QCOMPARE(ctx.toasts, QStringList{"Failed to connect server"});
        // Nothing was started: the list would have published UPDATE at once.
        QCOMPARE(ctx.playListBloc()->state().status, PlayListProcessStatus::INIT);
        return;
    }
    QVERIFY(ctx.toasts.isEmpty());
    QCOMPARE(deviceKey, QStringLiteral("key-7"));
    QCOMPARE(macAddress, QStringLiteral("00:11:22:33:44:55"));
    // No language code was stored here, so the English default applies to the stored languages
    // too.
    QCOMPARE(languageCode, QStringLiteral("en"));
    // The default "x" differs from the expected text, which shows that the word came from the
    // restored table.
    QCOMPARE(getText("live_tv", "x"), QStringLiteral("Live TV"));
    QTRY_COMPARE_WITH_TIMEOUT(ctx.homeOpened, 1, 8000);
    QCOMPARE(ids(ctx), QStringList{"s1"});
    // The stored copy is kept as it was.
    QCOMPARE(storage().getCoreData("playlists"), playlists);
}

QTEST_GUILESS_MAIN(TestPortal)
#include "test_portal.moc"
