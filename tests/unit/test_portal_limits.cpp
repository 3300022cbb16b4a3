// Servers that never answer, or answer too much: every request ends within
// its limits, and the player core and ilo-cli take their failure paths.

#include "blocs/content/content_bloc.h"
#include "blocs/playlist/play_list_bloc.h"
#include "core/app_values.h"
#include "core/http_fetch.h"
#include "core/portal_config.h"
#include "core/service_registry.h"
#include "test_blocs.h"
#include "hostile_server.h"
#include "repositories/content_repository.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "storage/box.h"
#include "test_env.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTcpServer>
#include <QTest>
#include <QThread>

using namespace std::chrono_literals;

// Makes the enums usable as column types in the data tables. The declarations must stand outside
// any namespace and before the first use.
Q_DECLARE_METATYPE(Hostility)
Q_DECLARE_METATYPE(FetchError)

namespace {
// Short limits so that the tests end quickly; the waits below are bounded by
// these, with room for a loaded machine.
constexpr auto kConnect = 500ms;
// The longest pause allowed between pieces of an answer. It is shorter than the total, so a silent
// server is given up after about 600 ms.
constexpr auto kStall = 600ms;
// Ends an answer that keeps trickling in and therefore never reaches the stall limit.
constexpr auto kTotal = 1500ms;

StorageRepository& storage() {
    return locator<StorageRepository>();
}
PlaylistRepository& repo() {
    return locator<PlaylistRepository>();
}

// Relies on the layout of the build directory: the tests' directory and src lie side by side. The
// tests that use it skip themselves when no program is found there.
QString cliPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../src/ilo-cli");
}
} // namespace

// The tests run a local server that misbehaves in a chosen way and check how the caller gets out
// of it, from the bare fetch through the start-up and the catalogue load to the command-line
// program. Limits inside this process are set by init(); a started program does not share them and
// is given its own through the environment.
class TestPortalLimits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every row. The order of the arguments is connect, stall, total.
    void init() {
        setHttpTimeouts(kConnect, kStall, kTotal);
        resetPortalConfig();
        deviceId = QStringLiteral("WINDOWS-LIMITS-TEST");
    }
    // Puts longer limits back and drops the portal addresses a test may have set, so that nothing
    // carries over.
    void cleanup() {
        setHttpTimeouts(15s, 30s, 120s);
        resetPortalConfig();
    }

    void fetchEndsInItsFailure_data();
    void fetchEndsInItsFailure();
    void bigAnswerArrivesWholeWhilePiecesPileUp();
    void silentPortalLeadsToStoredCopies();
    void silentPortalWithoutCopiesShowsTheToast();
    void refusedAnswersEndTheLoadWithAToastAndAreNotCached_data();
    void refusedAnswersEndTheLoadWithAToastAndAreNotCached();
    void m3uHeadCheck_data();
    void m3uHeadCheck();
    void cliGivesUpOnSilentServers_data();
    void cliGivesUpOnSilentServers();
    void cliM3uOfAStream();
    void cliM3uUnreachable();
    void contextDestroyedDuringStartUpExchange();
};

void TestPortalLimits::fetchEndsInItsFailure_data() {
    QTest::addColumn<Hostility>("mode");
    QTest::addColumn<bool>("post");
    QTest::addColumn<FetchError>("expected");
    QTest::newRow("silent GET") << Hostility::silent << false << FetchError::timedOut;
    QTest::newRow("silent POST") << Hostility::silent << true << FetchError::timedOut;
    // Bytes keep arriving, so the stall limit starts anew each time. The total of 1500 ms has to
    // end this one.
    QTest::newRow("drip, never a stall") << Hostility::drip << false << FetchError::timedOut;
    QTest::newRow("endless answer") << Hostility::huge << false << FetchError::tooLarge;
    // The announced length alone is enough to refuse the answer; waiting for the bytes would end
    // in a timeout or use up the memory first.
    QTest::newRow("announced 4 GB") << Hostility::bigLength << false << FetchError::tooLarge;
    QTest::newRow("closes at once") << Hostility::closing << true << FetchError::connection;
}

