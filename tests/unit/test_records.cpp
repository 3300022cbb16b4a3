// Records built from maps: the text form of JSON values, per-record defaults,
// required keys and type rules, and the content screen's filter and sort.

#include "records/category_model.h"
#include "records/channel_model.h"
#include "records/content_filter.h"
#include "records/content_model.h"
#include "records/episod_model.h"
#include "records/json_text.h"
#include "records/program_model.h"
#include "records/record_blocks.h"
#include "records/season_model.h"

#include <QTest>
#include <boost/json/parse.hpp>
#include <thread>

namespace json = boost::json;

// Returns the object by value because the parsed value is a temporary. Text that does not parse,
// or whose top level is not an object, throws, so a typing error in a test's JSON shows up as a
// failure.
static json::object obj(const char* text) { return json::parse(text).as_object(); }

// The tests build records from small JSON objects and check what each kind does with absent, empty
// and wrongly typed values. The kinds differ in these rules, so a default seen in one test must
// not be assumed for another kind. The later tests cover filtering, sorting and the lifetime of
// records made in blocks.
class TestRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first column is JSON source, so strings carry their own quotes there, while the expected
    // column has none.
    void textForm_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("string unchanged") << R"("12 a")"
                                          << "12 a";
        QTest::newRow("whole number") << "123"
                                      << "123";
        QTest::newRow("negative") << "-7"
                                  << "-7";
        // This is 2 to the power 64 minus 1. It does not fit a signed 64-bit integer, so it comes
        // out of the parser as an unsigned value and needs handling of its own.
        QTest::newRow("big unsigned") << "18446744073709551615"
                                      << "18446744073709551615";
        // A real keeps its fraction even when it is zero, which sets it apart from the whole
        // number 1, whose text is "1".
        QTest::newRow("real with zero fraction") << "1.0"
                                                 << "1.0";
        QTest::newRow("real shortest") << "0.35"
                                       << "0.35";
        // The text is made from the value and not from the source: 2.5e2 is the real 250, written
        // with ".0" like other whole reals of moderate size.
        QTest::newRow("real exponent in source") << "2.5e2"
                                                 << "250.0";
        QTest::newRow("tiny real") << "1.5e-7"
                                   << "1.5e-7";
        // From this size the exponent form is used, with a plus sign and without ".0".
        QTest::newRow("huge real") << "1e21"
                                   << "1e+21";
        QTest::newRow("true") << "true"
                              << "true";
        QTest::newRow("false") << "false"
                               << "false";
        QTest::newRow("null") << "null"
                              << "null";
        // Items are written in their own text form, so the inner string loses its quotes, and they
        // are joined with a comma and a space.
        QTest::newRow("list") << R"([1,"a"])"
                              << "[1, a]";
    }
    void textForm() {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        const json::value v = json::parse(json.toStdString());
        QCOMPARE(JsonText::textForm(v), expected);
        // Does not depend on the row: having no value at all reads the same as a JSON null.
        QCOMPARE(JsonText::textForm(nullptr), QStringLiteral("null"));
    }

    // An absent and an empty title both become "Unknown", and a number is accepted as a title in
    // its text form. The id is stricter: it has to be there and it has to be a string, so the
    // number 3 is refused even though the missing title alone would be fine.
    void categories() {
        QCOMPARE(CategoryModel::fromJson(obj(R"({"id":"1","title":""})"))->title, QStringLiteral("Unknown"));
        QCOMPARE(CategoryModel::fromJson(obj(R"({"id":"1"})"))->title, QStringLiteral("Unknown"));
        QCOMPARE(CategoryModel::fromJson(obj(R"({"id":"1","title":5})"))->title, QStringLiteral("5"));
        QVERIFY_THROWS_EXCEPTION(RecordError, CategoryModel::fromJson(obj(R"({"title":"x"})")));
        QVERIFY_THROWS_EXCEPTION(RecordError, CategoryModel::fromJson(obj(R"({"id":3})")));
    }

    // A channel reads its id from stream_id and its title from name. Unlike a category it takes a
    // numeric id, turning 123 into "123", and it never refuses a record for lacking one.
    void channelDefaults() {
        auto c = ChannelModel::fromJson(obj(R"({"stream_id":123,"name":"News"})"));
        QCOMPARE(c->id, QStringLiteral("123"));
        QCOMPARE(c->title, QStringLiteral("News"));
        QCOMPARE(c->extension, QStringLiteral("ts"));
        QVERIFY(c->icon.isEmpty() && c->addedAt.isEmpty() && c->categoryId.isEmpty() && c->m3uUrl.isEmpty());
        QVERIFY(!c->liked && !c->watched);
        // The programs are unset, which is a different state from a list that is present but
        // empty.
        QVERIFY(!c->programs.has_value());
        QCOMPARE(ChannelModel::fromJson(obj(R"({"stream_id":1,"name":""})"))->title, QStringLiteral("Unknown"));
        // An absent stream_id gives the text form of nothing.
        QCOMPARE(ChannelModel::fromJson(obj(R"({"name":"x"})"))->id, QStringLiteral("null"));
    }

    // Apart from the one fault named, each row is a record that would be accepted. The row with a
    // numeric icon, for instance, has both required keys, so the icon alone must cause the error.
    // Keep to this in new rows, or a rule could stop working without a test noticing.
    void typeRules_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("json");
        QTest::newRow("channel category_id number") << "channel"
                                                    << R"({"stream_id":1,"category_id":5})";
        QTest::newRow("channel liked not bool") << "channel"
                                                << R"({"stream_id":1,"liked":"true"})";
        QTest::newRow("content without id") << "content"
                                            << R"({"category_id":"1"})";
        QTest::newRow("content without category") << "content"
                                                  << R"({"id":"1"})";
        // Progress has to be a real: the whole number 1 is refused, although it has the same value
        // as 1.0.
        QTest::newRow("content progress whole number") << "content"
                                                       << R"({"id":"1","category_id":"1","progress":1})";
        QTest::newRow("content icon number") << "content"
                                             << R"({"id":"1","category_id":"1","icon":4})";
        // A program needs its id and both timestamps; this row leaves out the stop and the next
        // one the id.
        QTest::newRow("program without stop") << "program"
                                              << R"({"id":"1","start_timestamp":"1"})";
        QTest::newRow("program without id") << "program"
                                            << R"({"start_timestamp":"1","stop_timestamp":"2"})";
        QTest::newRow("episode without id") << "episod"
                                            << R"({"title":"x"})";
        QTest::newRow("episode title number") << "episod"
                                              << R"({"id":"1","title":3})";
    }
    // The record column has to be one of the four words below, spelled the same, because each
    // check runs only when its word matches.
    void typeRules() {
        QFETCH(QString, record);
        QFETCH(QString, json);
        const json::object o = obj(json.toUtf8().constData());
        if (record == QLatin1String("channel")) QVERIFY_THROWS_EXCEPTION(RecordError, ChannelModel::fromJson(o));
        if (record == QLatin1String("content")) QVERIFY_THROWS_EXCEPTION(RecordError, ContentModel::fromJson(o));
        if (record == QLatin1String("program")) QVERIFY_THROWS_EXCEPTION(RecordError, ProgramModel::fromJson(o));
        if (record == QLatin1String("episod")) QVERIFY_THROWS_EXCEPTION(RecordError, EpisodModel::fromJson(o));
    }

    // An empty added time counts as absent and becomes "0", and a missing rating becomes "0.0", so
    // both texts can be read as numbers.
    void contentDefaults() {
        auto c = ContentModel::fromJson(obj(R"({"id":"9","category_id":"2","added":""})"));
        QCOMPARE(c->addedAt, QStringLiteral("0"));
        QCOMPARE(c->rating, QStringLiteral("0.0"));
        // Content gets no default extension here, while a channel gets "ts" and an episode "mp4".
        QCOMPARE(c->extension, QString());
        QCOMPARE(c->title, QStringLiteral("Unknown"));
        QCOMPARE(c->progress, 0.0);
        QVERIFY(!c->m3uSeasons);
        // The counterpart of the refused whole number: a real progress is taken as it is. The
        // title, in contrast, may be a number.
        auto p = ContentModel::fromJson(obj(R"({"id":"9","category_id":"2","progress":0.35,"title":7})"));
        QCOMPARE(p->progress, 0.35);
        QCOMPARE(p->title, QStringLiteral("7"));
    }

    // Only the id is required. The series id and the season may come as numbers and are kept as
    // text, so 44 is stored as "44".
    void episodDefaults() {
        auto e = EpisodModel::fromJson(obj(R"({"id":"1","series_id":44})"));
        QCOMPARE(e->season, QStringLiteral("1"));
        QCOMPARE(e->extension, QStringLiteral("mp4"));
        QCOMPARE(e->seriesId, QStringLiteral("44"));
        QCOMPARE(e->title, QStringLiteral("Unknown"));
        QVERIFY(e->addedAt.isEmpty());
        QCOMPARE(EpisodModel::fromJson(obj(R"({"id":"1","season":2})"))->season, QStringLiteral("2"));
        // An empty title stays empty; just an absent one becomes "Unknown". Channels and
        // categories replace both.
        QCOMPARE(EpisodModel::fromJson(obj(R"({"id":"1","title":""})"))->title, QString());
    }

    // The column is a piece of JSON that begins with its own comma, so that it can be put in
    // before the closing brace; an empty piece leaves the key out. The flag is set by 1 as a whole
    // number or as a string. The real 1.0 does not count, its text form being "1.0" and not "1".
    void programArchive_data() {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<bool>("expected");
        QTest::newRow("number 1") << R"(,"has_archive":1)" << true;
        QTest::newRow("text 1") << R"(,"has_archive":"1")" << true;
        QTest::newRow("number 0") << R"(,"has_archive":0)" << false;
        QTest::newRow("text 0") << R"(,"has_archive":"0")" << false;
        QTest::newRow("absent") << "" << false;
        QTest::newRow("real 1.0") << R"(,"has_archive":1.0)" << false;
    }
    void programArchive() {
        QFETCH(QString, archive);
        QFETCH(bool, expected);
        // The raw string stops before the closing brace, which is added after the piece. The first
        // row gives an object ending in "stop_timestamp":"20","has_archive":1}.
        const QByteArray text = R"({"id":"1","start_timestamp":"10","stop_timestamp":"20")" + archive.toUtf8() + "}";
        auto p = ProgramModel::fromJson(obj(text.constData()));
        QCOMPARE(p->hasArchive, expected);
        QCOMPARE(p->title, QStringLiteral("Unknown"));
    }

    // The season number may be a number in the JSON and is kept as text. A missing title gets the
    // usual word, while a missing cover stays empty.
    void seasons() {
        auto s = SeasonModel::fromJson(obj(R"({"season_number":3})"));
        QCOMPARE(s->seasonNumber, QStringLiteral("3"));
        QCOMPARE(s->title, QStringLiteral("Unknown"));
        QCOMPARE(s->cover, QString());
    }

    void sharedItemView() {
        // Screens hold records through the shared view; a flag set through one
        // holder shows in every other.
        auto movie = ContentModel::fromJson(obj(R"({"id":"1","category_id":"c","progress":0.5})"));
        auto channel = ChannelModel::fromJson(obj(R"({"stream_id":"2","category_id":"k"})"));
        auto episod = EpisodModel::fromJson(obj(R"({"id":"3","series_id":"s"})"));
        // Three different kinds in one list: the pointers share ownership with movie, channel and
        // episod, so nothing is copied and the flag set in the loop lands in the original records.
        QList<std::shared_ptr<SharedItem>> items{movie, channel, episod};
        for (auto& i : items)
            i->liked = true;
        QVERIFY(movie->liked && channel->liked && episod->liked);
        // The accessors are called through the common base, and each has to reach the field of the
        // actual kind: progress for the movie, the category for the channel, the series for the
        // episode.
        QCOMPARE(items[0]->progressValue(), 0.5);
        QCOMPARE(items[1]->categoryIdValue(), QStringLiteral("k"));
        QCOMPARE(items[2]->seriesIdValue(), QStringLiteral("s"));
        QCOMPARE(items[1]->kind(), ContentsType::channel);
    }

    void filterAndSort() {
        // All records start in category c1 with no flags and no progress. The added time and the
        // rating are texts, as in real records, and become numbers only when sorting.
        auto make = [](const char* id, const char* title, const char* added, const char* rating) {
            auto c = std::make_shared<ContentModel>(QString::fromLatin1(id), QStringLiteral("c1"),
                                                    QString::fromLatin1(title), QString(), QString::fromLatin1(rating),
                                                    QString(), QString::fromLatin1(added), QString(), QString(), false,
                                                    false, 0.0);
            return c;
        };
        ContentList items{make("1", "Lone STAR", "30", "0.5"), make("2", "Stars", "10", ""),
                          make("3", "Sta r", "20", "7.1"), make("4", "alpha", "5", "abc")};
        // Each change marks a different record, so each category tested below has exactly one
        // match and a mix-up of two flags gives the wrong id.
        items[2]->categoryId = QStringLiteral("c2");
        items[3]->liked = true;
        items[1]->progress = 0.2;
        items[0]->watched = true;

        // Joins the ids in list order, so one comparison checks which records are there and also
        // their order.
        auto ids = [](const ContentList& l) {
            QStringList out;
            for (auto& c : l)
                out << c->id;
            return out.join(QLatin1Char(','));
        };
        // The search ignores case and looks anywhere in the title, so "star" finds "Lone STAR" and
        // "Stars". "Sta r" is not found, since the space counts. The default order is that of the
        // source list.
        QCOMPARE(ids(ContentFilter::filterAndSort(items, QStringLiteral("all"), QStringLiteral("star"),
                                                  ContentSort::Default)),
                 QStringLiteral("1,2"));
        QCOMPARE(ids(ContentFilter::filterAndSort(items, QStringLiteral("c2"), {}, ContentSort::Default)),
                 QStringLiteral("3"));
        QCOMPARE(ids(ContentFilter::filterAndSort(items, QStringLiteral("favorites"), {}, ContentSort::Default)),
                 QStringLiteral("4"));
        // Chosen by progress: only record 2 has one above zero.
        QCOMPARE(
            ids(ContentFilter::filterAndSort(items, QStringLiteral("continue-watching"), {}, ContentSort::Default)),
            QStringLiteral("2"));
        // Chosen by the watched flag, which only record 1 has.
        QCOMPARE(ids(ContentFilter::filterAndSort(items, QStringLiteral("recent"), {}, ContentSort::Default)),
                 QStringLiteral("1"));
        // Ascending by number: 5, 10, 20, 30. Compared as text, "5" would come after "30" and
        // record 4 would be last instead of first.
        QCOMPARE(ids(ContentFilter::filterAndSort(items, QStringLiteral("all"), {}, ContentSort::Added)),
                 QStringLiteral("4,2,3,1"));
        // Compared in lower case: alpha, lone star, sta r, stars. "sta r" comes before "stars"
        // because a space sorts before a letter.
        QCOMPARE(ids(ContentFilter::filterAndSort(items, QStringLiteral("all"), {}, ContentSort::AToZ)),
                 QStringLiteral("4,1,3,2"));
        QCOMPARE(ids(ContentFilter::filterAndSort(items, QStringLiteral("all"), {}, ContentSort::ZToA)),
                 QStringLiteral("2,3,1,4"));
        // An empty or unreadable rating counts as 0, after 0.5.
        const QString byRating =
            ids(ContentFilter::filterAndSort(items, QStringLiteral("all"), {}, ContentSort::Rating));
        // Highest first: 7.1, then 0.5. Records 2 and 4 both count as 0, and their order is left
        // open, so only the beginning is compared.
        QVERIFY2(byRating.startsWith(QStringLiteral("3,1,")), qPrintable(byRating));

        // The screen's prepared index gives the same lists (order of equal keys aside).
        const ContentIndex index(items);
        // Runs each category with each search and each order, 125 combinations. The whole id
        // strings are compared, so records with equal keys have to come out in the same order from
        // both ways too.
        for (const char* category : {"all", "c1", "favorites", "recent", "continue-watching"})
            for (const char* search : {"", "star", "STA", "a", "x"})
                for (int sort = 0; sort <= 4; ++sort) {
                    // The sort values 0 to 4 are cast to the enumeration, so a new order needs a
                    // higher loop bound to be covered, here and in the next test.
                    const auto a = ContentFilter::filterAndSort(items, QString::fromLatin1(category),
                                                                QString::fromLatin1(search), ContentSort(sort));
                    const auto b = index.filterAndSort(QString::fromLatin1(category), QString::fromLatin1(search),
                                                       ContentSort(sort));
                    QCOMPARE(ids(b), ids(a));
                }
    }

    // The prepared index against the plain filter, keystroke by keystroke on
    // one index (so its kept searches are used), over titles in several
    // scripts and enough items that both ways of sorting the matches run.
    void indexFollowsTyping() {
        // Item i takes word i % 12 followed by its number. Several words differ only in case or
        // share a beginning, so a search may match one word, a group of them, or just the digits
        // at the end.
        const char* words[] = {"Lone STAR", "stars",         "Café Noir", "CAFÉ",       "Żółw",  "ŻÓŁW wodny",
                               "Ночь",      "НОЧЬ в городе", "東京",      "東京 Story", "sta r", "Night"};
        ContentList items;
        // 37 and 53 share no factor with 400, so i * 37 % 400 and i * 53 % 400 each run through 0
        // to 399 without repeating. Ratings and added times are therefore unique, and the expected
        // order is not left to ties.
        for (int i = 0; i < 400; ++i) {
            const QString title = QString::fromUtf8(words[i % std::size(words)]) + QStringLiteral(" %1").arg(i);
            auto c = std::make_shared<ContentModel>(
                QString::number(i), QStringLiteral("c%1").arg(i % 5), title, QString(), QString::number((i * 37) % 400),
                QString(), QString::number((i * 53) % 400), QString(), QString(), false, false, 0.0);
            // Liked follows i % 3 while the category follows i % 5 and the word i % 12, so the
            // favorites cut across both categories and titles.
            c->liked = i % 3 == 0;
            items.append(c);
        }
        auto ids = [](const ContentList& l) {
            QStringList out;
            for (auto& c : l)
                out << c->id;
            return out.join(QLatin1Char(','));
        };
        // Built once and used for the whole run. A fresh index for each search would have nothing
        // kept from the previous one, and that is the part being tested.
        const ContentIndex index(items);
        // Typing, deleting, retyping, jumping to another text; upper and lower
        // case of accented, Polish, Cyrillic and Japanese letters.
        const char* typed[] = {"",       " ",   "s",      "st",   "sta", "star", "stars",  "star",   "st",
                               "s",      "",    "c",      "ca",   "caf", "café", "CAFÉ",   "café n", "ż",
                               "żÓ",     "ŻÓŁ", "żółw 1", "żółw", "н",   "ноч",  "НОЧЬ В", "東",     "東京",
                               "東京 s", "1",   "12",     "123",  "x",   "",     "a r"};
        // "none" is no item's category id. The typed texts are the innermost loop, so the full
        // typing sequence is played again for each category and order.
        for (const char* category : {"all", "c3", "favorites", "none"})
            for (int sort = 0; sort <= 4; ++sort)
                for (const char* t : typed) {
                    const QString text = QString::fromUtf8(t);
                    // The plain filter works from the list on each call and keeps nothing between
                    // searches, which makes it the reference.
                    const QString want = ids(
                        ContentFilter::filterAndSort(items, QString::fromLatin1(category), text, ContentSort(sort)));
                    // The message names the category, text and order, as these loops are not data
                    // rows and a bare failure would not tell which combination it was.
                    QVERIFY2(ids(index.filterAndSort(QString::fromLatin1(category), text, ContentSort(sort))) == want,
                             qPrintable(QStringLiteral("%1 / %2 / %3").arg(QLatin1String(category), text).arg(sort)));
                }
        // Flags change in place between keystrokes; the kept searches do not
        // hide that.
        QCOMPARE(
            index.filterAndSortRows(QStringLiteral("favorites"), QStringLiteral("Café"), ContentSort::Default).size(),
            size_t(34)); // the liked of the Café titles: items 3, 15, ..., 399
        items[2]->liked = false;
        // Item 14 is a "Café Noir" title (14 % 12 = 2) that was not liked at first (14 % 3 = 2).
        // The same search is repeated, so what the index kept may serve for the text match, but
        // the flag has to be read again from the record.
        items[14]->liked = true;
        const std::vector<int> rows =
            index.filterAndSortRows(QStringLiteral("favorites"), QStringLiteral("Café"), ContentSort::Default);
        // The rows are positions in items, which here equal the item numbers.
        QVERIFY(std::find(rows.begin(), rows.end(), 2) == rows.end());
        QVERIFY(std::find(rows.begin(), rows.end(), 14) != rows.end());
    }

    // Records made in blocks live as long as anyone holds them, whoever made
    // them is gone, and are freed on any thread; the block goes back to the
    // system with its last record, a weak reference included.
    void recordBlocksOutliveTheirMaker() {
        // The starting count; the test ends by requiring that it is reached again.
        const std::size_t before = RecordBlocks::liveBlocks();
        ContentList records;
        // Declared outside the scope so that it can outlast the maker and all strong holders.
        std::weak_ptr<ContentModel> watcher;
        {
            RecordBlocks blocks;
            for (int i = 0; i < 40000; ++i) // several blocks' worth
                records.append(blocks.make<ContentModel>(
                    QString::number(i), QStringLiteral("c"), QStringLiteral("Title %1").arg(i), QString(), QString(),
                    QString(), QString(), QString(), QString(), false, false, 0.0));
            // Watches the first record, which is also the one put back into keep further down, so
            // it stays alive until the thread drops it.
            watcher = records.first();
            QVERIFY(RecordBlocks::liveBlocks() >= before + 3);
        }
        QCOMPARE(records[12345]->title, QStringLiteral("Title 12345"));
        // The maker is gone, yet the records must still be writable, and a write to one must not
        // touch its neighbour in the block.
        records[7]->liked = true;
        QVERIFY(records[7]->liked && !records[8]->liked);
        // Half go here, the rest on another thread, the first one last.
        ContentList keep = records.mid(20000);
        keep.prepend(records.first());
        records.clear();
        QVERIFY(RecordBlocks::liveBlocks() > before);
        // The list is moved in, so no holder is left on this thread and the last records are freed
        // on the other one. join() makes sure this has finished before the checks.
        std::thread([list = std::move(keep)]() mutable {
            list.removeLast();
            list.clear();
        }).join();
        // Expired means that the record itself has been destroyed; its memory may still be in use,
        // which the next count shows.
        QVERIFY(watcher.expired());
        QCOMPARE(RecordBlocks::liveBlocks(), before + 1); // the weak reference's control block
        // Drops the weak reference, the last thing that held the block, so the count returns to
        // where it began.
        watcher.reset();
        QCOMPARE(RecordBlocks::liveBlocks(), before);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
