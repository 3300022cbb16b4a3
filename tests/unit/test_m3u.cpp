// The M3U parser: splitting into entries, kinds, categories, series grouping,
// skipped entries and their numbering, and text that is not a clean playlist.

#include "repositories/m3u_parser.h"

#include <QTest>

namespace {
struct Entry {
    const char* name;
    const char* group;
    const char* address;
    const char* logo = "";
};

std::string playlist(std::initializer_list<Entry> entries, const char* eol = "\n") {
    std::string s = std::string("#EXTM3U") + eol;
    for (const auto& e : entries) {
        s += std::string("#EXTINF:-1 tvg-name=\"") + e.name + "\" tvg-logo=\"" + e.logo +
             "\" group-title=\"" + e.group + "\"," + e.name + eol;
        s += std::string(e.address) + eol;
    }
    return s;
}

QStringList ids(const auto& list) {
    QStringList out;
    for (const auto& r : list)
        out << r->id;
    return out;
}

struct Parsed {
    M3uCatalogue cat;
    QList<int> errors;
};
Parsed run(std::string_view text, const ViewingMarks& marks = {}) {
    Parsed p;
    p.cat =
        M3uParser::parse(text, marks, {}, [&](int entry, const QString&) { p.errors << entry; });
    return p;
}
} // namespace