void TestPortalLimits::fetchEndsInItsFailure() {
    QFETCH(Hostility, mode);
    QFETCH(bool, post);
    QFETCH(FetchError, expected);
    HostileServer server(mode);
    QVERIFY(server.start());
    QNetworkAccessManager http;
    FetchLimits limits;
    // 4 << 20 is 4,194,304 bytes, small enough for the endless answer to pass it before the total
    // time runs out.
    limits.maxBytes = 4 << 20;
    // Having a body is what makes the request a POST; without one it is a GET.
    auto task = httpFetch(&http, QUrl(server.url("/api/playlist_info")),
                          post ? std::optional<QByteArray>("{}") : std::nullopt, limits);
    const FetchResult r = QCoro::waitFor(task);
    QCOMPARE(r.error, expected);
    // What had arrived before the failure is dropped, so a caller never receives part of an
    // answer.
    QVERIFY(r.body.isEmpty());
}

// An answer of many pieces is moved out of the reply a piece per event; one
// that piled up while the UI thread was busy still arrives whole and in order.
void TestPortalLimits::bigAnswerArrivesWholeWhilePiecesPileUp() {
    QByteArray body;
    // Consecutive numbers make every stretch of the text different, so a lost, repeated or swapped
    // piece would show. The loop stops just above 9 << 20, that is 9,437,184 bytes.
    for (int i = 0; body.size() < (9 << 20); ++i)
        body += QByteArray::number(i) + ',';
    HostileServer server(Hostility::fixed);
    server.setFixedAnswer("application/json", body);
    QVERIFY(server.start());
    QNetworkAccessManager http;
    FetchLimits limits;
    // Above the size of the body, so that the size limit plays no part here.
    limits.maxBytes = 16 << 20;
    // The 1500 ms set by init() could end a transfer of this size on a slow machine, the more so
    // as the loop below blocks on purpose.
    limits.total = 20s;
    auto task = httpFetch(&http, QUrl(server.url("/big")), std::nullopt, limits);
    // Five rounds of 40 ms keep the thread busy for about 200 ms, well below the stall limit. The
    // single pass of the event loop in each round lets the transfer start and go on in between.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(40); // busy: the answer piles up meanwhile
    }
    const FetchResult r = QCoro::waitFor(task);
    QCOMPARE(r.error, FetchError::none);
    // The sizes are compared first because a mismatch then prints two numbers. The contents are
    // checked with QVERIFY, which does not try to print megabytes.
    QCOMPARE(r.body.size(), body.size());
    QVERIFY(r.body == body);
}

