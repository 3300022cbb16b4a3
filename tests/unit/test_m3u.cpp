// The M3U parser: splitting into entries, kinds, categories, series grouping,
// skipped entries and their numbering, and text that is not a clean playlist.

#include "repositories/m3u_attributes.h"
#include "repositories/m3u_parser.h"

#include <QTest>

namespace {
// Holds plain pointers and owns nothing, so the strings behind them must live until playlist() has
// copied them. A null pointer is not allowed in any field.
struct Entry {
    const char* name;
    const char* group;
    const char* address;
    const char* logo = "";
};

// Builds a playlist with one info line and one address line per entry. The name is written twice,
// as tvg-name and after the comma, so both readings agree. Nothing is escaped: a double quote in a
// group closes the attribute early, which groupNames() relies on. A NUL cannot come in through
// these pointers, so nulBytes() patches it into the finished text.
std::string playlist(std::initializer_list<Entry> entries, const char* eol = "\n") {
    std::string s = std::string("#EXTM3U") + eol;
    for (const auto& e : entries) {
        s += std::string("#EXTINF:-1 tvg-name=\"") + e.name + "\" tvg-logo=\"" + e.logo +
             "\" group-title=\"" + e.group + "\"," + e.name + eol;
        s += std::string(e.address) + eol;
    }
    return s;
}

// Takes any list of pointers to records with an id and keeps the list's order, so a comparison
// checks order as well as content.
QStringList ids(const auto& list) {
    QStringList out;
    for (const auto& r : list)
        out << r->id;
    return out;
}

// The catalogue together with the positions of the entries reported as errors. An entry skipped
// silently is in neither, which is how the tests tell the two kinds of skipping apart.
struct Parsed {
    M3uCatalogue cat;
    QList<int> errors;
};
// Keeps only the entry number of each error and ignores the message, so tests do not depend on its
// wording. No options are passed, hence relative addresses have nothing to resolve against.
Parsed run(std::string_view text, const ViewingMarks& marks = {}) {
    Parsed p;
    p.cat =
        M3uParser::parse(text, marks, {}, [&](int entry, const QString&) { p.errors << entry; });
    return p;
}

// One entry as a line: kind, id, title, group, address, then what it carried.
QString describe(const M3uEntry& e) {
    // Whatever is neither a movie nor an episode is printed as a channel.
    QString kind = e.kind == ContentsType::movie ? "movie" : e.kind == ContentsType::episod ? "episode" : "channel";
    QString d = kind + " " + e.id + " [" + e.title + "] {" + e.group + "} " + e.address;
    // The optional parts are printed only when they differ from the default, so an expected line
    // lists exactly what the entry carried and an unexpected extra makes the comparison fail.
    if (e.displayName != e.title) d += " display=" + e.displayName;
    const auto& x = e.extras;
    if (!x.headers.userAgent.isEmpty()) d += " ua=" + x.headers.userAgent;
    if (!x.headers.referrer.isEmpty()) d += " ref=" + x.headers.referrer;
    if (!x.headers.cookie.isEmpty()) d += " cookie=" + x.headers.cookie;
    if (!x.tvgId.isEmpty()) d += " id=" + QString(x.tvgId);
    if (x.tvgShiftHours != 0) d += " shift=" + QString::number(x.tvgShiftHours);
    // A negative number means that none was declared, so a channel number of 0 would still be
    // printed.
    if (x.number >= 0) d += " no=" + QString::number(x.number);
    if (x.catchup.kind != CatchupKind::none) {
        // Indexed by the numeric value of CatchupKind, so the names must stay in the order of the
        // enumeration. A new kind needs a name here, or the lookup reads past the array.
        static const char* names[] = {"none", "default", "append", "shift", "flussonic", "xc"};
        d += QString(" catchup=") + names[int(x.catchup.kind)] + "/" + QString::number(x.catchup.days);
        if (!x.catchup.source.isEmpty()) d += "/" + x.catchup.source;
    }
    if (x.radio) d += " radio";
    return d;
}

// Describes entries through the onEntry callback, before they are sorted or grouped into the
// catalogue, so the lines follow playlist order. Skipped entries give no line, but the ids of
// later ones show the gap. The catalogue is handed over only when the caller passes a pointer for
// it.
QStringList entries(std::string_view text, const QString& base = {}, M3uCatalogue* cat = nullptr) {
    QStringList out;
    M3uParser::Options o;
    o.baseAddress = base;
    o.onEntry = [&](const M3uEntry& e) { out << describe(e); };
    M3uCatalogue c = M3uParser::parse(text, {}, {}, {}, o);
    if (cat) *cat = std::move(c);
    return out;
}
} // namespace

