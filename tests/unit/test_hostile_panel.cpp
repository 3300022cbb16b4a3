// Panels whose answers are well formed but whose content is hostile: ids that
// try to add query keys, a lone surrogate escape in one name, a season key
// that is not a number. Each answer comes from a loopback server.

#include "blocs/episods/episods_bloc.h"
#include "core/app_values.h"
#include "core/service_registry.h"
#include "test_blocs.h"
#include "hostile_server.h"
#include "records/json_text.h"
#include "repositories/content_repository.h"
#include "repositories/storage_repository.h"
#include "test_env.h"

#include <QCoroTask>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <functional>

namespace {
const QChar kReplacement(0xFFFD);

QStringList ids(const auto& list) {
    QStringList out;
    for (const auto& r : list)
        out << r->id;
    return out;
}
} // namespace

class TestHostilePanel : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<HostileServer> server;
    ContentRepository* repo = nullptr;

    // A panel that gives this JSON answer to every request.
    void startPanel(const QByteArray& json) {
        server = std::make_unique<HostileServer>(Hostility::fixed);
        server->setFixedAnswer("application/json", json);
        QVERIFY(server->start());
        useApiUrl(server->url(QStringLiteral("/player_api.php?username=u&password=p")));
    }
    QUrlQuery lastQuery() const {
        const QList<QByteArray> targets = server->targets();
        return targets.isEmpty() ? QUrlQuery()
                                 : QUrlQuery(QUrl(QStringLiteral("http://h") + QString::fromLatin1(targets.last())));
    }

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnv>();
        repo = &locator<ContentRepository>();
        QVERIFY(QCoro::waitFor(locator<StorageRepository>().initDataStroage(QStringLiteral("pl"))));
        useM3u(false);
    }
    void cleanup() {
        server.reset();
        env.reset();
    }

    // An id is one query value, whatever it holds: it adds no key, cuts
    // nothing off and reaches the panel as it was.
    void idsAreOneQueryValue_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("another action") << "1&action=get_live_streams";
        QTest::newRow("fragment") << "#frag";
        QTest::newRow("path and fragment") << "a/b#c";
        QTest::newRow("blank, plus, percent") << "x y+z%41";
    }
    void idsAreOneQueryValue() {
        QFETCH(QString, id);
        startPanel("{}");
        const struct {
            const char* key;
            std::function<void()> ask;
        } requests[] = {
            {"vod_id", [&] { QCoro::waitFor(repo->getDetails(ContentsType::movie, id)); }},
            {"series_id", [&] { QCoro::waitFor(repo->getDetails(ContentsType::series, id)); }},
            {"stream_id", [&] { QCoro::waitFor(repo->getPrograms(id)); }},
        };
        for (const auto& r : requests) {
            r.ask();
            const QUrlQuery q = lastQuery();
            QCOMPARE(q.queryItemValue(QString::fromLatin1(r.key), QUrl::FullyDecoded), id);
            QCOMPARE(q.allQueryItemValues(QStringLiteral("action")).size(), 1);
            QCOMPARE(q.queryItems().size(), 4); // username, password, action, the id
        }
        QCOMPARE(server->targets().size(), 3);
    }

    // One lone surrogate in one name costs that character only, not the list.
    void loneSurrogateKeepsTheList() {
        // (each raw string balanced: moc reads the braces of raw strings)
        startPanel(
            R"([{"stream_id":1,"name":"lone\ud800surrogate","category_id":"3"},{"stream_id":2,"name":"ok \ud83d\ude00"}])");
        const ContentList movies = QCoro::waitFor(repo->getContents(ContentsType::movie));
        QCOMPARE(ids(movies), QStringList({"1", "2"}));
        QCOMPARE(movies[0]->title, QStringLiteral("lone") + kReplacement + QStringLiteral("surrogate"));
        QCOMPARE(movies[0]->categoryId, QStringLiteral("3"));
        QCOMPARE(movies[1]->title, QStringLiteral("ok ") + QString::fromUcs4(U"\U0001F600"));
    }

    // Only lone halves change; pairs and escaped backslashes stay as written.
    void mendsOnlyLoneSurrogates_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        const QString r(kReplacement);
        QTest::newRow("high alone") << QByteArray(R"("a\ud800b")") << "a" + r + "b";
        QTest::newRow("low alone") << QByteArray(R"("a\uDC00b")") << "a" + r + "b";
        QTest::newRow("high at the end") << QByteArray(R"("a\ud800")") << "a" + r;
        QTest::newRow("two highs") << QByteArray(R"("\ud800\ud800\udc00")") << r + QString::fromUcs4(U"\U00010000");
        QTest::newRow("high, then another escape") << QByteArray(R"("\ud800\u0041")") << r + "A";
        QTest::newRow("a pair") << QByteArray(R"("\ud83d\ude00")") << QString::fromUcs4(U"\U0001F600");
        QTest::newRow("escaped backslash") << QByteArray(R"("\\ud800")") << QStringLiteral("\\ud800");
        QTest::newRow("backslash last") << QByteArray(R"("a\\")") << QStringLiteral("a\\");
    }
    void mendsOnlyLoneSurrogates() {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        boost::json::error_code ec;
        const boost::json::value v =
            JsonText::parsePanelJson(std::string_view(json.constData(), size_t(json.size())), ec);
        QVERIFY(!ec);
        QVERIFY(v.is_string());
        QCOMPARE(JsonText::toQString(v.get_string()), text);
    }

    // A season whose key is neither declared nor a number is left out; the
    // seasons that can be read show with their episodes.
    void unreadableSeasonIsSkipped() {
        startPanel(
            R"({"seasons":[{"season_number":1,"name":"First"}],"episodes":{"abc":[{"id":"10","info":{}}],"1":[{"id":"11","info":{}}],"2":{"id":"12"},"3":[{"id":"13","info":{}}]}})");
        auto series = std::make_shared<ContentModel>();
        series->id = QStringLiteral("9");
        const auto details = QCoro::waitFor(repo->getDetails(ContentsType::series, series->id));
        TestBlocs ui;
        EpisodsBloc bloc;
        bloc.setContentBloc(ui.contentBloc());
        QCoro::waitFor(bloc.add(LoadEpisods{series, details}));
        QCOMPARE(bloc.state().status, EpisodsProcessStatus::LOADED);
        QCOMPARE(bloc.state().seasons.size(), 2);
        QCOMPARE(bloc.state().seasons[0]->title, QStringLiteral("First"));
        QCOMPARE(bloc.state().seasons[1]->seasonNumber, QStringLiteral("3"));
        QCOMPARE(ids(bloc.state().episods), QStringList({"11", "13"}));
    }
};

QTEST_GUILESS_MAIN(TestHostilePanel)
#include "test_hostile_panel.moc"