// A portal that holds the connection open must not keep the splash up: the
// start goes on with the copies stored by the last successful start.
void TestPortalLimits::silentPortalLeadsToStoredCopies() {
    TestEnv env;
    HostileServer portal(Hostility::silent);
    QVERIFY(portal.start());
    // With a stored address the load asks that one portal and then turns to the copies, hence the
    // single request expected below.
    storage().saveCoreData("api-url", portal.url("/api/"));
    storage().saveCoreData(
        "playlists",
        R"([{"id":"s","playlist_name":"Stored","url":"http://127.0.0.1:1/list.m3u"}])");
    storage().saveCoreData("device-key", "k1");
    TestBlocs ctx;
    // load() itself waits out the silent portal and falls back to storage; startWith() just
    // receives the result.
    const PortalStart found = QCoro::waitFor(repo().load());
    auto started = ctx.playListBloc()->startWith(found);
    QCOMPARE(portal.requests(), 1);
    QTRY_COMPARE(ctx.playListBloc()->state().playlists.value_or(QList<PlayListModel>()).size(), 1);
    QCOMPARE(deviceKey, QStringLiteral("k1"));
    QTRY_COMPARE_WITH_TIMEOUT(ctx.homeOpened, 1, 10000);
    QVERIFY(ctx.toasts.isEmpty());
}

void TestPortalLimits::silentPortalWithoutCopiesShowsTheToast() {
    TestEnv env;
    HostileServer portal(Hostility::drip);
    QVERIFY(portal.start());
    // Replaces the built-in list with two addresses on the same server. Both trickle until the
    // total limit, so the load takes about twice 1500 ms.
    setPortalBaseUrls({portal.url("/a/"), portal.url("/b/")});
    TestBlocs ctx;
    const PortalStart found = QCoro::waitFor(repo().load());
    auto started = ctx.playListBloc()->startWith(found);
    // Both built-in addresses were tried, each gave up on its own.
    QCOMPARE(portal.requests(), 2);
    // One toast for the whole attempt, not one per address.
    QCOMPARE(ctx.toasts, QStringList{"Failed to connect server"});
    // An address that failed must not be remembered, or the next start would begin with it.
    QVERIFY(storage().getCoreData("api-url").isEmpty());
}

void TestPortalLimits::refusedAnswersEndTheLoadWithAToastAndAreNotCached_data() {
    QTest::addColumn<Hostility>("mode");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("m3u");
    QTest::addColumn<QString>("toast");
    // The texts are compared word for word with the toasts, so a changed message has to be changed
    // here too.
    const QString tooLarge = QStringLiteral("The playlist is too large to load");
    const QString timedOut = QStringLiteral("The playlist's server stopped answering");
    const QString stream =
        QStringLiteral("The playlist address plays a stream instead of listing channels");
    // Three million empty objects: 9 MB of text, far more once parsed.
    QTest::newRow("panel: tiny elements") << Hostility::fixed << QByteArray("application/json")
                                          << tinyElementsList(3'000'000) << false << tooLarge;
    QTest::newRow("panel: silent")
        << Hostility::silent << QByteArray() << QByteArray() << false << timedOut;
    QTest::newRow("m3u: a live stream")
        << Hostility::stream << QByteArray() << QByteArray() << true << stream;
    // Here the server answers properly and the type is plain text; it is the missing playlist
    // marker that leads to the stream message.
    QTest::newRow("m3u: text without entries")
        << Hostility::fixed << QByteArray("text/plain") << QByteArray(20000, 'x') << true << stream;
    // Silence says nothing about the content, so this row expects the timeout message, not the one
    // about a stream.
    QTest::newRow("m3u: silent") << Hostility::silent << QByteArray() << QByteArray() << true
                                 << timedOut;
}

void TestPortalLimits::refusedAnswersEndTheLoadWithAToastAndAreNotCached() {
    QFETCH(Hostility, mode);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, body);
    QFETCH(bool, m3u);
    QFETCH(QString, toast);
    TestEnv env;
    // Opens the playlist's box. The check at the end reads its keys, and without an open box there
    // would be nowhere to cache anything.
    QVERIFY(QCoro::waitFor(storage().initDataStroage("p")));
    HostileServer server(mode);
    // Called in every row, though just the rows with a fixed answer fill in the type and the body.
    server.setFixedAnswer(type, body);
    QVERIFY(server.start());
    SelectedPlaylist panel;
    panel.xtreamApiUrl = server.url("/player_api.php?username=u&password=p");
    useSelection(panel);
    TestBlocs ctx;
    // An address in the event makes it an M3U load. An empty one leads to the selected panel,
    // which is why the selection above points at this server.
    LoadContents event{m3u ? server.url("/list.m3u") : QString()};
    auto load = ctx.contentBloc()->add(std::move(event));
    QCoro::waitFor(load);
    const ContentState& st = ctx.contentBloc()->state();
    // A refused load still ends in LOADED, with empty lists, so that whoever waits for the end of
    // LOADING is released.
    QCOMPARE(st.status, ContentProcessStatus::LOADED);
    QVERIFY(st.movies.isEmpty() && st.channels.isEmpty() && st.movieCategories.isEmpty());
    QCOMPARE(ctx.toasts, QStringList{toast});
    // The catalogue is cached under keys with this prefix. None may exist, or the empty result
    // could be taken for the playlist's real content later.
    for (const QString& key : storage().dataHive()->keys())
        QVERIFY2(!key.startsWith("saved-"), qPrintable(key));
}

