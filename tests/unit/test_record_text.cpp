// The records' texts: the same text whichever way it was made (inline, carved
// from record blocks, a heap copy), compared and hashed like the QString it
// stands for; copies that outlive their records and blocks; numbers read as
// QString reads them; and the texts the list parser writes from JSON.

#include "records/content_filter.h"
#include "records/record_blocks.h"
#include "records/record_text.h"
#include "repositories/content_repository.h"
#include "repositories/xtream_list_parser.h"

#include <QTest>
#include <algorithm>
#include <numeric>
#include <thread>

namespace {
// The view borrows the array's bytes, so the QByteArray has to outlive it. The size is passed
// along, so a zero byte would not end the text.
std::string_view view(const QByteArray& b) { return std::string_view(b.constData(), size_t(b.size())); }

// Its text made the three ways, from the same UTF-8.
struct ThreeWays {
    // Declared before the texts because members are built in this order: the block storage has to
    // exist when inBlock is carved from it, and it is destroyed after the three texts.
    RecordBlocks blocks;
    RecordText fromQString, fromUtf8, inBlock;
    // fromQString gets text that QString has already decoded, with invalid bytes replaced. The
    // other two get the raw bytes and have to reach the same result on their own.
    explicit ThreeWays(const QByteArray& utf8)
        : fromQString(QString::fromUtf8(utf8)), fromUtf8(RecordText::fromUtf8(view(utf8))),
          inBlock(RecordText::inBlock(blocks, view(utf8))) {}
};
} // namespace

