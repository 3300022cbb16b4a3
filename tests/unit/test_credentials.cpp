// Provider accounts whose user name or password holds characters that mean
// something in an address: the playlist address, the login, the catalogue and
// the play and catch-up addresses all reach the panel with the account as typed.

#include "core/app_values.h"
#include "core/service_registry.h"
#include "devserver_fixture.h"
#include "records/play_list_model.h"
#include "repositories/content_repository.h"
#include "repositories/player_repository.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "test_env.h"
#include "test_blocs.h"

#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

// Starts a dev server whose panel knows one chosen account, then follows that account through the
// program: a portal entry becomes a playlist address, the address is split again, the selection is
// checked, the catalogue loads, and the play addresses built from it are requested over HTTP. A
// second test needs no server and only splits fixed address strings. Each test runs once per row
// of the function with the same name plus "_data". The metatype declaration lets an XtreamAddress
// travel through such a table as a column.
Q_DECLARE_METATYPE(XtreamAddress)

namespace {
// The status of a GET of the first bytes of an address.
int statusOf(const QString& address) {
    // StrictMode makes QUrl reject a badly encoded address instead of repairing it. A forgotten
    // escape therefore yields an invalid address and status 0, not an accidental success.
    QNetworkAccessManager http;
    QNetworkRequest request{QUrl(address, QUrl::StrictMode)};
    // Both ends count, so this asks for 16 bytes; a server that honours it answers 206 rather than
    // 200, without sending the whole film.
    request.setRawHeader("Range", "bytes=0-15");
    QNetworkReply* reply = http.get(request);
    QCoro::waitFor(qCoro(reply).waitForFinished());
    // Without an HTTP answer the attribute is an invalid QVariant, which toInt() turns into 0, so
    // a failed connection matches neither 206 nor 403.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;
    return status;
}
} // namespace