void TestPortalLimits::m3uHeadCheck_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("accepted");
    const QByteArray entry = "#EXTM3U\n#EXTINF:-1,One\nhttp://h/1.ts\n";
    QTest::newRow("text playlist") << "text/plain; charset=utf-8" << entry << true;
    QTest::newRow("mpegurl type") << "audio/x-mpegurl" << entry << true;
    QTest::newRow("apple mpegurl") << "application/vnd.apple.mpegurl" << entry << true;
    // Without a type the content decides, and an #EXTINF line is enough even when the #EXTM3U
    // header is missing.
    QTest::newRow("no type, EXTINF only")
        << "" << QByteArray("#EXTINF:-1,One\nhttp://h/1.ts\n") << true;
    // A video type is refused although the text is a perfect playlist. The same goes for
    // audio/mpeg, whereas audio/x-mpegurl is accepted despite its audio prefix.
    QTest::newRow("video type") << "video/mp2t" << entry << false;
    QTest::newRow("audio type") << "audio/mpeg" << entry << false;
    // The entry itself is valid but begins after 20,000 line breaks, beyond the part of the answer
    // in which a marker counts.
    QTest::newRow("marker too late") << "text/plain" << QByteArray(20000, '\n') + entry << false;
    QTest::newRow("binary") << "application/octet-stream" << QByteArray(4096, '\x47') << false;
}

void TestPortalLimits::m3uHeadCheck() {
    QFETCH(QString, type);
    QFETCH(QByteArray, head);
    QFETCH(bool, accepted);
    QCOMPARE(ContentRepository::looksLikeM3u(type, head), accepted);
}

// "URL" in the commands is a placeholder: the server's port is known only once it runs, so the
// test fills it in then.
void TestPortalLimits::cliGivesUpOnSilentServers_data() {
    QTest::addColumn<Hostility>("mode");
    QTest::addColumn<QStringList>("command");
    QTest::newRow("portal load, silent")
        << Hostility::silent << QStringList{"portal", "load", "--portal", "URL"};
    QTest::newRow("portal load, drip")
        << Hostility::drip << QStringList{"portal", "load", "--portal", "URL"};
    QTest::newRow("login, silent")
        << Hostility::silent << QStringList{"login", "URL/get.php?username=a&password=b"};
    QTest::newRow("catalogue, silent")
        << Hostility::silent
        << QStringList{"catalogue", "--xtream", "URL/get.php?username=a&password=b"};
}

void TestPortalLimits::cliGivesUpOnSilentServers() {
    QFETCH(Hostility, mode);
    QFETCH(QStringList, command);
    if (!QFileInfo::exists(cliPath())) QSKIP("ilo-cli is not built");
    HostileServer server(mode);
    QVERIFY(server.start());
    for (QString& arg : command)
        arg.replace("URL", server.url("/api/").chopped(5));
    QProcess cli;
    // Setting an environment replaces the inherited one entirely, so the limits are added to a
    // copy of the current variables.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The same values as kConnect, kStall and kTotal, in milliseconds. setHttpTimeouts() acts on
    // this process and does not reach the started program.
    env.insert("ILO_HTTP_CONNECT_MS", "500");
    env.insert("ILO_HTTP_STALL_MS", "600");
    env.insert("ILO_HTTP_TOTAL_MS", "1500");
    cli.setProcessEnvironment(env);
    cli.start(cliPath(), command);
    // Without limits this never ends; with them, a few seconds at most.
    QVERIFY(cli.waitForFinished(30000));
    // Rules out a crash first, because the exit code has a meaning only after a normal exit.
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QVERIFY2(cli.exitCode() != 0, cli.readAllStandardOutput().constData());
}

