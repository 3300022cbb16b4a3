// Playlist addresses taken apart, stream formats, login answers, the portal
// update requests and the playlist state machine, without a server.

#include "blocs/playlist/play_list_bloc.h"
#include "core/app_values.h"
#include "core/service_registry.h"
#include "repositories/login_answer.h"
#include "repositories/playlist_repository.h"
#include "test_env.h"

#include <QDateTime>
#include <QTest>
#include <boost/json/parse.hpp>

Q_DECLARE_METATYPE(XtreamAddress)

namespace {
PlayListModel playlist(const QString& id, const QString& url, const QString& type = {}, const QString& user = {},
                       const QString& pass = {}) {
    PlayListModel p;
    p.id = id;
    p.url = url;
    p.title = QStringLiteral("T") + id;
    p.playlistType = type;
    p.username = user;
    p.password = pass;
    return p;
}
} // namespace

class TestPlaylist : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decomposeAddress_data();
    void decomposeAddress();
    void streamFormat_data();
    void streamFormat();
    void loginAnswer_data();
    void loginAnswer();

    void addRequest();
    void deleteRequest();

    void updatePublishesTheListAfterAWorkingState();
    void alreadySelectedOnlyPublishes();
};

void TestPlaylist::decomposeAddress_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<XtreamAddress>("expected");

    QTest::newRow("port 8080 kept")
        << "http://Panel.Example:8080/get.php?username=joe&password=s3cret&type=m3u_plus&output=ts"
        << XtreamAddress{"http://panel.example:8080", "joe", "s3cret"};
    QTest::newRow("default http port dropped") << "http://panel.example:80/get.php?username=joe&password=pw&output=ts"
                                               << XtreamAddress{"http://panel.example", "joe", "pw"};
    QTest::newRow("default https port dropped") << "https://panel.example:443/get.php?username=joe&password=pw"
                                                << XtreamAddress{"https://panel.example", "joe", "pw"};
    QTest::newRow("https on 80 keeps the port") << "https://panel.example:80/get.php?username=joe&password=pw"
                                                << XtreamAddress{"https://panel.example:80", "joe", "pw"};
    QTest::newRow("form decoding") << "http://h/get.php?username=a+b&password=p%26q%2Br"
                                   << XtreamAddress{"http://h", "a b", "p&q+r"};
    QTest::newRow("names in any case, last wins") << "http://h/get.php?username=a&UserName=b&password=p"
                                                  << XtreamAddress{"http://h", "b", "p"};
    QTest::newRow("first value of a repeated name") << "http://h/get.php?username=a&username=b&password=p"
                                                    << XtreamAddress{"http://h", "a", "p"};
    QTest::newRow("empty value skipped") << "http://h/get.php?username=a&USERNAME=&password=p"
                                         << XtreamAddress{"http://h", "a", "p"};
    QTest::newRow("playlist form") << "http://panel.example/playlist/joe/pw/m3u_plus"
                                   << XtreamAddress{"http://panel.example", "joe", "pw"};
    QTest::newRow("playlist form without password") << "http://panel.example/playlist/joe"
                                                    << XtreamAddress{"http://panel.example", "joe", ""};
    QTest::newRow("plain m3u") << "http://lists.example/my.m3u" << XtreamAddress{"http://lists.example/my.m3u", "", ""};
    QTest::newRow("only username=") << "http://h/x?username=joe" << XtreamAddress{"http://h/x?username=joe", "", ""};
}

void TestPlaylist::decomposeAddress() {
    QFETCH(QString, address);
    QFETCH(XtreamAddress, expected);
    const XtreamAddress got = PlaylistRepository::decomposeAddress(address);
    QCOMPARE(got.server, expected.server);
    QCOMPARE(got.username, expected.username);
    QCOMPARE(got.password, expected.password);
}

void TestPlaylist::streamFormat_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("format");
    const QString base = QStringLiteral("http://h:8080/get.php?username=u&password=p&type=m3u_plus");
    QTest::newRow("ts") << base + "&output=ts" << "ts";
    QTest::newRow("m3u8 last") << base + "&output=m3u8" << "m3u8";
    QTest::newRow("hls") << base + "&output=hls" << "m3u8";
    QTest::newRow("mpegts") << base + "&output=mpegts" << "ts";
    // Everything after "output=" counts, the following parameters included.
    QTest::newRow("m3u8 then another parameter") << "http://h/get.php?output=m3u8&username=u&password=p" << "ts";
    QTest::newRow("second output= ends the value") << "http://h/x?output=m3u8output=ts" << "m3u8";
    QTest::newRow("no output") << "http://h/list.m3u" << "ts";
}

void TestPlaylist::streamFormat() {
    QFETCH(QString, address);
    QFETCH(QString, format);
    QCOMPARE(PlaylistRepository::streamFormatOf(address), format);
    QCOMPARE(PlaylistRepository::xtreamValuesOf(address).streamFormat, format);
}

