// Panel answers as they come from real panels: bytes that are not UTF-8 in a
// name, and null where a picture should be.

#include "blocs/episods/episods_bloc.h"
#include "core/service_registry.h"
#include "repositories/content_repository.h"
#include "repositories/storage_repository.h"
#include "test_env.h"

#include <QCoroTask>
#include <QTest>
#include <boost/json/parse.hpp>

namespace {
std::string_view view(const QByteArray& b) {
    return std::string_view(b.constData(), size_t(b.size()));
}
const QChar kReplacement(0xFFFD);
} // namespace

class TestPanelText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One bad byte in one name must not cost the list: the name reads with a
    // replacement character and every other field is intact.
    void invalidUtf8_data() {
        QTest::addColumn<QByteArray>("bad");
        QTest::newRow("stray byte") << QByteArray("\xff");
        QTest::newRow("cut multi-byte") << QByteArray("\xc3");
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf");
        QTest::newRow("surrogate half") << QByteArray("\xed\xa0\x80");
        QTest::newRow("Latin-1 text") << QByteArray("Caf\xe9");
    }
    void invalidUtf8() {
        QFETCH(QByteArray, bad);
        const QByteArray name = "A" + bad + "Z";
        // (plain strings: moc reads raw strings with unbalanced braces as code)
        const QByteArray movies = "[{\"stream_id\":1,\"name\":\"" + name +
                                  "\",\"category_id\":\"3\"},{\"stream_id\":2,\"name\":\"ok\"}]";
        const ContentList m =
            ContentRepository::contentsFromJson(view(movies), ContentsType::movie);
        QCOMPARE(m.size(), 2);
        const QString title = m[0]->title;
        QVERIFY(title.startsWith(QLatin1Char('A')) && title.endsWith(QLatin1Char('Z')));
        QVERIFY(title.contains(kReplacement));
        QCOMPARE(m[0]->categoryId, QStringLiteral("3"));
        QCOMPARE(m[1]->title, QStringLiteral("ok"));

        const QByteArray channels =
            "[{\"stream_id\":5,\"name\":\"" + name + "\",\"category_id\":\"1\"}]";
        const ChannelList c = ContentRepository::channelsFromJson(view(channels));
        QCOMPARE(c.size(), 1);
        QVERIFY(c[0]->title.toString().contains(kReplacement));

        const QByteArray categories =
            "[{\"category_id\":\"1\",\"category_name\":\"" + name + "\"}]";
        const CategoryList k = ContentRepository::categoriesFromJson(view(categories));
        QCOMPARE(k.size(), 1);
        QVERIFY(k[0]->title.contains(kReplacement));
    }

    // An episode picture given as null falls back like a missing one: to its
    // season's cover.
    void episodePictureNull() {
        TestEnv env;
        auto& storage = locator<StorageRepository>();
        QVERIFY(QCoro::waitFor(storage.initDataStroage(QStringLiteral("pl"))));
        ContentModel series;
        series.id = QStringLiteral("9");
        series.icon = QStringLiteral("series.jpg");
        const auto details =
            boost::json::parse(R"({"seasons":[{"season_number":1,"cover":"s1.jpg","name":"S1"}],
            "episodes":{"1":[{"id":"10","season":"1","title":"a","info":{"movie_image":null}},
                             {"id":"11","season":"1","title":"b","info":{}},
                             {"id":"12","season":"1","title":"c","info":{"movie_image":"e.jpg"}}]}})")
                .as_object();
        const auto built = EpisodsBloc::buildEpisods(series, details, storage);
        QCOMPARE(built.episods.size(), 3);
        QCOMPARE(built.episods[0]->icon, QStringLiteral("s1.jpg"));
        QCOMPARE(built.episods[1]->icon, QStringLiteral("s1.jpg"));
        QCOMPARE(built.episods[2]->icon, QStringLiteral("e.jpg"));
    }
};

QTEST_GUILESS_MAIN(TestPanelText)
#include "test_panel_text.moc"