// Most tests build a small playlist, parse it through run() or entries() and compare the result.
// run() looks at the finished catalogue and the reported errors, while entries() looks at each
// entry as it is read, with its headers and catch-up data. Ids of movies, channels and episodes
// are positions in the whole playlist counted from 0, so many checks compare ids alone to show
// both which entries were kept and how they were numbered.
class TestM3u : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kindsAndIds() {
        // The kind is taken from the address. Entry 2 has "vod" only in its host name and entry 3
        // has "=movie" in its query, and both still become movies.
        const auto p = run(playlist({
            {"Film A", "", "http://h/movie/u/p/1.mp4"},            // 0 movie, Uncategorized
            {"News", "TV,\"Extra\"", "http://h/live/u/p/2.ts"},    // 1 channel
            {"Host vod", "G", "http://vodhost/x/3"},               // 2 movie: "vod" anywhere
            {"Q", "G2", "http://h/play?type=movie&id=4"},          // 3 movie: "=movie"
            {"Show S01E01", "Drama", "http://h/series/u/p/5.mkv"}, // 4 episode
        }));
        // Positions are shared by all kinds: entry 1 is a channel, so the movies are 0, 2 and 3
        // and not 0, 1 and 2.
        QCOMPARE(ids(p.cat.movies), QStringList({"0", "2", "3"}));
        QCOMPARE(p.cat.movies[0]->categoryId, QStringLiteral("Uncategorized"));
        // A playlist gives no date or rating, so the records carry fixed texts in place of empty
        // ones.
        QCOMPARE(p.cat.movies[0]->addedAt, QStringLiteral("0"));
        QCOMPARE(p.cat.movies[0]->rating, QStringLiteral("0.0"));
        QCOMPARE(p.cat.movies[0]->m3uUrl, QStringLiteral("http://h/movie/u/p/1.mp4"));
        QCOMPARE(ids(p.cat.channels), QStringList({"1"}));
        QCOMPARE(p.cat.channels[0]->categoryId, QStringLiteral("TV"));
        QCOMPARE(p.cat.channels[0]->extension, QStringLiteral("ts"));
        // A series has no position of its own; its id comes from the name in front of the season
        // mark. Its episode keeps the position, here 4.
        QCOMPARE(ids(p.cat.series), QStringList({"Show"}));
        QCOMPARE(p.cat.series[0]->title, QStringLiteral("Show")); // no trailing blank
        QCOMPARE(ids(p.cat.series[0]->m3uSeasons->episods), QStringList({"4"}));
        QVERIFY(p.errors.isEmpty());
        // Virtual categories first; M3U catalogues have no "all".
        QCOMPARE(ids(p.cat.movieCategories),
                 QStringList({"continue-watching", "favorites", "Uncategorized", "G", "G2"}));
        QCOMPARE(p.cat.movieCategories[0]->title, QStringLiteral("Continue Watching Movies"));
        // Series and channels start with "recent" where movies start with "continue-watching".
        // Real categories follow in the order in which they first appear.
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
        // B is a movie, so the channel list holds A, C and D at indexes 0, 1 and 2.
        QCOMPARE(p.cat.channels[0]->categoryId, QStringLiteral("Sport"));
        QCOMPARE(p.cat.channels[1]->categoryId, QStringLiteral("Kids"));
        QCOMPARE(p.cat.movies[0]->categoryId, QStringLiteral("Sport,News"));
        // An empty first name still makes a category, shown as "Unknown".
        QCOMPARE(p.cat.channels[2]->categoryId, QString());
        // D comes last and brings a new group, so its category is the last one. The id stays empty
        // and only the title shows "Unknown".
        QCOMPARE(p.cat.channelCategories.last()->title, QStringLiteral("Unknown"));
    }

    void grouping() {
        // Episodes join a series only while entries of the same name follow one another. Beta-X
        // ends the first Alpha, so the fifth entry opens a second Alpha record with the same id
        // instead of going back to the first.
        const auto p = run(playlist({
            {"Alpha S01E01", "D", "http://h/series/1.mp4"},
            {"Alpha S01E02", "D", "http://h/series/2.mp4"},
            {"Alpha S02E01", "D", "http://h/series/3.mp4"},
            {"Beta-X S01E01", "D", "http://h/series/4.mp4"},
            {"Alpha S02E02", "D", "http://h/series/5.mp4"}, // interrupted: a second record
        }));
        QCOMPARE(ids(p.cat.series), QStringList({"Alpha", "BetaX", "Alpha"}));
        const auto& a = p.cat.series[0];
        // Three episodes in two seasons: S01E01 and S01E02 share a season, S02E01 adds the second.
        // The episodes stay in one flat list, and their season field tells which season they
        // belong to.
        QCOMPARE(a->m3uSeasons->seasons.size(), 2);
        QCOMPARE(a->m3uSeasons->seasons.at(1)->title, QStringLiteral("Season 2"));
        QCOMPARE(ids(a->m3uSeasons->episods), QStringList({"0", "1", "2"}));
        QCOMPARE(a->m3uSeasons->episods.at(0)->seriesId, QStringLiteral("Alpha"));
        QCOMPARE(a->m3uSeasons->episods.at(0)->title, QStringLiteral("Alpha S01E01"));
        QCOMPARE(a->m3uSeasons->episods.at(2)->season, QStringLiteral("2"));
        QCOMPARE(ids(p.cat.series[1]->m3uSeasons->episods), QStringList({"3"}));
        // The last series gets its season and episode too.
        QCOMPARE(p.cat.series[2]->m3uSeasons->seasons.size(), 1);
        // Entry 4 is the end of the text, so no following name closes this series; the parser has
        // to finish it by itself.
        QCOMPARE(ids(p.cat.series[2]->m3uSeasons->episods), QStringList({"4"}));
        QCOMPARE(ids(p.cat.seriesCategories), QStringList({"recent", "favorites", "D"}));
    }

    // At most two digits after the "S" are read and then taken as a number: "01" gives 1, "00"
    // gives 0 and "205" gives 20. Only leading zeros go, so "10" must not shrink to 1.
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
        // Entry keeps only the pointer, so the string needs a life of its own until the playlist
        // is built.
        const std::string n = name.toStdString();
        const auto p = run(playlist({{n.c_str(), "G", "http://h/series/1.mp4"}}));
        QCOMPARE(p.cat.series.size(), 1);
        QCOMPARE(p.cat.series[0]->m3uSeasons->seasons.at(0)->title, title);
        QCOMPARE(p.cat.series[0]->m3uSeasons->seasons.at(0)->seasonNumber, number);
        // The episode carries the same number as its season, without a leading zero; the two could
        // not be matched otherwise.
        QCOMPARE(p.cat.series[0]->m3uSeasons->episods.at(0)->season, number);
    }

    // Covers the three outcomes of an entry: kept, reported as an error, or dropped without a
    // word. Each of them uses up a position.
    void skippedEntries() {
        std::string text = playlist({
            {"Old https", "G", "https://h/live/0.ts"}, // 0: https plays too
            {"No mark", "G", "http://h/series/1.mp4"}, // 1: series without a season mark: error
            {"Rtmp", "G", "rtmp://h/live/2"},          // 2: a network stream: a channel
            {"Local", "G", "/etc/passwd"},             // 3: silently skipped
        });
        // 4: "#" lines between the info line and the address belong to the entry.
        text +=
            "#EXTINF:-1 tvg-name=\"Opt\" group-title=\"G\",Opt\n#EXTVLCOPT:x\nhttp://h/live/4.ts\n";
        // 5: no address line at all (end of text): error.
        text += "#EXTINF:-1 tvg-name=\"Last\" group-title=\"G\",Last";
        const auto p = run(text);
        // Entry 3 is missing here and in the errors below, since an address that is no stream is
        // not reported.
        QCOMPARE(ids(p.cat.channels), QStringList({"0", "2", "4"}));
        QCOMPARE(p.errors, QList<int>({1, 5}));
        // A series entry without a season mark leaves nothing behind, not even a category for its
        // group.
        QVERIFY(p.cat.series.isEmpty() && p.cat.seriesCategories.isEmpty());
    }

    void streamAddressesOnly_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("kept"); // the address played, "" when skipped
        QTest::newRow("http") << "http://h/live/1.ts"
                              << "http://h/live/1.ts";
        QTest::newRow("https") << "https://h/live/1.ts"
                               << "https://h/live/1.ts";
        // The scheme is recognised in any letter case, but the address is kept as written and not
        // turned to lower case.
        QTest::newRow("upper-case scheme") << "HTTP://h/live/1.ts"
                                           << "HTTP://h/live/1.ts";
        QTest::newRow("mixed-case https") << "hTtPs://h/live/1.ts"
                                          << "hTtPs://h/live/1.ts";
        // Spaces and tabs around the address are trimmed before the scheme is checked.
        QTest::newRow("blanks around") << " \thttp://h/live/1.ts  "
                                       << "http://h/live/1.ts";
        for (const char* scheme : {"rtmp", "rtmps", "rtsp", "rtp", "udp", "srt", "mms", "mmsh", "RTSP"}) {
            // None of these addresses contains a word that marks a movie or a series, so every row
            // ends up in the channel list that the test looks at.
            const QString a = QString::fromLatin1(scheme) + QStringLiteral("://h:554/live");
            QTest::newRow(scheme) << a << a;
        }
        // The scheme must stand at the start. Searching the line for "http:" would accept this row
        // and the next one.
        QTest::newRow("local file naming http") << "file:///etc/passwd#http:" << "";
        QTest::newRow("http: later in the line") << "javascript:x('http://h')" << "";
        // "http:" alone is not enough; the two slashes belong to the accepted start.
        QTest::newRow("scheme without slashes") << "http:h/live/1.ts" << "";
        QTest::newRow("local path") << "/etc/passwd" << "";
        // Having "://" is not enough either: only the listed streaming schemes pass, and every
        // other one is skipped.
        for (const char* pseudo : {"av://lavfi:sine", "lavfi://sine", "memory://x", "fd://0", "edl://x",
                                   "ftp://h/1", "file:///tmp/x", "smb://h/x"})
            QTest::newRow(pseudo) << pseudo << "";
        // Relative, with no playlist address to read it against.
        QTest::newRow("relative without a base") << "stream/1.m3u8" << "";
        // Bytes that read as ":" or "/" once 0x20 is or-ed into them.
        QTest::newRow("control bytes for \":/\"") << QString::fromLatin1("http\x1a\x0f\x0fh/live/1.ts") << "";
        // A line break inside a line of a playlist read by another one: the
        // address would carry it into the request.
        QTest::newRow("CR inside") << "http://h/live/1\r/x.ts" << "";
        // The carriage return is at the edge here, so it is trimmed like a blank and the address
        // stays playable.
        QTest::newRow("CR at the end") << "http://h/live/1.ts\r" << "http://h/live/1.ts";
        // The address ends at the bar, which puts this carriage return at its edge too, so it is
        // trimmed.
        QTest::newRow("CR before the headers") << "http://h/live/1.ts\r|User-Agent=a" << "http://h/live/1.ts";
        // Here the break is in the header part. The address in front of the bar is intact and is
        // still played.
        QTest::newRow("CR after the bar") << "http://h/live/1.ts|User-Agent=a\rb" << "http://h/live/1.ts";
        // The part before the bar has the break in its middle, where trimming cannot reach it, so
        // the entry is skipped.
        QTest::newRow("CR inside, then the headers") << "http://h/li\rve/1.ts|User-Agent=a" << "";
    }
    void streamAddressesOnly() {
        QFETCH(QString, address);
        QFETCH(QString, kept);
        const std::string a = address.toStdString();
        const auto p = run(playlist({{"C", "G", a.c_str()}}));
        QCOMPARE(p.cat.channels.size(), kept.isEmpty() ? 0 : 1);
        // Refusing an address is not an error, so the list stays empty for the skipped rows as
        // well.
        QVERIFY(p.errors.isEmpty());
        if (!kept.isEmpty()) QCOMPARE(p.cat.channels[0]->m3uUrl, kept);
    }

    void seriesIds_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        // Blanks and dashes are removed: "My Show - US " becomes "MyShowUS".
        QTest::newRow("ordinary name keeps its id") << "My Show - US S01E01"
                                                    << "MyShowUS";
        // The blank in the id comes from the comma and not from the original blank, which is
        // removed: "Law, Order " gives "Law Order", while "Law Order " gives "LawOrder".
        QTest::newRow("comma becomes a blank") << "Law, Order S01E01"
                                               << "Law Order";
        // The first season mark stands at the very start, so no name is left in front of it. A
        // fixed id replaces the empty one.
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
        // Episodes must carry the final id, after the comma and the empty name have been dealt
        // with, or they would not lead back to their series.
        QCOMPARE(p.cat.series[0]->m3uSeasons->episods.at(0)->seriesId, id);
    }

    void seriesIdsInViewingLists() {
        // The stored lists are ","-joined and keep an empty element ("12," after
        // the first watch): no series may look watched or liked through it, and
        // a name with a comma must match only its own entry.
        ViewingMarks m;
        // The empty element is what splitting "12," leaves. The nameless first entry would match
        // it if its id were empty.
        m.watchedSeries = {"12", ""};
        m.favoriteSeries = {"Law Order", ""};
        const auto p = run(playlist({{"S01E01", "G", "http://h/series/1.mp4"},
                                     {"Law, Order S01E01", "G", "http://h/series/2.mp4"},
                                     {"Law Order S01E01", "G", "http://h/series/3.mp4"}}),
                           m);
        // The names of entries 1 and 2 differ only by the comma, yet their ids differ, so the
        // favourite "Law Order" marks only the first of the two.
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
        // Lands between "N" and "e" of the tvg-name. The quote in the search text leaves out the
        // display name, which ends with a line break.
        text.insert(text.find("Ne\"") + 1, 1, '\0');
        // Lands right after the slash in front of "live" in the second address. std::string
        // carries its length, so the text is not cut at the NUL.
        text.insert(text.find("/live/1") + 1, 1, '\0');
        const auto p = run(text);
        QCOMPARE(ids(p.cat.channels), QStringList({"0"}));
        QCOMPARE(p.cat.channels[0]->title, QStringLiteral("Ne"));
        QVERIFY(p.errors.isEmpty());

        // A group of NUL bytes only is no group.
        std::string movie = playlist({{"M", "@@", "http://h/movie/2.mp4"}, {"C", "@@", "http://h/live/3.ts"}});
        // Each "@" stands for a NUL that playlist() could not have taken in. The loop ends once
        // none is left, as every round removes one.
        for (size_t at; (at = movie.find('@')) != std::string::npos;)
            movie[at] = '\0';
        const auto q = run(movie);
        QCOMPARE(q.cat.movies.size(), 1);
        QCOMPARE(q.cat.movies[0]->categoryId, QStringLiteral("Uncategorized"));
        // A channel normally takes the first name of its group, but a group that is empty after
        // dropping the NULs counts as missing and not as an empty first name.
        QCOMPARE(q.cat.channels[0]->categoryId, QStringLiteral("Uncategorized"));

        // A NUL in a display name far past the attributes (and past the
        // blocks the attributes were read in) is dropped all the same.
        std::string late = "#EXTINF:-1 tvg-id=\"" + std::string(100, 'x') + "\"," + std::string(70, ' ') + "Na";
        // Added as a single character, because a string literal would end at the NUL and append
        // nothing.
        late += '\0';
        late += "me\nhttp://h/live/4.ts\n";
        const auto r = run(late);
        QCOMPARE(r.cat.channels.size(), 1);
        // There is no tvg-name, so the title is the text after the comma: the 70 blanks are
        // trimmed and "Na", NUL, "me" join up to "Name".
        QCOMPARE(r.cat.channels[0]->title, QStringLiteral("Name"));
    }

    // A skipped entry still counts. The ftp address takes position 0, so B is 1 although it is the
    // only movie; viewing marks refer to these positions.
    void numberingAfterSkip() {
        const auto p =
            run(playlist({{"A", "G", "ftp://h/movie/0"}, {"B", "G", "http://h/movie/1.mp4"}}));
        QCOMPARE(ids(p.cat.movies), QStringList({"1"}));
    }

    // These rows check only how many channels come out, so they fit texts whose names are damaged
    // or missing.
    void splitting_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("channels");
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("no tvg- anywhere")
            << QByteArray("#EXTM3U\n#EXTINF:-1,A\nhttp://h/1.ts\n") << 1;
        // An entry may have any duration, so the parser must not look for "#EXTINF:-1" alone.
        QTest::newRow("duration 0")
            << QByteArray("#EXTM3U\n#EXTINF:0 tvg-name=\"A\",A\nhttp://h/1.ts\n#EXTINF:0 "
                          "tvg-name=\"B\",B\nhttp://h/2.ts\n")
            << 2;
        QTest::newRow("durations mixed")
            << QByteArray("#EXTINF:-1 tvg-name=\"A\",A\nhttp://h/1.ts\n#EXTINF:555,B\nhttp://h/2.ts\n"
                          "#EXTINF: -1,C\nhttp://h/3.ts\n#EXTINF:16,D\nhttp://h/4.ts\n")
            << 4;
        // The three bytes of a UTF-8 byte order mark come before the first directive and must not
        // hide it.
        QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF#EXTM3U\n#EXTINF:-1,A\nhttp://h/1.ts\n") << 1;
        QTest::newRow("crlf") << QByteArray(
                                     "#EXTM3U\r\n#EXTINF:-1 tvg-name=\"A\",A\r\nhttp://h/1.ts\r\n")
                              << 1;
        // With no line feed in the text, the carriage return alone separates the lines. The last
        // address also ends without any break.
        QTest::newRow("cr only")
            << QByteArray("#EXTM3U\r#EXTINF:-1 tvg-name=\"A\",A\rhttp://h/1.ts\r#EXTINF:-1 "
                          "tvg-name=\"B\",B\rhttp://h/2.ts")
            << 2;
        QTest::newRow("blank line before the address")
            << QByteArray("#EXTINF:-1 tvg-name=\"A\",A\r\n\r\nhttp://h/1.ts\r\n") << 1;
        QTest::newRow("lowercase directive")
            << QByteArray("#extm3u\n#extinf:-1,A\nhttp://h/1.ts\n") << 1;
        // The name runs on to the next quote and swallows the start of group-title. The damage
        // must stay within this line, so that the address below is still found.
        QTest::newRow("unterminated quote")
            << QByteArray("#EXTINF:-1 tvg-name=\"A group-title=\"G,A\nhttp://h/1.ts\n") << 1;
        // The last byte, 0xC3, starts a two-byte character right before the closing quote.
        // Decoding must not take the quote as its second byte.
        QTest::newRow("invalid utf-8")
            << QByteArray("#EXTINF:-1 tvg-name=\"\xff\xfe\xc3\",A\nhttp://h/1.ts\n") << 1;
        // The text stops inside the directive. The parser must check the length before looking at
        // the character after the mark.
        QTest::newRow("mark at the very end") << QByteArray("tvg- #EXTINF:-") << 0;
        QTest::newRow("mark then digit at end") << QByteArray("tvg- #EXTINF:-1") << 0;
    }
    void splitting() {
        QFETCH(QByteArray, text);
        QFETCH(int, channels);
        // The length is passed along, so the view does not depend on a terminating NUL and the
        // empty row gives an empty view.
        const auto p = run(std::string_view(text.constData(), size_t(text.size())));
        QCOMPARE(p.cat.channels.size(), channels);
        // The line ending must not become part of the address, which the CRLF and CR rows would
        // show.
        for (const auto& c : p.cat.channels) {
            QVERIFY(!c->m3uUrl.toString().endsWith(QLatin1Char('\r')));
            QVERIFY(!c->m3uUrl.isEmpty());
        }
    }

    // Names and groups outside ASCII must come through as UTF-8, and one huge line must not
    // disturb the entry before it.
    void nonAsciiAndLongLine() {
        std::string text = playlist({{"Çocuk Kanalı ★", "Türk", "http://h/live/1.ts"}});
        // A 5 MB single line: one entry without an address line, reported and skipped.
        text += "#EXTINF:-1 tvg-name=\"" + std::string(5 * 1024 * 1024, 'x') + "\"";
        const auto p = run(text);
        QCOMPARE(p.cat.channels.size(), 1);
        QCOMPARE(p.cat.channels[0]->title, QStringLiteral("Çocuk Kanalı ★"));
        QCOMPARE(p.cat.channels[0]->categoryId, QStringLiteral("Türk"));
        // The long line is the second entry, hence position 1. The text ends before any address
        // follows.
        QCOMPARE(p.errors, QList<int>({1}));
    }


    // Playlists as they are written in the wild, each form on its own.
    void entryForms_data() {
        // Each row gives a text, the address the playlist came from (empty when there is none) and
        // the expected lines in the form written by describe().
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QStringList>("expected");
        const QString base = "http://p.example/lists/tv.m3u";
        // The display name starts after the comma that ends the info part. Later commas belong to
        // it, and blanks at both ends are trimmed.
        QTest::newRow("display name without tvg- attributes")
            << QByteArray("#EXTM3U\n#EXTINF:-1,News One\nhttp://h/1.ts\n#EXTINF:-1, name,with comma \nhttp://h/2.ts\n")
            << QString() << QStringList{"channel 0 [News One] {Uncategorized} http://h/1.ts",
                                         "channel 1 [name,with comma] {Uncategorized} http://h/2.ts"};
        // The comma inside the quotes does not end the attributes. The tvg-name becomes the title
        // and the rest is kept as the display name. Being a channel, the entry takes only "Films"
        // from its group.
        QTest::newRow("tvg-name wins; comma inside quotes")
            << QByteArray("#EXTINF:-1 tvg-name=\"The Good, the Bad\" group-title=\"Films, old\",Shown, too\n"
                          "http://h/1.ts\n")
            << QString() << QStringList{"channel 0 [The Good, the Bad] {Films} http://h/1.ts display=Shown, too"};
        // #EXTGRP wins over group-title, so "Music" gives way to "Radio Hits". An empty #EXTGRP
        // sets nothing, and the group of the entry before does not carry over to B. Banner lines
        // are not taken for addresses.
        QTest::newRow("directives, blanks, banners and CRLF between entries")
            << QByteArray("#EXTM3U\r\n=====sudan=====\r\n  #EXTINF:0 group-title=\"Music\",A\r\n  #EXTGRP:Radio Hits\r\n"
                          "#KODIPROP:inputstream=adaptive\r\n\r\n# a comment\r\n  http://h/1.ts  \r\n"
                          "=====next=====\r\n#EXTINF:1,B\r\n#EXTGRP:\r\nhttp://h/2.ts\r\n")
            << QString()
            << QStringList{"channel 0 [A] {Radio Hits} http://h/1.ts", "channel 1 [B] {Uncategorized} http://h/2.ts"};
        // An unquoted value ends at the next blank, so "Bare" does not take in Group-Title.
        QTest::newRow("attribute names in any case, quotes of every kind")
            << QByteArray("#EXTINF:-1 TVG-ID='a.b' tvg-Name=Bare Group-Title=\"G\" tvg-logo='http://i/1.png',X\n"
                          "http://h/1.ts\n")
            << QString() << QStringList{"channel 0 [Bare] {G} http://h/1.ts display=X id=a.b"};
        // Attributes end at the comma after "G". What looks like an attribute behind it is part of
        // the title.
        QTest::newRow("title with =\" and commas")
            << QByteArray("#EXTINF:-1 group-title=\"G\",Say a=\"b\", c\nhttp://h/1.ts\n")
            << QString() << QStringList{"channel 0 [Say a=\"b\", c] {G} http://h/1.ts"};
        // Values are split before they are decoded: in "cookie=a%3Db" the name ends at the first
        // "=", and the decoded value is "a=b". Header names match in any letter case.
        QTest::newRow("pipe headers, percent-decoded")
            << QByteArray("#EXTINF:17,Sport\nhttp://h/v.mp4|User-Agent=Mozilla/5.0 (X; Y) like Gecko"
                          "&Referer=http%3A%2F%2Fr.example%2Fe.html\n"
                          "#EXTINF:5,Kodi\nhttp://h/k.m3u8|user-agent=App/2.0&cookie=a%3Db\n")
            << QString()
            << QStringList{"channel 0 [Sport] {Uncategorized} http://h/v.mp4 ua=Mozilla/5.0 (X; Y) like Gecko "
                           "ref=http://r.example/e.html",
                           "channel 1 [Kodi] {Uncategorized} http://h/k.m3u8 ua=App/2.0 cookie=a=b"};
        // From weakest to strongest the rows show the #EXTM3U line, the entry's attributes,
        // #EXTVLCOPT, and the part after the bar; #EXTHTTP also beats the #EXTM3U line. Each
        // header is settled on its own: Attr replaces the user agent and still inherits the
        // referrer. Nothing set for one entry reaches the next.
        QTest::newRow("headers from every place, the nearest wins")
            << QByteArray("#EXTM3U user-agent=\"Default/1\" http-referrer=\"http://d/\"\n"
                          "#EXTINF:-1,Plain\nhttp://h/1.ts\n"
                          "#EXTINF:-1 http-user-agent=\"Attr/1\",Attr\nhttp://h/2.ts\n"
                          "#EXTINF:-1 user-agent=\"Attr/1\",Vlc\n#EXTVLCOPT:http-user-agent=\"Vlc/1\"\n"
                          "#EXTVLCOPT:http-referrer=http://v/\nhttp://h/3.ts\n"
                          "#EXTINF:-1,Json\n#EXTHTTP:{\"User-Agent\":\"Json/1\",\"Cookie\":\"k=v\"}\nhttp://h/4.ts\n"
                          "#EXTINF:-1,Pipe\n#EXTVLCOPT:http-user-agent=Vlc/1\nhttp://h/5.ts|User-Agent=Pipe/1\n")
            << QString()
            << QStringList{"channel 0 [Plain] {Uncategorized} http://h/1.ts ua=Default/1 ref=http://d/",
                           "channel 1 [Attr] {Uncategorized} http://h/2.ts ua=Attr/1 ref=http://d/",
                           "channel 2 [Vlc] {Uncategorized} http://h/3.ts ua=Vlc/1 ref=http://v/",
                           "channel 3 [Json] {Uncategorized} http://h/4.ts ua=Json/1 ref=http://d/ cookie=k=v",
                           "channel 4 [Pipe] {Uncategorized} http://h/5.ts ua=Pipe/1 ref=http://d/"};
        // The check has to follow the decoding, since "%0D%0A" turns into a line break only then.
        // Only the affected header is lost: the address still plays, and the cookie of B survives.
        QTest::newRow("a header value with a line break or NUL is dropped")
            << QByteArray("#EXTINF:-1,A\nhttp://h/1.ts|User-Agent=x%0D%0AHost: evil&Referer=ok%00no\n"
                          "#EXTINF:-1,B\n#EXTHTTP:{\"User-Agent\":\"y\\r\\nX-Evil: 1\",\"Cookie\":\"c\"}\nhttp://h/2.ts\n")
            << QString()
            << QStringList{"channel 0 [A] {Uncategorized} http://h/1.ts",
                           "channel 1 [B] {Uncategorized} http://h/2.ts cookie=c"};
        // A relative path replaces the last part of the playlist's address, so "stream/..." lands
        // under "/lists/". A path with a leading slash starts at the host. The third entry still
        // counts as a movie.
        QTest::newRow("relative addresses against the playlist's address")
            << QByteArray("#EXTINF:16 tvg-id=\"CH2\",Two\nstream/chunklist.m3u8\n#EXTINF:-1,Abs\n/root/x.m3u8\n"
                          "#EXTINF:-1,Film\nvod/movie.m3u8\n")
            << base
            << QStringList{"channel 0 [Two] {Uncategorized} http://p.example/lists/stream/chunklist.m3u8 id=CH2",
                           "channel 1 [Abs] {Uncategorized} http://p.example/root/x.m3u8",
                           "movie 2 [Film] {Uncategorized} http://p.example/lists/vod/movie.m3u8"};
        // Neither the same tvg-id nor the same address merges entries; each keeps its own
        // position.
        QTest::newRow("repeated entries stay separate")
            << QByteArray("#EXTINF:-1 tvg-id=\"A.br\",A\nhttps://h/p.m3u8\n#EXTINF:-1 tvg-id=\"A.br\",A\nhttps://h/p.m3u8\n")
            << QString()
            << QStringList{"channel 0 [A] {Uncategorized} https://h/p.m3u8 id=A.br",
                           "channel 1 [A] {Uncategorized} https://h/p.m3u8 id=A.br"};
        // The next #EXTINF ends the entry that has no address. It must not take the address of
        // Kept, and it still uses up position 0.
        QTest::newRow("entry without address, then one with")
            << QByteArray("#EXTINF:-1,Lost\n#EXTINF:-1,Kept\nhttp://h/1.ts\n") << QString()
            << QStringList{"channel 1 [Kept] {Uncategorized} http://h/1.ts"};
        // The #EXTM3U line gives defaults that each entry can replace one by one: Xc changes the
        // kind and keeps 2 days. The days are also read from tvg-rec and timeshift, and "fs" means
        // flussonic. An unknown kind switches catch-up off and does not fall back to the inherited
        // "shift", while the time shift of 1 hour stays.
        QTest::newRow("catch-up forms and reach")
            << QByteArray("#EXTM3U catchup=\"shift\" catchup-days=\"2\" tvg-shift=\"+1\"\n"
                          "#EXTINF:-1 tvg-id=\"a\",Inherit\nhttp://h/1.ts\n"
                          "#EXTINF:-1 catchup=\"default\" catchup-days=\"5\" tvg-shift=\"-4.5\" "
                          "catchup-source=\"http://a/{utc}-{utcend}.ts\",Default\nhttp://h/2.ts\n"
                          "#EXTINF:-1 catchup=\"append\" tvg-rec=\"3\" catchup-source=\"?s=${start}\",Append\n"
                          "http://h/3.ts\n"
                          "#EXTINF:-1 catchup=\"fs\" timeshift=\"4\",Fs\nhttp://h/4/index.m3u8\n"
                          "#EXTINF:-1 catchup=\"xc\",Xc\nhttp://h/live/u/p/5.ts\n"
                          "#EXTINF:-1 catchup=\"bogus\",Bogus\nhttp://h/6.ts\n")
            << QString()
            << QStringList{"channel 0 [Inherit] {Uncategorized} http://h/1.ts id=a shift=1 catchup=shift/2",
                           "channel 1 [Default] {Uncategorized} http://h/2.ts shift=-4.5 "
                           "catchup=default/5/http://a/{utc}-{utcend}.ts",
                           "channel 2 [Append] {Uncategorized} http://h/3.ts shift=1 catchup=append/3/?s=${start}",
                           "channel 3 [Fs] {Uncategorized} http://h/4/index.m3u8 shift=1 catchup=flussonic/4",
                           "channel 4 [Xc] {Uncategorized} http://h/live/u/p/5.ts shift=1 catchup=xc/2",
                           "channel 5 [Bogus] {Uncategorized} http://h/6.ts shift=1"};
        // Only the source is dropped; the kind remains. With no days given anywhere the reach is
        // 7.
        QTest::newRow("a catch-up source with a line break inside is dropped")
            << QByteArray("#EXTM3U\n#EXTINF:-1 catchup=\"default\" catchup-source=\"http://a/\r/{utc}.ts\",D\n"
                          "http://h/1.ts\n")
            << QString() << QStringList{"channel 0 [D] {Uncategorized} http://h/1.ts catchup=default/7"};
        // A tvg-chno that is no number counts as missing. The last entry stays a channel despite
        // "/movie/" in its path, because its address is an rtmp stream.
        QTest::newRow("numbers, radio, network streams")
            << QByteArray("#EXTINF:-1 tvg-chno=\"7\" radio=\"true\",R\nhttp://h/r.mp3\n"
                          "#EXTINF:-1 tvg-chno=\"x\",Cam\nrtsp://cam.example/1\n"
                          "#EXTINF:-1,Movie over rtmp\nrtmp://h/movie/1\n")
            << QString()
            << QStringList{"channel 0 [R] {Uncategorized} http://h/r.mp3 no=7 radio",
                           "channel 1 [Cam] {Uncategorized} rtsp://cam.example/1",
                           "channel 2 [Movie over rtmp] {Uncategorized} rtmp://h/movie/1"};
        // The entry's title keeps the season mark; only the series record built from it later has
        // the name without it.
        QTest::newRow("series: trimmed titles, display names read")
            << QByteArray("#EXTINF:-1 group-title=\"Drama\",The Golden Harbour S01E01\nhttp://h/series/1.mp4\n")
            << QString() << QStringList{"episode 0 [The Golden Harbour S01E01] {Drama} http://h/series/1.mp4"};
    }
    void entryForms() {
        QFETCH(QByteArray, text);
        QFETCH(QString, base);
        QFETCH(QStringList, expected);
        const QStringList got = entries(std::string_view(text.constData(), size_t(text.size())), base);
        // QCOMPARE on lists reports just the first difference, so the whole result is printed
        // first.
        if (got != expected) qDebug().noquote() << "got:\n" << got.join('\n');
        QCOMPARE(got, expected);
    }

    // The attribute list is read in blocks of bytes, with vectors as wide as
    // the processor has: wherever a quote, a comma, a blank or a key falls
    // against a block's edge or the line's end, and whatever the width, the
    // entry must read the same.
    void attributesAtAnyOffset() {
        // Asks for the largest width and gets back the one really in use, which can be smaller. It
        // is remembered so that it can be restored below, as the setting outlives this test.
        const int widest = M3uText::useAttributeScanWidth(512);
        for (const int bits : {128, 256, 512}) {
            if (M3uText::useAttributeScanWidth(bits) != bits) continue; // not on this processor
            attributesAtAnyOffset(bits);
            // A failed QCOMPARE returns only from the helper, so the loop has to ask for the
            // failure itself. It uses break and not return, so that the width is restored even
            // then.
            if (QTest::currentTestFailed()) break;
        }
        M3uText::useAttributeScanWidth(widest);
    }