void TestPlaylist::loginAnswer_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("offsetSet");

    constexpr qint64 now = 1700000000;
    const QString panelNow = QDateTime::fromSecsSinceEpoch(now).toString("yyyy-MM-dd HH:mm:ss");
    auto answer = [&](const QString& exp, const QString& stamp = QString::number(1700000030)) {
        return QStringLiteral(R"({"user_info":{"username":"u","exp_date":%1},)"
                              R"("server_info":{"time_now":"%2","timestamp_now":%3}})")
            .arg(exp, panelNow, stamp);
    };
    QTest::newRow("open-ended (null)") << answer("null") << true << true;
    QTest::newRow("open-ended (empty)") << answer(R"("")") << true << true;
    QTest::newRow("ends later") << answer(QStringLiteral("\"%1\"").arg(now + 3600)) << true << true;
    QTest::newRow("ended") << answer(QStringLiteral("\"%1\"").arg(now - 1)) << false << true;
    QTest::newRow("ends now") << answer(QStringLiteral("\"%1\"").arg(now)) << false << true;
    QTest::newRow("timestamp as text") << answer("null", QStringLiteral("\"%1\"").arg(now + 30)) << true << true;
    QTest::newRow("exp_date a number") << answer(QString::number(now + 3600)) << false << true;
    QTest::newRow("exp_date not an integer") << answer(R"("soon")") << false << true;
    // No clock: the difference would not fit in 64 bits.
    QTest::newRow("timestamp at the range's end") << answer("null", "-9223372036854775808") << false << false;
    QTest::newRow("no server_info") << R"({"user_info":{"auth":0}})" << false << false;
    QTest::newRow("server_info null") << R"({"user_info":{},"server_info":null})" << false << false;
    QTest::newRow("time_now malformed")
        << R"({"user_info":{"exp_date":null},"server_info":{"time_now":"yesterday","timestamp_now":1}})" << false
        << false;
}

void TestPlaylist::loginAnswer() {
    QFETCH(QString, answer);
    QFETCH(bool, ok);
    QFETCH(bool, offsetSet);
    qint64 offset = -12345;
    bool result = false;
    try {
        result = LoginAnswer::read(boost::json::parse(answer.toStdString()), 1700000000, &offset);
    } catch (const std::exception&) {
        result = false;
    }
    QCOMPARE(result, ok);
    QCOMPARE(offset, offsetSet ? qint64(30) : qint64(-12345));
}

void TestPlaylist::addRequest() {
    macAddress = QStringLiteral("00:1A:2B:3C:4D:5E");
    const auto panel = PlayListModel::fromJson(
        boost::json::parse(R"({"id":"7","playlist_name":"Panel","url":"http://h/","playlist_type":"xc","username":"u","password":"p"})")
            .as_object());
    QVERIFY(panel);
    const QList<PlayListModel> current{playlist("demo", "http://demo/list.m3u"), *panel};
    const QString expected = QString::fromUtf8(R"({"mac_address":"00:1A:2B:3C:4D:5E","app_type":"windows","playlists":[)"
                 R"({"id":"7","playlist_name":"Panel","username":"u","password":"p","playlist_type":"xc",)"
                 R"("origin_url":"http://h/get.php?username=u&password=p","url":"http://h/get.php?username=u&password=p",)"
                 R"("origin_type":"xc","is_created":true},)"
                 R"({"is_created":false,"playlist_type":"xc","url":"http://panel.example:8080","origin_type":"xc",)"
                 R"("origin_url":"http://panel.example:8080","password":"pw","username":"joe","playlist_name":"New"}]})");
    QCOMPARE(PlaylistRepository::addRequestJson(current, "New", "joe", "pw", "http://panel.example:8080", "xc"),
             expected);
}

void TestPlaylist::deleteRequest() {
    macAddress = QStringLiteral("00:1A:2B:3C:4D:5E");
    const QString expected =
        QString::fromUtf8(R"({"mac_address":"00:1A:2B:3C:4D:5E","app_type":"windows","remove_ids":["42"]})");
    QCOMPARE(PlaylistRepository::deleteRequestJson("42"), expected);
}

void TestPlaylist::updatePublishesTheListAfterAWorkingState() {
    TestEnv env;
    PlayListBloc bloc;
    QList<PlayListState> seen;
    connect(&bloc, &BlocBase::stateChanged, this, [&] { seen << bloc.state(); });
    const QList<PlayListModel> list{playlist("1", "http://a"), playlist("2", "http://b")};
    bloc.updatePlayList(list);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].status, PlayListProcessStatus::UPDATE);
    QVERIFY(!seen[0].playlists);
    QTRY_COMPARE(seen.size(), 2);
    QCOMPARE(seen[1].status, PlayListProcessStatus::UPDATED);
    QCOMPARE(seen[1].playlists, std::optional(list));
}

void TestPlaylist::alreadySelectedOnlyPublishes() {
    TestEnv env;
    PlayListBloc bloc;
    // The caller has done the selection itself: only the state is published.
    bloc.add(SelectPlayList{"2", true});
    QCOMPARE(bloc.state().status, PlayListProcessStatus::SELECTED);
    QCOMPARE(bloc.state().selectedPlaylistId, std::optional<QString>("2"));
    QVERIFY(!bloc.state().playlists);
}

QTEST_GUILESS_MAIN(TestPlaylist)
#include "test_playlist.moc"
