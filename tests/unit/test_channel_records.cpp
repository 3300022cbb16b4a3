// Live channels read from a panel's list on the streamed record path: the
// same records ChannelModel::fromJson makes from a tree of the same text, or
// the same failure; the marks set liked and watched.

#include "records/channel_model.h"
#include "repositories/xtream_list_parser.h"

#include <QTest>
#include <boost/json/parse.hpp>

namespace {
// Joins the text fields into one line to compare. The liked and watched flags are not in it, so
// the rows that set them only show whether both paths accept or refuse the value.
QString line(const ChannelModel& c) {
    return QStringList{c.id, c.title, c.icon, c.addedAt, c.extension, c.categoryId, c.m3uUrl}.join(QLatin1Char('|'));
}

// What a tree and fromJson make of the text: the records, or "fails".
QStringList fromTree(const QByteArray& json) {
    // This is the reference the streamed path is held to. A parse error, a top level that is no
    // list and a record that throws all end in the same "fails", so the kind of failure is not
    // compared.
    try {
        boost::json::error_code ec;
        const boost::json::value v =
            JsonText::parsePanelJson(std::string_view(json.constData(), size_t(json.size())), ec);
        if (ec || !v.is_array()) return {QStringLiteral("fails")};
        QStringList out;
        for (const auto& e : v.get_array()) {
            // Records already collected are dropped: one element that is not an object fails the
            // list.
            if (!e.is_object()) return {QStringLiteral("fails")};
            out << line(*ChannelModel::fromJson(e.get_object()));
        }
        return out;
    } catch (const RecordError&) {
        return {QStringLiteral("fails")};
    }
}

// Passes no marks, so whatever the records hold comes from the JSON alone. Only RecordError counts
// as a failure; any other exception would break the test.
QStringList streamed(const QByteArray& json) {
    try {
        QStringList out;
        for (const auto& c :
             XtreamListParser::parseChannels(std::string_view(json.constData(), size_t(json.size())), {}, {}))
            out << line(*c);
        return out;
    } catch (const RecordError&) {
        return {QStringLiteral("fails")};
    }
}
} // namespace

// Checks two ways of reading the same text against each other, then the marks, which only the
// streamed path takes.
class TestChannelRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // There is no column for the expected result: a row passes when both paths give the same lines
    // or both fail. A new odd input needs only its text.
    void asTheTreeMakesThem_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("typical") << QByteArray(
            R"([{"num":1,"name":"One","stream_type":"live","stream_id":7,"stream_icon":"a.png",)"
            R"("epg_channel_id":"one.demo","added":"17","category_id":"3","category_ids":[3],)"
            R"("tv_archive":1,"direct_source":"","tv_archive_duration":3}])");
        QTest::newRow("defaults") << QByteArray(R"([{"stream_id":"x"},{}])");
        QTest::newRow("nulls") << QByteArray(
            R"([{"stream_id":null,"name":null,"stream_icon":null,"container_extension":null,"category_id":null,"liked":null}])");
        QTest::newRow("text forms") << QByteArray(R"([{"stream_id":1.5,"name":12,"added":""}])");
        QTest::newRow("nested id and title") << QByteArray(R"([{"stream_id":[1,"a"],"name":{"b":true}}])");
        QTest::newRow("empty title") << QByteArray(R"([{"stream_id":2,"name":""}])");
        QTest::newRow("flags") << QByteArray(R"([{"stream_id":2,"liked":true,"watched":false,"m3u_url":"u"}])");
        // The byte e9 is é in Latin-1 but is not valid UTF-8 here, so both paths must treat broken
        // text alike.
        QTest::newRow("not UTF-8") << QByteArray("[{\"stream_id\":1,\"name\":\"caf\xe9\"}]");
        // Covers a plain escape, a surrogate pair that makes one character, and escaped slashes.
        QTest::newRow("escapes") << QByteArray(
            R"([{"stream_id":1,"name":"a\u00e9\ud834\udd1e","stream_icon":"http:\/\/h\/p"}])");
        QTest::newRow("lone surrogate") << QByteArray(R"([{"stream_id":1,"name":"a\ud800b"}])");
        // The tree settles which of the two names counts, and the streamed reader must settle it
        // the same way.
        QTest::newRow("duplicate keys") << QByteArray(R"([{"stream_id":1,"name":"A","name":"B"}])");
        QTest::newRow("icon not text") << QByteArray(R"([{"stream_id":1,"stream_icon":5}])");
        QTest::newRow("category not text") << QByteArray(R"([{"stream_id":1,"category_id":5}])");
        QTest::newRow("flag not a flag") << QByteArray(R"([{"stream_id":1,"liked":1}])");
        QTest::newRow("element not an object") << QByteArray(R"([{"stream_id":1},3])");
        QTest::newRow("not a list") << QByteArray(R"({"stream_id":1})");
        // Cut off inside a key, after one complete record. The brace is written as \x7b to keep
        // the count of braces in this source even for moc.
        QTest::newRow("truncated") << QByteArray("[{\"stream_id\":1},\x7b\"name");
    }
    void asTheTreeMakesThem() {
        QFETCH(QByteArray, json);
        QCOMPARE(streamed(json), fromTree(json));
    }

    void marksSetTheFlags() {
        const QByteArray json = R"([{"stream_id":7,"liked":false},{"stream_id":"x"},{"stream_id":8}])";
        // The first set holds liked ids, the second watched ones. Ids are compared as text, so the
        // number 7 matches "7", and the mark wins over the false in the JSON. The third record is
        // in neither set and keeps both flags off.
        const ChannelList list = XtreamListParser::parseChannels(
            std::string_view(json.constData(), size_t(json.size())), {QStringLiteral("7")}, {QStringLiteral("x")});
        QCOMPARE(list.size(), 3);
        QVERIFY(list[0]->liked && !list[0]->watched);
        QVERIFY(!list[1]->liked && list[1]->watched);
        QVERIFY(!list[2]->liked && !list[2]->watched);
        QCOMPARE(list[0]->kind(), ContentsType::channel);
    }
};

// No window system is needed: these tests only parse text in memory.
QTEST_GUILESS_MAIN(TestChannelRecords)
#include "test_channel_records.moc"