class TestM3u : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kindsAndIds() {
        const auto p = run(playlist({
            {"Film A", "", "http://h/movie/u/p/1.mp4"},            // 0 movie, Uncategorized
            {"News", "TV,\"Extra\"", "http://h/live/u/p/2.ts"},    // 1 channel
            {"Host vod", "G", "http://vodhost/x/3"},               // 2 movie: "vod" anywhere
            {"Q", "G2", "http://h/play?type=movie&id=4"},          // 3 movie: "=movie"
            {"Show S01E01", "Drama", "http://h/series/u/p/5.mkv"}, // 4 episode
        }));
        QCOMPARE(ids(p.cat.movies), QStringList({"0", "2", "3"}));
        QCOMPARE(p.cat.movies[0]->categoryId, QStringLiteral("Uncategorized"));
        QCOMPARE(p.cat.movies[0]->addedAt, QStringLiteral("0"));
        QCOMPARE(p.cat.movies[0]->rating, QStringLiteral("0.0"));
        QCOMPARE(p.cat.movies[0]->m3uUrl, QStringLiteral("http://h/movie/u/p/1.mp4"));
        QCOMPARE(ids(p.cat.channels), QStringList({"1"}));
        QCOMPARE(p.cat.channels[0]->categoryId, QStringLiteral("TV"));
        QCOMPARE(p.cat.channels[0]->extension, QStringLiteral("ts"));
        QCOMPARE(ids(p.cat.series), QStringList({"Show"}));
        QCOMPARE(p.cat.series[0]->title, QStringLiteral("Show "));
        QCOMPARE(ids(p.cat.series[0]->m3uSeasons->episods), QStringList({"4"}));
        QVERIFY(p.errors.isEmpty());
        // Virtual categories first; M3U catalogues have no "all".
        QCOMPARE(ids(p.cat.movieCategories),
                 QStringList({"continue-watching", "favorites", "Uncategorized", "G", "G2"}));
        QCOMPARE(p.cat.movieCategories[0]->title, QStringLiteral("Continue Watching Movies"));
        QCOMPARE(ids(p.cat.seriesCategories), QStringList({"recent", "favorites", "Drama"}));
        QCOMPARE(p.cat.seriesCategories[0]->title, QStringLiteral("Recently Viewed Series"));
        QCOMPARE(ids(p.cat.channelCategories), QStringList({"recent", "favorites", "TV"}));
    }

    void groupNames() {
        // A channel takes the first name of its group; a movie keeps the whole group.
        // The group ends at the first double quote, so quotes never reach a name.
        const auto p = run(playlist({{"A", "Sport,News", "http://h/live/1.ts"},
                                     {"B", "Sport,News", "http://h/movie/2.mp4"},
                                     {"C", "Kids\",X", "http://h/live/3.ts"},
                                     {"D", ",X", "http://h/live/4.ts"}}));
        QCOMPARE(p.cat.channels[0]->categoryId, QStringLiteral("Sport"));
        QCOMPARE(p.cat.channels[1]->categoryId, QStringLiteral("Kids"));
        QCOMPARE(p.cat.movies[0]->categoryId, QStringLiteral("Sport,News"));
        // An empty first name still makes a category, shown as "Unknown".
        QCOMPARE(p.cat.channels[2]->categoryId, QString());
        QCOMPARE(p.cat.channelCategories.last()->title, QStringLiteral("Unknown"));
    }

    void grouping() {
        const auto p = run(playlist({
            {"Alpha S01E01", "D", "http://h/series/1.mp4"},
            {"Alpha S01E02", "D", "http://h/series/2.mp4"},
            {"Alpha S02E01", "D", "http://h/series/3.mp4"},
            {"Beta-X S01E01", "D", "http://h/series/4.mp4"},
            {"Alpha S02E02", "D", "http://h/series/5.mp4"}, // interrupted: a second record
        }));
        QCOMPARE(ids(p.cat.series), QStringList({"Alpha", "BetaX", "Alpha"}));
        const auto& a = p.cat.series[0];
        QCOMPARE(a->m3uSeasons->seasons.size(), 2);
        QCOMPARE(a->m3uSeasons->seasons.at(1)->title, QStringLiteral("Season 2"));
        QCOMPARE(ids(a->m3uSeasons->episods), QStringList({"0", "1", "2"}));
        QCOMPARE(a->m3uSeasons->episods.at(0)->seriesId, QStringLiteral("Alpha"));
        QCOMPARE(a->m3uSeasons->episods.at(0)->title, QStringLiteral("Alpha S01E01"));
        QCOMPARE(a->m3uSeasons->episods.at(2)->season, QStringLiteral("2"));
        QCOMPARE(ids(p.cat.series[1]->m3uSeasons->episods), QStringList({"3"}));
        // The last series gets its season and episode too.
        QCOMPARE(p.cat.series[2]->m3uSeasons->seasons.size(), 1);
        QCOMPARE(ids(p.cat.series[2]->m3uSeasons->episods), QStringList({"4"}));
        QCOMPARE(ids(p.cat.seriesCategories), QStringList({"recent", "favorites", "D"}));
    }

    void seasonMarks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("number");
        QTest::newRow("S01") << "X S01E02"
                             << "Season 1"
                             << "1";
        QTest::newRow("S12") << "X S12E02"
                             << "Season 12"
                             << "12";
        QTest::newRow("S10 keeps its zero") << "X S10E01"
                                            << "Season 10"
                                            << "10";
        QTest::newRow("S00 is season 0") << "X S00E01"
                                         << "Season 0"
                                         << "0";
        QTest::newRow("S205: two digits only") << "X S205"
                                               << "Season 20"
                                               << "20";
    }
    void seasonMarks() {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, number);
        const std::string n = name.toStdString();
        const auto p = run(playlist({{n.c_str(), "G", "http://h/series/1.mp4"}}));
        QCOMPARE(p.cat.series.size(), 1);
        QCOMPARE(p.cat.series[0]->m3uSeasons->seasons.at(0)->title, title);
        QCOMPARE(p.cat.series[0]->m3uSeasons->seasons.at(0)->seasonNumber, number);
        QCOMPARE(p.cat.series[0]->m3uSeasons->episods.at(0)->season, number);
    }

    void skippedEntries() {
        std::string text = playlist({
            {"Old https", "G", "https://h/live/0.ts"}, // 0: https plays too
            {"No mark", "G", "http://h/series/1.mp4"}, // 1: series without a season mark: error
            {"Not web", "G", "rtmp://h/live/2"},       // 2: silently skipped
            {"Empty", "G", ""},                        // 3: silently skipped
        });
        // 4: a "#" line between the info line and the address: taken as the address.
        text +=
            "#EXTINF:-1 tvg-name=\"Opt\" group-title=\"G\",Opt\n#EXTVLCOPT:x\nhttp://h/live/4.ts\n";
        // 5: no address line at all (end of text): error.
        text += "#EXTINF:-1 tvg-name=\"Last\" group-title=\"G\",Last";
        const auto p = run(text);
        QCOMPARE(ids(p.cat.channels), QStringList({"0"}));
        QCOMPARE(p.errors, QList<int>({1, 5}));
        QVERIFY(p.cat.series.isEmpty() && p.cat.seriesCategories.isEmpty());
    }

    void webAddressesOnly_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("kept");
        QTest::newRow("http") << "http://h/live/1.ts" << true;
        QTest::newRow("https") << "https://h/live/1.ts" << true;
        QTest::newRow("upper-case scheme") << "HTTP://h/live/1.ts" << true;
        QTest::newRow("mixed-case https") << "hTtPs://h/live/1.ts" << true;
        QTest::newRow("local file naming http") << "file:///etc/passwd#http:" << false;
        QTest::newRow("http: later in the line") << "javascript:x('http://h')" << false;
        QTest::newRow("blank before the scheme") << " http://h/live/1.ts" << false;
        QTest::newRow("scheme without slashes") << "http:h/live/1.ts" << false;
        QTest::newRow("other scheme") << "rtmp://h/live/1" << false;
        // Bytes that read as ":" or "/" once 0x20 is or-ed into them.
        QTest::newRow("control bytes for \":/\"") << QString::fromLatin1("http\x1a\x0f\x0fh/live/1.ts") << false;
    }
    void webAddressesOnly() {
        QFETCH(QString, address);
        QFETCH(bool, kept);
        const std::string a = address.toStdString();
        const auto p = run(playlist({{"C", "G", a.c_str()}}));
        QCOMPARE(p.cat.channels.size(), kept ? 1 : 0);
        QVERIFY(p.errors.isEmpty());
        if (kept) QCOMPARE(p.cat.channels[0]->m3uUrl, address);
    }

    void seriesIds_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::newRow("ordinary name keeps its id") << "My Show - US S01E01"
                                                    << "MyShowUS";
        QTest::newRow("comma becomes a blank") << "Law, Order S01E01"
                                               << "Law Order";
        QTest::newRow("mark first: not empty") << "S10 show S10E01"
                                               << "Unknown series";
        QTest::newRow("only blanks and dashes") << " - S01E01"
                                                << "Unknown series";
    }
    void seriesIds() {
        QFETCH(QString, name);
        QFETCH(QString, id);
        const std::string n = name.toStdString();
        const auto p = run(playlist({{n.c_str(), "G", "http://h/series/1.mp4"}}));
        QCOMPARE(p.cat.series.size(), 1);
        QCOMPARE(p.cat.series[0]->id, id);
        QCOMPARE(p.cat.series[0]->m3uSeasons->episods.at(0)->seriesId, id);
    }

    void seriesIdsInViewingLists() {
        // The stored lists are ","-joined and keep an empty element ("12," after
        // the first watch): no series may look watched or liked through it, and
        // a name with a comma must match only its own entry.
        ViewingMarks m;
        m.watchedSeries = {"12", ""};
        m.favoriteSeries = {"Law Order", ""};
        const auto p = run(playlist({{"S01E01", "G", "http://h/series/1.mp4"},
                                     {"Law, Order S01E01", "G", "http://h/series/2.mp4"},
                                     {"Law Order S01E01", "G", "http://h/series/3.mp4"}}),
                           m);
        QCOMPARE(ids(p.cat.series), QStringList({"Unknown series", "Law Order", "LawOrder"}));
        QVERIFY(!p.cat.series[0]->watched && !p.cat.series[0]->liked);
        QVERIFY(p.cat.series[1]->liked);
        QVERIFY(!p.cat.series[2]->liked);
        for (const auto& s : p.cat.series)
            QVERIFY(!s->id.toString().contains(QLatin1Char(',')) && !s->id.isEmpty());
    }

    void nulBytes() {
        // A NUL inside a name is dropped; an address holding one is not played.
        std::string text =
            playlist({{"Ne", "G", "http://h/live/0.ts"}, {"B", "G", "http://h/live/1.ts"}});
        text.insert(text.find("Ne\"") + 1, 1, '\0');
        text.insert(text.find("/live/1") + 1, 1, '\0');
        const auto p = run(text);
        QCOMPARE(ids(p.cat.channels), QStringList({"0"}));
        QCOMPARE(p.cat.channels[0]->title, QStringLiteral("Ne"));
        QVERIFY(p.errors.isEmpty());

        // A group of NUL bytes only is no group.
        std::string movie = playlist({{"M", "@@", "http://h/movie/2.mp4"}, {"C", "@@", "http://h/live/3.ts"}});
        for (size_t at; (at = movie.find('@')) != std::string::npos;)
            movie[at] = '\0';
        const auto q = run(movie);
        QCOMPARE(q.cat.movies.size(), 1);
        QCOMPARE(q.cat.movies[0]->categoryId, QStringLiteral("Uncategorized"));
        QCOMPARE(q.cat.channels[0]->categoryId, QStringLiteral("Uncategorized"));
    }

    void numberingAfterSkip() {
        const auto p =
            run(playlist({{"A", "G", "ftp://h/movie/0"}, {"B", "G", "http://h/movie/1.mp4"}}));
        QCOMPARE(ids(p.cat.movies), QStringList({"1"}));
    }

    void splitting_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("channels");
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("no tvg- anywhere")
            << QByteArray("#EXTM3U\n#EXTINF:-1,A\nhttp://h/1.ts\n") << 0;
        QTest::newRow("duration 0 does not split")
            << QByteArray("#EXTM3U\n#EXTINF:0 tvg-name=\"A\",A\nhttp://h/1.ts\n#EXTINF:0 "
                          "tvg-name=\"B\",B\nhttp://h/2.ts\n")
            << 0;
        QTest::newRow("duration 0 stays in previous entry")
            << QByteArray("#EXTINF:-1 tvg-name=\"A\",A\nhttp://h/1.ts\n#EXTINF:0 "
                          "tvg-name=\"B\",B\nhttp://h/2.ts\n")
            << 1;
        QTest::newRow("crlf") << QByteArray(
                                     "#EXTM3U\r\n#EXTINF:-1 tvg-name=\"A\",A\r\nhttp://h/1.ts\r\n")
                              << 1;
        QTest::newRow("cr only")
            << QByteArray("#EXTM3U\r#EXTINF:-1 tvg-name=\"A\",A\rhttp://h/1.ts\r#EXTINF:-1 "
                          "tvg-name=\"B\",B\rhttp://h/2.ts")
            << 2;
        QTest::newRow("blank line is an empty address")
            << QByteArray("#EXTINF:-1 tvg-name=\"A\",A\r\n\r\nhttp://h/1.ts\r\n") << 0;
        QTest::newRow("unterminated quote")
            << QByteArray("#EXTINF:-1 tvg-name=\"A group-title=\"G,A\nhttp://h/1.ts\n") << 1;
        QTest::newRow("invalid utf-8")
            << QByteArray("#EXTINF:-1 tvg-name=\"\xff\xfe\xc3\",A\nhttp://h/1.ts\n") << 1;
        QTest::newRow("mark at the very end") << QByteArray("tvg- #EXTINF:-") << 0;
        QTest::newRow("mark then digit at end") << QByteArray("tvg- #EXTINF:-1") << 0;
    }
    void splitting() {
        QFETCH(QByteArray, text);
        QFETCH(int, channels);
        const auto p = run(std::string_view(text.constData(), size_t(text.size())));
        QCOMPARE(p.cat.channels.size(), channels);
        for (const auto& c : p.cat.channels) {
            QVERIFY(!c->m3uUrl.toString().endsWith(QLatin1Char('\r')));
            QVERIFY(!c->m3uUrl.isEmpty());
        }
    }

    void nonAsciiAndLongLine() {
        std::string text = playlist({{"Çocuk Kanalı ★", "Türk", "http://h/live/1.ts"}});
        // A 5 MB single line: one entry without an address line, reported and skipped.
        text += "#EXTINF:-1 tvg-name=\"" + std::string(5 * 1024 * 1024, 'x') + "\"";
        const auto p = run(text);
        QCOMPARE(p.cat.channels.size(), 1);
        QCOMPARE(p.cat.channels[0]->title, QStringLiteral("Çocuk Kanalı ★"));
        QCOMPARE(p.cat.channels[0]->categoryId, QStringLiteral("Türk"));
        QCOMPARE(p.errors, QList<int>({1}));
    }

    void marks() {
        ViewingMarks m;
        m.favoriteMovies = {"0"};
        m.watchedChannels = {"1"};
        m.favoriteSeries = {"Show"};
        m.watchedEpisods = {"Show-2"};
        const auto p = run(playlist({{"M", "G", "http://h/movie/0.mp4"},
                                     {"C", "G", "http://h/live/1.ts"},
                                     {"Show S01E01", "G", "http://h/series/2.mp4"}}),
                           m);
        QVERIFY(p.cat.movies[0]->liked && !p.cat.movies[0]->watched);
        QVERIFY(p.cat.channels[0]->watched && !p.cat.channels[0]->liked);
        QVERIFY(p.cat.series[0]->liked);
        QVERIFY(p.cat.series[0]->m3uSeasons->episods.at(0)->watched);
    }
};

QTEST_GUILESS_MAIN(TestM3u)
#include "test_m3u.moc"