// A slot whose name ends in _data supplies rows to the slot of the same name, which runs once per
// row and reads its columns with QFETCH. A failed QVERIFY or QCOMPARE returns from the slot, so
// checks placed after a size or null check can rely on it.
class TestRecordText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows of 15 and 16 bytes stand on either side of the limit for texts kept inside the
    // RecordText itself. The others cover multi-byte sequences and input that is not valid UTF-8.
    void sameTextEveryWay_data() {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("short id") << QByteArray("12345") << QStringLiteral("12345");
        QTest::newRow("15 bytes, the most inside")
            << QByteArray("abcdefghijklmno") << QStringLiteral("abcdefghijklmno");
        QTest::newRow("16 bytes, the least outside")
            << QByteArray("abcdefghijklmnop") << QStringLiteral("abcdefghijklmnop");
        // Four characters but five bytes, since é takes two in UTF-8: a length counted in
        // characters would cut the text.
        QTest::newRow("short non-ASCII") << QByteArray("Caf\xc3\xa9") << QStringLiteral(u"Café");
        QTest::newRow("7 UTF-16 units, 16 bytes")
            << QByteArray("\xe6\x9d\xb1\xe4\xba\xac\xe6\x9d\xb1\xe4\xba\xac ab") << QStringLiteral(u"東京東京 ab");
        // The clef is one sequence of four UTF-8 bytes and a surrogate pair, two units, in UTF-16.
        QTest::newRow("beyond U+FFFF") << QByteArray("Clef \xf0\x9d\x84\x9e and more text")
                                       << QStringLiteral(u"Clef 𝄞 and more text");
        // FF and FE occur nowhere in valid UTF-8. The expected text is whatever QString::fromUtf8
        // makes of them, so the test follows Qt and does not fix the number of replacement
        // characters itself.
        QTest::newRow("invalid UTF-8 reads as QString reads it")
            << QByteArray("Bad \xff\xfe byte in a long title")
            << QString::fromUtf8("Bad \xff\xfe byte in a long title");
        // E6 opens a sequence of three bytes and only two are there, so a decoder that trusted the
        // lead byte would read past the end.
        QTest::newRow("cut sequence at the end") << QByteArray("Title ends mid-character \xe6\x9d")
                                                 << QString::fromUtf8("Title ends mid-character \xe6\x9d");
    }
    void sameTextEveryWay() {
        QFETCH(QByteArray, utf8);
        QFETCH(QString, text);
        ThreeWays t(utf8);
        const QString longer = text + QLatin1Char('x');
        // Same length as the text, with the lowest bit of the last unit flipped: "12345" ends in
        // 0x35 and becomes "12344". This catches a comparison that looks only at sizes or at a
        // leading part. An empty text has no last unit, so it starts from "x", which becomes "y".
        QString changed = text.isEmpty() ? QStringLiteral("x") : text;
        changed[changed.size() - 1] = QChar(changed.back().unicode() ^ 1);
        for (const RecordText* r : {&t.fromQString, &t.fromUtf8, &t.inBlock}) {
            QCOMPARE(r->toString(), text);
            QCOMPARE(QString(*r), text);
            QCOMPARE(r->isEmpty(), text.isEmpty());
            QVERIFY(*r == text && text == *r && !(*r != text));
            QVERIFY(*r != longer && *r != changed);
            // An empty text has nothing to chop, and chopped(1) on it would be out of range.
            if (!text.isEmpty()) QVERIFY(*r != text.chopped(1));
            QVERIFY(*r == QStringView(text));
            // Always valid UTF-8: the bytes are the QString's own UTF-8.
            QCOMPARE(QByteArray(r->utf8().data(), qsizetype(r->utf8().size())), text.toUtf8());
            // Equal texts need equal hashes for the same seed, or a text carved from a block would
            // not be found in a QHash whose key was made from a QString.
            QVERIFY(*r == t.fromQString);
            QCOMPARE(qHash(*r, 7), qHash(t.fromQString, 7));
        }
        // The two encodings agree only when each character is ASCII: é is the single byte E9 in
        // Latin-1 but C3 A9 in UTF-8. The QLatin1String points into a temporary array, which lives
        // just until this comparison ends.
        if (text.toLatin1() == text.toUtf8()) // ASCII
            QVERIFY(t.inBlock == QLatin1String(text.toLatin1()));
    }

    // Texts the list reader knows to be valid are copied by words that may
    // overlap: every length, cut out of a longer text whose neighbouring
    // bytes must not leak in.
    void validTextsOfEveryLength() {
        // There are 52 characters between the angle brackets, so n runs from 0 to 52 and the last
        // text ends right before the closing bracket. With n = 3 the text is "012", with '<'
        // before it and '3' after it as the bytes that must stay out.
        const std::string around = "<0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOP>";
        RecordBlocks blocks;
        for (size_t n = 0; n + 2 <= around.size(); ++n) {
            const std::string_view bytes(around.data() + 1, n);
            const RecordText t = RecordText::inBlockValid(blocks, bytes);
            QCOMPARE(t.utf8(), bytes);
            // The unchecked way has to give the same text as the one that accepts arbitrary bytes.
            QVERIFY(t == RecordText::fromUtf8(bytes));
            QCOMPARE(t.isEmpty(), n == 0);
            // Copies are checked at each length too, so they cover texts short enough to be stored
            // inside as well as longer ones.
            const RecordText copy = t;
            QCOMPARE(copy.utf8(), bytes);
        }
    }

    void latin1Comparison() {
        const RecordText cafe(QStringLiteral(u"Café au lait, long enough"));
        // The stored text holds é as two bytes and the Latin-1 side as one, so comparing raw bytes
        // or byte counts would call these equal texts different.
        QVERIFY(cafe == QLatin1String("Caf\xe9 au lait, long enough"));
        // Only the accent differs here, so é must not be folded to e.
        QVERIFY(cafe != QLatin1String("Cafe au lait, long enough"));
        QVERIFY(RecordText(QStringLiteral("mp4")) == QLatin1String("mp4"));
        QVERIFY(RecordText() == QLatin1String(""));
    }

    // A copy keeps its bytes: a carved text its block (the block goes back
    // with its last holder, on any thread), a heap text its one copy.
    void copiesOutliveRecordsAndBlocks() {
        // Checks below are made relative to this count, so blocks that were alive before the test
        // do not matter.
        const std::size_t before = RecordBlocks::liveBlocks();
        std::vector<RecordText> kept;
        RecordText heap;
        {
            // The blocks and the records both end with this scope. After it, only the texts in
            // kept and heap still hold anything.
            RecordBlocks blocks;
            ContentList records;
            for (int i = 0; i < 30000; ++i) // several blocks of records and texts
                records.append(blocks.make<ContentModel>(
                    RecordText::inBlock(blocks, std::to_string(i)), RecordText(),
                    RecordText::inBlock(blocks, "A title long enough to be carved " + std::to_string(i)), RecordText(),
                    RecordText(), RecordText(), RecordText(), RecordText(), RecordText(), false, false, 0.0));
            // Makes sure the records really spread over several blocks; with a single block the
            // upper bound checked after the scope would say little.
            QVERIFY(RecordBlocks::liveBlocks() >= before + 3);
            kept.push_back(records[5]->title);
            kept.push_back(records[29999]->title);
            RecordText moved = records[12345]->title;
            // The moved-from text must read as empty, not as a second view of bytes it no longer
            // holds.
            kept.push_back(std::move(moved));
            QVERIFY(moved.isEmpty());
            heap = RecordText(QStringLiteral("A heap text, shared by its copies"));
            RecordText other = heap;
            other = other; // self-assignment keeps it
            heap = other;
        }
        QCOMPARE(kept[0], QStringLiteral("A title long enough to be carved 5"));
        QCOMPARE(kept[1], QStringLiteral("A title long enough to be carved 29999"));
        QCOMPARE(kept[2], QStringLiteral("A title long enough to be carved 12345"));
        QCOMPARE(heap, QStringLiteral("A heap text, shared by its copies"));
        // Three carved texts are kept, from records 5, 12345 and 29999, so at most three blocks
        // may remain: one for each text if they lie in different blocks. More would mean that a
        // block stays alive without a holder.
        QVERIFY(RecordBlocks::liveBlocks() > before && RecordBlocks::liveBlocks() <= before + 3);
        // The vector is moved into the lambda, so the thread has the last holders and the blocks
        // are released there. join() comes before the count is read, otherwise the comparison
        // would race with the release.
        std::thread([texts = std::move(kept)]() mutable { texts.clear(); }).join();
        QCOMPARE(RecordBlocks::liveBlocks(), before);
    }

    // As QString::toLongLong() and toDouble(), ok flag included.
    void numbers_data() {
        QTest::addColumn<QString>("text");
        for (const char* t : {"1700000000", "-42", " 42 ", "+7", "7.5", "1e3", "0x10", "abc", "", "9223372036854775808",
                              "12345678901234567890123456789012345678901234567890123456789012345678901234567890"})
            QTest::newRow(*t ? t : "empty") << QString::fromLatin1(t);
        QTest::newRow("Arabic digits") << QStringLiteral(u"٣٤");
        QTest::newRow("no-break space") << QStringLiteral(u"\u00a012");
    }
    // No expected numbers are written down: QString's own answer for the same text is the
    // reference, for failures as well as for values.
    void numbers() {
        QFETCH(QString, text);
        RecordBlocks blocks;
        const QByteArray utf8 = text.toUtf8();
        for (const RecordText& r : {RecordText(text), RecordText::inBlock(blocks, view(utf8))}) {
            // Both flags are reused for the second pair of calls, so they are compared after each
            // pair, before the next overwrites them.
            bool ok1 = false, ok2 = false;
            QCOMPARE(r.toLongLong(&ok1), text.toLongLong(&ok2));
            QCOMPARE(ok1, ok2);
            QCOMPARE(r.toDouble(&ok1), text.toDouble(&ok2));
            QCOMPARE(ok1, ok2);
        }
    }

    // The A-Z order of the content screen is QString's order of the
    // lower-case titles, including between U+E000..U+FFFF and beyond U+FFFF,
    // where UTF-8 byte order differs.
    void titleOrderIsQStringOrder() {
        // In UTF-16 the clef begins with the surrogate D834, so it sorts before U+E000 and U+FFFD.
        // In UTF-8 it begins with F0, after their EE and EF, so a plain byte comparison would put
        // it last.
        const QStringList titles = {QStringLiteral(u"\uFFFD replacement"),
                                    QStringLiteral(u"𝄞 clef"),
                                    QStringLiteral(u"\uE000 private"),
                                    QStringLiteral(u"Zebra"),
                                    QStringLiteral(u"zebra"),
                                    QStringLiteral(u"École"),
                                    QStringLiteral(u"ecole"),
                                    QStringLiteral(u"東京"),
                                    QStringLiteral(u"ÄRGER"),
                                    QStringLiteral(u"a"),
                                    QStringLiteral(u"ab"),
                                    QStringLiteral(u"\U0001F600 smile")};
        ContentList items;
        for (const QString& t : titles)
            items.append(std::make_shared<ContentModel>(RecordText(), RecordText(), t, RecordText(), RecordText(),
                                                        RecordText(), RecordText(), RecordText(), RecordText(), false,
                                                        false, 0.0));
        // Holds row numbers, not titles, as filterAndSortRows returns them. "Zebra" (row 3) and
        // "zebra" (row 4) have the same lower-case key, and the stable sort keeps 3 before 4, so
        // both sorts under test must keep equal titles in source order.
        std::vector<int> expected(size_t(titles.size()));
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(),
                         [&](int a, int b) { return titles[a].toLower() < titles[b].toLower(); });
        ContentIndex index(items);
        QCOMPARE(index.filterAndSortRows(QStringLiteral("all"), QString(), ContentSort::AToZ), expected);
        // A copy is sorted because items has to stay in source order: expected indexes into it.
        // The comparison is of shared pointers, so it asks for the very same records, not merely
        // equal titles.
        ContentList sorted = items;
        ContentFilter::sortContents(sorted, ContentSort::AToZ);
        for (size_t i = 0; i < expected.size(); ++i)
            QCOMPARE(sorted[qsizetype(i)], items[expected[i]]);
    }

    // Texts the parser writes from the JSON bytes: escapes unescaped, a text
    // longer than the parser's buffer (it comes in parts), shared repeating
    // texts, and marks found by a non-ASCII id written with escapes.
    void parsedTexts() {
        // 5000 letters followed by é, a quote and "end", 5005 units in all. The escapes stand at
        // the very end of the JSON form, after the long plain run.
        const QString longTitle = QString(5000, QLatin1Char('x')) + QStringLiteral(u"é\"end");
        QByteArray longJson = QByteArray(5000, 'x') + "\\u00e9\\\"end";
        const QByteArray json = "[{\"stream_id\":\"\\u00e9t\\u00e9 1\",\"name\":\"Tab\\there \\\"quoted\\\" "
                                "\\ud834\\udd1e\",\"category_id\":\"A category id over fifteen\",\"rating\":7.5,"
                                "\"added\":1700000000,\"stream_icon\":\"http:\\/\\/h\\/p.png\"},"
                                "{\"stream_id\":2,\"name\":\"" +
                                longJson +
                                "\",\"category_id\":\"A category id over fifteen\",\"container_extension\":null}]";
        // The keys are plain text while the JSON writes the id with escapes, so the parser has to
        // look up the unescaped id. Searching by the raw JSON bytes would miss both marks.
        QSet<QString> favorites = {QStringLiteral(u"été 1")};
        QHash<QString, double> progress = {{QStringLiteral(u"été 1"), 0.25}};
        const ContentList list = XtreamListParser::parse(
            view(json), {ContentsType::movie, "stream_id", "stream_icon", "trailer"}, favorites, {}, progress);
        // Checked first, since the indexing below needs both records.
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0]->id, QStringLiteral(u"été 1"));
        QCOMPARE(list[0]->title, QStringLiteral(u"Tab\there \"quoted\" 𝄞"));
        QCOMPARE(list[0]->icon, QStringLiteral("http://h/p.png"));
        // Numbers in the JSON become text with the digits they were written with: 7.5 gives "7.5",
        // without a change of form.
        QCOMPARE(list[0]->rating, QStringLiteral("7.5"));
        QCOMPARE(list[0]->addedAt, QStringLiteral("1700000000"));
        QVERIFY(list[0]->liked && !list[0]->watched);
        QCOMPARE(list[0]->progress, 0.25);
        QCOMPARE(list[1]->title, longTitle);
        // A null extension counts as not given and gets the default.
        QCOMPARE(list[1]->extension, QStringLiteral("mp4"));
        QVERIFY(!list[1]->liked);
        // One text for the category both share.
        QVERIFY(static_cast<const void*>(list[0]->categoryId.utf8().data()) ==
                static_cast<const void*>(list[1]->categoryId.utf8().data()));
        QCOMPARE(list[1]->categoryId, QStringLiteral("A category id over fifteen"));
    }
};

// A core application without a window system is enough here. The moc file is included below
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestRecordText)
#include "test_record_text.moc"