private:
    // Stands outside the private slots so that Qt Test does not run it as a test of its own; the
    // slot of the same name calls it once per width.
    void attributesAtAnyOffset(int bits) {
        // The expected lines are the same for every padding, line ending and width. The x-pad
        // attribute is unknown to the parser and must leave no trace in them.
        const QStringList expected{
            "channel 0 [A, \"B\"] {G} http://h/1.ts display=Shown, too ua=UA/1 id=x "
            "catchup=default/7/http://a/{utc}?x=1,2",
            // Short lines, and keys ending just before the line does.
            "channel 1 [R] {Uncategorized} http://h/2.ts radio",
            "channel 2 [N] {Uncategorized} http://h/3.ts no=12",
            "channel 3 [Tail] {Uncategorized} http://h/4.ts no=5",
            "channel 4 [Name at end] {Uncategorized} HTTPS://h/5.ts display=D"};
        for (const char* eol : {"\n", "\r\n"}) {
            // The widest block is 512 bits, or 64 bytes. Paddings from 0 to 140 move what follows
            // by more than two such blocks, so each quote, comma and key meets every position
            // within a block.
            for (size_t pad = 0; pad <= 140; ++pad) {
                std::string t = std::string("#EXTM3U") + eol;
                // Mixes single, double and missing quotes, a tab, doubled blanks, and commas
                // inside values. A double quote within single quotes must not open a value of its
                // own.
                t += "#EXTINF:-1 x-pad=\"" + std::string(pad, 'p') +
                     "\"  Tvg-Name='A, \"B\"'\ttvg-logo=http://i/1.png group-title=\"G,H\" tvg-id=x  "
                     "catchup=default catchup-source=\"http://a/{utc}?x=1,2\",Shown, too" +
                     eol + "http://h/1.ts|User-Agent=UA/1" + eol;
                t += std::string("#EXTINF:0 radio=1,R") + eol + "http://h/2.ts" + eol;
                t += std::string("#EXTINF:-1 tvg-chno=12,N") + eol + "http://h/3.ts" + eol;
                // The "xx" has no value and must be passed over without hiding the tvg-chno after
                // it.
                t += std::string("#EXTINF:-1 xx tvg-chno=5,Tail") + eol + "http://h/4.ts" + eol;
                // No line break after the last address.
                t += std::string("#EXTINF:-1 tvg-name=\"Name at end\",D") + eol + "HTTPS://h/5.ts";
                const QStringList got = entries(t);
                if (got != expected) qDebug().noquote() << bits << "bits, pad" << pad << "got:\n" << got.join('\n');
                QCOMPARE(got, expected);
            }
        }
    }

