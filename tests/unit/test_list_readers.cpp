// A panel's bulk lists are read by a quick reader that leaves anything
// unusual to the full JSON parser. Both must give the same records, or the
// same failure, for any text: each case below is read both ways and compared
// field by field.

#include "repositories/xtream_list_parser.h"
#include "repositories/xtream_list_scanner.h"

#include <QTest>

namespace {
using XtreamListParser::Reader;

const XtreamListParser::Keys kMovies{ContentsType::movie, "stream_id", "stream_icon", "trailer"};
const XtreamListParser::Keys kSeries{ContentsType::series, "series_id", "cover", "youtube_trailer"};

// A text's own bytes, one character each: a byte that is not UTF-8 left in
// a text shows (converting to QString would hide it behind U+FFFD).
QString bytes(const RecordText& t) {
    return QString::fromLatin1(t.utf8().data(), qsizetype(t.utf8().size()));
}

QString describe(const ContentList& list) {
    QString out;
    for (const ContentPtr& c : list)
        out += QStringList{bytes(c->id), bytes(c->categoryId), bytes(c->title), bytes(c->icon), bytes(c->rating),
                           bytes(c->extension), bytes(c->addedAt), bytes(c->trailer), QString::number(c->liked),
                           QString::number(c->watched),
                           QString::number(c->progress)}
                   .join(QLatin1Char('|')) +
               QLatin1Char('\n');
    return out;
}

QString describe(const ChannelList& list) {
    QString out;
    for (const ChannelPtr& c : list)
        out += QStringList{bytes(c->id), bytes(c->title), bytes(c->icon), bytes(c->addedAt), bytes(c->extension),
                           bytes(c->categoryId), bytes(c->m3uUrl), QString::number(c->liked),
                           QString::number(c->watched)}
                   .join(QLatin1Char('|')) +
               QLatin1Char('\n');
    return out;
}

// What a reader made of the text: the records, or the kind of failure.
template <typename Read> QString outcome(Read read) {
    try {
        return describe(read());
    } catch (const XtreamListParser::NotAList&) {
        return QStringLiteral("not a list");
    } catch (const RecordError&) {
        return QStringLiteral("record error");
    }
}
} // namespace