// A playlist address that plays a stream: ilo-cli says so and fails, with
// and without --items.
void TestPortalLimits::cliM3uOfAStream() {
    if (!QFileInfo::exists(cliPath())) QSKIP("ilo-cli is not built");
    HostileServer server(Hostility::stream);
    QVERIFY(server.start());
    for (const QStringList& command : {QStringList{"m3u", server.url("/live.m3u")},
                                       QStringList{"m3u", "--items", server.url("/live.m3u")}}) {
        // No shortened limits are passed here: the program has to end by recognising the stream,
        // not by running out of time.
        QProcess cli;
        cli.start(cliPath(), command);
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 1);
        // The explanation is expected on standard error, which keeps standard output free for
        // results.
        const QByteArray said = cli.readAllStandardError();
        QVERIFY2(said.contains("answered with a video stream, not a playlist"), said.constData());
    }
}

// A playlist address that cannot be downloaded is a failure, never an empty
// summary with a success status: nothing listens, or the server says 404.
void TestPortalLimits::cliM3uUnreachable() {
    if (!QFileInfo::exists(cliPath())) QSKIP("ilo-cli is not built");
    QTcpServer closed; // a port that was just free: nothing listens there
    // Listening without naming a port lets the system pick a free one.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    // The port is read before the server is closed, as a closed server no longer reports it.
    const QString nobody = QStringLiteral("http://127.0.0.1:%1/list.m3u").arg(closed.serverPort());
    closed.close();
    HostileServer missing(Hostility::fixed);
    // The body is plain text and arrives complete; the status alone must make this a failure.
    missing.setFixedAnswer("text/plain", "not found", 404);
    QVERIFY(missing.start());
    const struct {
        QString address;
        const char* reason;
    } cases[] = {{nobody, "could not be reached"}, {missing.url("/list.m3u"), "answered with HTTP status 404"}};
    for (const auto& c : cases) {
        for (const QStringList& command :
             {QStringList{"m3u", c.address}, QStringList{"m3u", "--items", c.address}}) {
            QProcess cli;
            cli.start(cliPath(), command);
            QVERIFY(cli.waitForFinished(30000));
            QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
            // On failure the command is printed, since four runs share this line.
            QVERIFY2(cli.exitCode() == 1, qPrintable(command.join(' ')));
            const QByteArray said = cli.readAllStandardError();
            QVERIFY2(said.contains(c.reason), said.constData());
            // No summary and no entry lines (the log's own words may show).
            const QByteArray out = cli.readAllStandardOutput();
            QVERIFY2(!out.contains('{'), out.constData());
        }
    }
}

// The state machines go away while the portal has not answered yet: the
// exchange must end without touching them (run under ASan to see a fault).
void TestPortalLimits::contextDestroyedDuringStartUpExchange() {
    TestEnv env;
    HostileServer portal(Hostility::silent);
    QVERIFY(portal.start());
    storage().saveCoreData("api-url", portal.url("/api/"));
    storage().saveCoreData(
        "playlists", R"([{"id":"s","playlist_name":"Stored","url":"http://127.0.0.1:1/x.m3u"}])");
    // Held by a pointer so that it can be destroyed in the middle of the test instead of at its
    // end.
    auto ctx = std::make_unique<TestBlocs>();
    auto exchange = ctx->playListBloc()->start();
    // Waits until the request has reached the server, so that the destruction falls into the open
    // exchange and not before it.
    QTRY_COMPARE(portal.requests(), 1);
    ctx.reset();
    QCoro::waitFor(exchange); // ends at the stall limit and leaves the gone context alone
    // The stored copy offers the playlist "s". Had the exchange gone on to select it, its id would
    // be remembered here.
    QCOMPARE(storage().getCoreData("recent-playlist-id"), QString());
}

// Runs the tests with an application object that needs no display. The include after it brings in
// the generated code for the class, which Q_OBJECT requires when the class is declared in a source
// file.
QTEST_GUILESS_MAIN(TestPortalLimits)
#include "test_portal_limits.moc"