class TestCredentials : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void awkwardAccounts_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << "demo"
                               << "demopass";
        // A plus left bare in a query is read as a blank by form decoding, which would turn this
        // into "a b".
        QTest::newRow("plus") << "demo"
                              << "a+b";
        // Unescaped, this would end the password at "a" and add a second password parameter with
        // the value "b".
        QTest::newRow("ampersand and equals") << "demo"
                                              << "a&password=b";
        QTest::newRow("hash") << "demo"
                              << "a#b";
        // Holds a valid escape and a lone percent sign. Decoding once too often would turn "%25"
        // into "%" and give "100%%".
        QTest::newRow("percent") << "demo"
                                 << "100%25%";
        QTest::newRow("slash") << "demo"
                               << "a/b/c";
        // The outer blanks catch any step that trims the account.
        QTest::newRow("blanks") << "demo"
                                << " a b ";
        QTest::newRow("query in the user name") << "u?x=1&y"
                                                << "p";
        QTest::newRow("all at once, non-ASCII") << "jürgen +1"
                                                << "+&#%/ ?ü";
    }
    void awkwardAccounts() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        TestEnv env;
        DevServerOptions options;
        options.panelUser = user;
        options.panelPassword = password;
        const auto server = startDevServer(env.dataDir() + QStringLiteral("/server"), options);
        QVERIFY(server);

        // The portal lists the panel as server + account; the playlist's
        // address is completed from them and taken apart again at selection.
        const boost::json::object portalEntry{
            {"id", "1"},
            {"url", (server->panelUrl() + QLatin1Char('/')).toStdString()},
            {"playlist_type", "xc"},
            {"username", user.toStdString()},
            {"password", password.toStdString()}};
        const auto playlist = PlayListModel::fromJson(portalEntry);
        QVERIFY(playlist);
        const XtreamAddress parts = PlaylistRepository::decomposeAddress(playlist->url);
        // The portal entry's url ends in a slash, yet the split server part must come back without
        // it.
        QCOMPARE(parts.server, server->panelUrl());
        QCOMPARE(parts.username, user);
        QCOMPARE(parts.password, password);

        SelectedPlaylist panel = QCoro::waitFor(locator<PlaylistRepository>().checkIsXtreme(playlist->url));
        QVERIFY(!panel.isM3u);
        QCOMPARE(panel.xtreamPassword, password);
        useSelection(panel);

        auto& storage = locator<StorageRepository>();
        QVERIFY(QCoro::waitFor(storage.initDataStroage(QStringLiteral("1"))));
        const ContentList movies =
            QCoro::waitFor(locator<ContentRepository>().getContents(ContentsType::movie));
        // QVERIFY leaves the function on failure, so movies[0] below is never read from an empty
        // list.
        QVERIFY(!movies.isEmpty());
        const ChannelList channels = QCoro::waitFor(locator<ContentRepository>().getChannels());
        QVERIFY(!channels.isEmpty());

        const auto& player = locator<PlayerRepository>();
        const QString movie =
            player.getPlayUrl(QStringLiteral("movie"), movies[0]->id, movies[0]->extension);
        QCOMPARE(statusOf(movie), 206);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // The two times lie 3600 and 1800 seconds before now: a half-hour programme that has
        // already ended, as catch-up needs.
        const ProgramModel past(QStringLiteral("1"), QString(), QString::number(now - 3600),
                                QString::number(now - 1800), true);
        QCOMPARE(statusOf(player.getProgramPlayUrl(channels[0]->id, past)), 206);
        // A wrong password is still refused: the panel really checks it.
        panel.xtreamPassword += QLatin1Char('x');
        // The altered account has to be selected again before the next address is built; the film
        // and the request stay the same, so only the password can explain the 403.
        useSelection(panel);
        QCOMPARE(statusOf(player.getPlayUrl(QStringLiteral("movie"), movies[0]->id,
                                            movies[0]->extension)),
                 403);
    }

    void storedAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<XtreamAddress>("parts");
        // Addresses stored before credentials were encoded read as they did.
        QTest::newRow("stored get.php")
            << "http://h.example:8080/get.php?username=bob&password=secret&type=m3u_plus&output=ts"
            << XtreamAddress{"http://h.example:8080", "bob", "secret"};
        // Each escape must be decoded exactly once: %20 to a blank, %2B to a plus, %26 to an
        // ampersand and %23 to a hash.
        QTest::newRow("encoded get.php")
            << "http://h.example/get.php?username=b%20b&password=a%2Bb%26c%23"
            << XtreamAddress{"http://h.example", "b b", "a+b&c#"};
        QTest::newRow("IPv6 host keeps brackets")
            << "http://[::1]:8080/get.php?username=u&password=p"
            << XtreamAddress{"http://[::1]:8080", "u", "p"};
        // 443 is the default port of https, so it is dropped, while the 8080 in the row above is
        // kept.
        QTest::newRow("IPv6 default port")
            << "https://[2001:db8::1]:443/get.php?username=u&password=p"
            << XtreamAddress{"https://[2001:db8::1]", "u", "p"};
        // The path has to be split at its slashes before decoding: "b%2Fb" is one segment, and
        // decoding first would make it two and shift the password.
        QTest::newRow("playlist path, encoded segments")
            << "http://h/playlist/b%2Fb/p%20w/m3u_plus" << XtreamAddress{"http://h", "b/b", "p w"};
        // In a path a plus is an ordinary character, so it must not become a blank as it would in
        // a query.
        QTest::newRow("playlist path, plain")
            << "http://h/playlist/bob/pw+1/m3u_plus" << XtreamAddress{"http://h", "bob", "pw+1"};
    }
    void storedAddresses() {
        QFETCH(QString, address);
        QFETCH(XtreamAddress, parts);
        QCOMPARE(PlaylistRepository::decomposeAddress(address), parts);
    }
};

QTEST_GUILESS_MAIN(TestCredentials)
#include "test_credentials.moc"