class TestListReaders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameAsFullParser_data() {
        QTest::addColumn<QByteArray>("text");
        auto row = [](const char* name, const QByteArray& text) { QTest::newRow(name) << text; };
        // As panels write them (PHP escapes every slash).
        row("panel movie",
            "[{\"num\":1,\"name\":\"Lone Star\",\"stream_type\":\"movie\",\"stream_id\":20001,"
            "\"stream_icon\":\"http:\\/\\/h\\/m\\/1.png\",\"rating\":\"7.5\",\"rating_5based\":3.8,"
            "\"added\":\"1700000000\",\"is_adult\":0,\"category_id\":\"12\",\"category_ids\":[12],"
            "\"container_extension\":\"mkv\",\"custom_sid\":\"\",\"direct_source\":\"\",\"trailer\":\"\"}]");
        row("series shape", "[{\"series_id\":7,\"name\":\"Show\",\"cover\":\"c\",\"backdrop_path\":[],"
                            "\"youtube_trailer\":\"yt\",\"rating\":\"8\",\"category_id\":\"3\"}]");
        row("blanks everywhere", " \n[ {\t\"stream_id\" : 1 ,\r\n \"name\" : \"A\" } , { } ] \n");
        row("empty list", "[]");
        row("empty element", "[{}]");
        // Escapes, surrogate pairs and lone surrogates.
        row("escapes", "[{\"stream_id\":1,\"name\":\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\te\\u00e9\\u4e2d\"}]");
        row("surrogate pair", "[{\"stream_id\":1,\"name\":\"\\ud834\\udd1e clef\"}]");
        row("lone high surrogate", "[{\"stream_id\":1,\"name\":\"x\\ud800y\"}]");
        row("lone low surrogate", "[{\"stream_id\":1,\"name\":\"x\\udc00\"}]");
        row("high then pair", "[{\"stream_id\":1,\"name\":\"\\ud800\\ud834\\udd1e\"}]");
        row("high at the end", "[{\"stream_id\":1,\"name\":\"\\ud800\"}]");
        row("escaped backslash before u", "[{\"stream_id\":1,\"name\":\"\\\\ud800\"}]");
        row("NUL escape", "[{\"stream_id\":1,\"name\":\"a\\u0000b\"}]");
        row("bad escape", "[{\"stream_id\":1,\"name\":\"a\\xb\"}]");
        row("short unicode escape", "[{\"stream_id\":1,\"name\":\"a\\u12\"}]");
        row("escape in a key", "[{\"stream_id\":1,\"na\\u006de\":\"A\"}]");
        // Numbers in their text forms.
        row("numbers", "[{\"stream_id\":-12,\"name\":0,\"rating\":7.5,\"added\":0.1}]");
        row("minus zero", "[{\"stream_id\":-0,\"rating\":-0.0}]");
        row("long numbers", "[{\"stream_id\":123456789012345678901234,\"rating\":18446744073709551615}]");
        row("exponent", "[{\"stream_id\":1e5,\"rating\":2.5E-3}]");
        row("real with many digits", "[{\"stream_id\":1,\"rating\":0.30000000000000004}]");
        row("leading zero", "[{\"stream_id\":012}]");
        row("bare minus", "[{\"stream_id\":-}]");
        row("dot without digits", "[{\"stream_id\":1.}]");
        // Literals, nulls, wrong kinds.
        row("literals", "[{\"stream_id\":true,\"name\":null,\"added\":false,\"trailer\":null}]");
        row("broken literal", "[{\"stream_id\":1,\"is_adult\":tru}]");
        row("number as icon", "[{\"stream_id\":1,\"stream_icon\":5}]");
        row("duplicate keys", "[{\"stream_id\":1,\"name\":\"first\",\"name\":\"second\"}]");
        // Nested values.
        row("nested under unread keys", "[{\"stream_id\":1,\"x\":[1,[2,{\"a\":[],\"b\":{\"c\":\"\\u00e9\"}}]],"
                                        "\"y\":{}}]");
        row("nested under a read key", "[{\"stream_id\":1,\"name\":[\"a\",{\"b\":2.5}],\"rating\":{\"x\":null}}]");
        row("deep nesting", "[{\"stream_id\":1,\"x\":" + QByteArray(40, '[') + QByteArray(40, ']') + "}]");
        row("too deep", "[{\"stream_id\":1,\"x\":" + QByteArray(300, '[') + QByteArray(300, ']') + "}]");
        // Not JSON, or not a list of objects.
        row("trailing text", "[{\"stream_id\":1}] x");
        row("trailing comma", "[{\"stream_id\":1},]");
        row("comment", "/* list */[{\"stream_id\":1}]");
        row("control character", "[{\"stream_id\":1,\"name\":\"a\tb\"}]");
        row("unterminated string", "[{\"stream_id\":1,\"name\":\"abc");
        row("unterminated list", "[{\"stream_id\":1}");
        row("not a list", "{\"stream_id\":1}");
        row("list of numbers", "[1,2]");
        row("empty text", "");
        row("byte order mark", "\xEF\xBB\xBF[{\"stream_id\":1}]");
        // Bytes that are not UTF-8, read and unread.
        row("bad UTF-8", "[{\"stream_id\":1,\"name\":\"Caf\xe9\",\"plot\":\"\xff\xfe\",\"category_id\":\"\xc3\"}]");
        row("good UTF-8", "[{\"stream_id\":1,\"name\":\"\xc3\xa9t\xc3\xa9 \xf0\x9d\x84\x9e\"}]");
        // Strings are scanned sixteen bytes at a time: a byte that is not
        // UTF-8, a cut sequence, an escape or a control character at each
        // place around the edges of those blocks, in a read and an unread value.
        for (int at : {0, 1, 14, 15, 16, 17, 30, 31, 32, 33}) {
            const QByteArray before(at, 'a');
            auto both = [&](const char* what, const QByteArray& inside) {
                QTest::newRow(qPrintable(QStringLiteral("%1 after %2 bytes").arg(QLatin1String(what)).arg(at)))
                    << "[{\"stream_id\":1,\"name\":\"" + before + inside + "\",\"plot\":\"" + before + inside +
                           "\",\"added\":\"1\"}]";
            };
            both("bad byte", "\xff" + QByteArray(20, 'z'));
            both("cut sequence at the end", "\xc3");
            both("good two-byte sequence", "\xc3\xa9");
            both("escaped quote", "\\\"z");
            both("unicode escape", "\\u00e9z");
            both("tab", "\tz");
        }
        // Panels write every element with the same keys in the same order,
        // and the quick reader first tries the last element's keys (when the
        // text goes on far enough, hence the long last element); an element
        // that differs must still be read key by key.
        const QByteArray more = ",{\"plot\":\"" + QByteArray(48, 'p') + "\"}]";
        row("keys in another order", "[{\"stream_id\":1,\"name\":\"A\",\"added\":\"5\"},"
                                     "{\"added\":\"6\",\"stream_id\":2,\"name\":\"B\"}" + more);
        row("a key longer than the last element's", "[{\"stream_id\":1,\"name\":\"A\"},{\"stream_id\":2,\"names\":\"B\"},"
                                                    "{\"stream_id\":3,\"name\":\"C\"}" + more);
        row("a key shorter than the last element's",
            "[{\"stream_idx\":1,\"name\":\"A\"},{\"stream_id\":2,\"name\":\"B\"}" + more);
        row("a blank before the colon",
            "[{\"stream_id\":1,\"name\":\"A\"},{\"stream_id\" :2,\"name\"\t:\"B\"},{\"stream_id\":3,\"name\":\"C\"}" + more);
        row("an escape in a key seen before",
            "[{\"stream_id\":1,\"name\":\"A\"},{\"stream_id\":2,\"na\\u006de\":\"B\"}" + more);
        row("keys of 31 and 32 bytes", "[{\"" + QByteArray(31, 'k') + "\":1,\"" + QByteArray(32, 'k') +
                                           "\":2,\"stream_id\":3},{\"" + QByteArray(31, 'k') + "\":1,\"" +
                                           QByteArray(32, 'k') + "\":2,\"stream_id\":4}" + more);
        row("more members than the last element",
            "[{\"stream_id\":1},{\"stream_id\":2,\"name\":\"B\",\"added\":\"3\"}" + more);
        row("keys that differ after their sixteenth byte",
            "[{\"stream_id\":1,\"container_extension\":\"mkv\"},{\"stream_id\":2,\"container_extensioN\":\"avi\"}" +
                more);
        // Members written the same way in element after element are taken
        // whole; a change anywhere in one (its key, its value, the comma or
        // brace after it) must be read afresh.
        QByteArray same = "[";
        for (const char* change :
             {"", "", "", "\"stream_id\":7,\"name\":\"Same title\",\"added\":null,\"container_extension\":\"mkw\"}",
              "\"stream_id\":7,\"name\":\"Same title\",\"added\":true,\"container_extension\":\"mkv\"}",
              "\"stream_id\":7,\"name\":\"Same title\" ,\"added\":null,\"container_extension\":\"mkv\" }",
              "\"stream_id\":70,\"name\":\"Same titl\\u0065\",\"added\":null,\"container_extension\":\"mkv\"}", "", ""})
            same += QByteArray(same.size() > 1 ? ",{" : "{") +
                    (*change ? QByteArray(change)
                             : QByteArray("\"stream_id\":7,\"name\":\"Same title\",\"added\":null,\"container_extension\":\"mkv\"}"));
        row("members written the same way", same + more);
        row("a known key as another's start", "[{\"name\":\"A\",\"stream_id\":1},{\"name_en\":\"B\",\"stream_id\":2}" + more);
        // Numbers at the limits of what the quick reader reads itself.
        row("18 and 19 digits", "[{\"stream_id\":123456789012345678,\"added\":1234567890123456789}]");
        row("whole numbers at the limits", "[{\"stream_id\":-9223372036854775808,\"added\":9223372036854775807,"
                                           "\"rating\":18446744073709551616}]");
        row("long fractions", "[{\"stream_id\":1,\"rating\":0.12345678901234567,\"added\":0.123456789012345678}]");
        row("a number ending the text", "[{\"stream_id\":12");
        row("a quote ending the text", "[{\"stream_id\":1,\"name\":\"");
    }
    void sameAsFullParser() {
        QFETCH(QByteArray, text);
        const std::string_view t(text.constData(), size_t(text.size()));
        const QSet<QString> marks{QStringLiteral("1")};
        const QHash<QString, double> progress{{QStringLiteral("20001"), 0.5}};
        for (const auto& keys : {kMovies, kSeries}) {
            auto read = [&](Reader reader) {
                return outcome([&] { return XtreamListParser::parse(t, keys, marks, {}, progress, reader); });
            };
            QCOMPARE(read(Reader::Quick), read(Reader::FullParserOnly));
        }
        auto channels = [&](Reader reader) {
            return outcome([&] { return XtreamListParser::parseChannels(t, {}, marks, reader); });
        };
        QCOMPARE(channels(Reader::Quick), channels(Reader::FullParserOnly));
    }

    // What panels send must not fall through to the slow parser.
    void panelListsReadQuickly() {
        const QByteArray text =
            "[{\"num\":1,\"name\":\"Caf\xc3\xa9 \\u00e9\",\"stream_id\":20001,\"stream_icon\":\"http:\\/\\/h\\/1.png\","
            "\"rating\":\"7.5\",\"rating_5based\":3.75,\"added\":\"1700000000\",\"category_ids\":[12],"
            "\"backdrop_path\":[],\"tv_archive\":0,\"direct_source\":\"\",\"trailer\":null},\n{\"num\":2}]";
        const Utf8Keys none(QSet<QString>{});
        const Utf8Map<double> noProgress(QHash<QString, double>{});
        XtreamListFields::ListBuilder builder(kMovies, none, none, noProgress, 2);
        QCOMPARE(XtreamListScanner::read(std::string_view(text.constData(), size_t(text.size())), builder),
                 XtreamListScanner::Outcome::Read);
        QCOMPARE(builder.takeContents().size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestListReaders)
#include "test_list_readers.moc"