private Q_SLOTS:

    void guideAddressesAndNumbers() {
        M3uCatalogue c;
        entries("#EXTM3U url-tvg=\"http://g/1.xml, http://g/2.xml.gz\" x-tvg-url=\"http://g/1.xml\"\n"
                "#EXTINF:-1 tvg-chno=\"3\",C\nhttp://h/c\n#EXTINF:-1 tvg-chno=\"1\",A\nhttp://h/a\n"
                "#EXTINF:-1 tvg-chno=\"2\",B1\nhttp://h/b1\n#EXTINF:-1 tvg-chno=\"2\",B2\nhttp://h/b2\n",
                {}, &c);
        // The list in url-tvg is split at the comma and trimmed. The address in x-tvg-url repeats
        // the first one and is listed only once.
        QCOMPARE(c.guideUrls, QStringList({"http://g/1.xml", "http://g/2.xml.gz"}));
        // Every channel numbered: listed by number, ties in playlist order; ids stay positions.
        QCOMPARE(ids(c.channels), QStringList({"1", "2", "3", "0"}));
        // Sorting moves the records and leaves their ids alone: the first channel is A, with
        // number 1 and id 1.
        QCOMPARE(c.channels[0]->extras->number, 1);
        // One channel without a number: playlist order.
        entries("#EXTINF:-1 tvg-chno=\"3\",C\nhttp://h/c\n#EXTINF:-1,A\nhttp://h/a\n", {}, &c);
        // C declares 3 and A declares nothing, so no sorting takes place and C stays first. The
        // call replaces the former catalogue in c.
        QCOMPARE(ids(c.channels), QStringList({"0", "1"}));
        // The extras pointer is null for a plain channel, so code that reads it must test it
        // first.
        QVERIFY(!c.channels[1]->extras); // nothing declared beyond the basic record
    }

    // The first episode has no logo, so the poster comes from the second. The third has one too
    // but must not replace it: the first logo found stays.
    void seriesPosterFromEpisode() {
        const auto p = run("#EXTINF:-1,Show S01E01\nhttp://h/series/1.mp4\n"
                           "#EXTINF:-1 tvg-logo=\"http://i/2.png\",Show S01E02\nhttp://h/series/2.mp4\n"
                           "#EXTINF:-1 tvg-logo=\"http://i/3.png\",Show S01E03\nhttp://h/series/3.mp4\n");
        QCOMPARE(p.cat.series.size(), 1);
        QCOMPARE(p.cat.series[0]->title, QStringLiteral("Show"));
        QCOMPARE(p.cat.series[0]->icon, QStringLiteral("http://i/2.png"));
    }

    void marks() {
        // Movies and channels are marked by their position and series by their id. An episode is
        // marked by both, joined with a dash: "Show-2" is entry 2 within the series "Show".
        ViewingMarks m;
        m.favoriteMovies = {"0"};
        m.watchedChannels = {"1"};
        m.favoriteSeries = {"Show"};
        m.watchedEpisods = {"Show-2"};
        const auto p = run(playlist({{"M", "G", "http://h/movie/0.mp4"},
                                     {"C", "G", "http://h/live/1.ts"},
                                     {"Show S01E01", "G", "http://h/series/2.mp4"}}),
                           m);
        // Favourites and watched items are separate lists, so a mark in one must not show up as
        // the other.
        QVERIFY(p.cat.movies[0]->liked && !p.cat.movies[0]->watched);
        QVERIFY(p.cat.channels[0]->watched && !p.cat.channels[0]->liked);
        QVERIFY(p.cat.series[0]->liked);
        QVERIFY(p.cat.series[0]->m3uSeasons->episods.at(0)->watched);
    }
};

// Runs the tests under a core application without a display, which is enough because the parser
// needs only text.
QTEST_GUILESS_MAIN(TestM3u)
#include "test_m3u.moc"
