// XMLTV guides: reading them streamed (plain and gzip, in any pieces), what
// is kept, how bad files end, the box copy, matching to playlist channels
// and the programmes handed to the screens.

#include "guide_text.h"
#include "repositories/guide_cache.h"
#include "repositories/guide_match.h"
#include "repositories/guide_repository.h"
#include "repositories/xmltv_reader.h"

#include <QCoroTask>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QTest>
#include <ctime>
#include <httplib.h>
#include <mutex>
#include <thread>

namespace {

constexpr int64_t kDay = 86400;
// 2026-12-15 19:00:00 UTC
constexpr int64_t kT = 1797361200;

// A .gz file of plain, cut after `keep` bytes.
std::string gzip(const std::string& plain, size_t keep = std::string::npos) {
    return GuideText::gzip(plain).substr(0, keep);
}

KeptGuide readAll(const std::string& bytes, XmltvLimits limits = {}, GuideWanted wanted = {},
                  size_t piece = std::string::npos) {
    XmltvReader r(std::move(wanted), limits);
    for (size_t at = 0; at < bytes.size(); at += piece) {
        const size_t n = std::min(piece, bytes.size() - at);
        if (!r.feed(bytes.data() + at, n)) break;
    }
    return r.finish();
}

QString titles(const KeptGuide& g, const QString& channel) {
    const KeptChannel* c = g.channel(channel);
    if (!c) return QStringLiteral("<none>");
    QStringList out;
    for (auto* p = g.begin(*c); p != g.end(*c); ++p) out.append(QString::fromUtf8(g.texts(*p).title.data(), qsizetype(g.texts(*p).title.size())));
    return out.join(QLatin1Char('|'));
}

QString str(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// A small guide: two channels, programmes out of order, the odd XML forms.
const std::string kGuide =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
    "<tv generator-info-name=\"test\">\n"
    "  <channel id=\"one.de\">\n"
    "    <display-name lang=\"de\">Das Erste</display-name>\n"
    "    <display-name>ARD</display-name>\n"
    "    <icon src=\"http://logo/one.png\"/>\n"
    "    <url>http://one</url>\n"
    "  </channel>\n"
    "  <channel id=\"two\">\n"
    "    <display-name>News &amp; More</display-name>\n"
    "  </channel>\n"
    "  <programme stop=\"20261215200000 +0100\" channel=\"one.de\" start=\"20261215193000 +0100\">\n"
    "    <title lang=\"de\">Second</title>\n"
    "  </programme>\n"
    "  <programme start=\"20261215190000 +0100\" stop=\"20261215193000 +0100\" channel=\"one.de\">\n"
    "    <title lang=\"de\">Tom &amp; Jerry &#x263A; &#233;</title>\n"
    "    <title lang=\"en\">Not kept: the first title counts</title>\n"
    "    <sub-title>skipped <b>unknown</b></sub-title>\n"
    "    <desc><![CDATA[A <raw> description & more]]></desc>\n"
    "    <category>Kids</category>\n"
    "    <episode-num system=\"xmltv_ns\">1.4.0/1</episode-num>\n"
    "    <rating system=\"x\"><value>12</value></rating>\n"
    "  </programme>\n"
    "  <programme start=\"20261215200000\" channel=\"one.de\">\n"
    "    <title>No stop: ends at the next</title>\n"
    "  </programme>\n"
    "  <programme start=\"20261215210000 +0000\" stop=\"20261215220000 +0000\" channel=\"one.de\">\n"
    "    <title>Last</title>\n"
    "    <episode-num system=\"onscreen\">S02E07</episode-num>\n"
    "  </programme>\n"
    "  <programme start=\"20261215190000 +0000\" stop=\"20261215200000 +0000\" channel=\"two\">\n"
    "    <title>Headlines</title>\n"
    "  </programme>\n"
    "</tv>\n";

} // namespace

class TestXmltv : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheXmlForms() {
        const KeptGuide g = readAll(kGuide);
        QVERIFY2(g.stoppedAt.isEmpty(), qPrintable(g.stoppedAt));
        QCOMPARE(g.channels.size(), size_t(2));
        const KeptChannel* one = g.channel(QStringLiteral("one.de"));
        QVERIFY(one);
        QCOMPARE(one->names, QStringList({QStringLiteral("Das Erste"), QStringLiteral("ARD")}));
        QCOMPARE(one->icon, QStringLiteral("http://logo/one.png"));
        QCOMPARE(g.channel(QStringLiteral("two"))->names.value(0), QStringLiteral("News & More"));
        // Sorted by start; the stop-less one ends where "Last" starts.
        QCOMPARE(titles(g, QStringLiteral("one.de")),
                 QStringLiteral("Tom & Jerry \u263A \u00E9|Second|No stop: ends at the next|Last"));
        const KeptProgramme* p = g.begin(*one);
        QCOMPARE(p[0].start, kT - 3600);
        QCOMPARE(p[0].stop, kT - 1800);
        QCOMPARE(p[2].start, kT + 3600); // no offset: UTC
        QCOMPARE(p[2].stop, kT + 2 * 3600);
        const KeptTexts t = g.texts(p[0]);
        QCOMPARE(str(t.description), QStringLiteral("A <raw> description & more"));
        QCOMPARE(str(t.category), QStringLiteral("Kids"));
        QCOMPARE(str(t.episode), QStringLiteral("S2 E5"));
        QCOMPARE(str(g.texts(p[3]).episode), QStringLiteral("S02E07"));
    }

    // The same bytes in any pieces, plain or gzip, give the same guide.
    void piecesAndGzipAgree() {
        const KeptGuide whole = readAll(kGuide);
        const std::string packed = gzip(kGuide);
        for (size_t piece : {size_t(1), size_t(7), size_t(4096)}) {
            for (const std::string* bytes : {&kGuide, &packed}) {
                const KeptGuide g = readAll(*bytes, {}, {}, piece);
                QVERIFY2(g.stoppedAt.isEmpty(), qPrintable(g.stoppedAt));
                QCOMPARE(g.pool, whole.pool);
                QCOMPARE(g.programmes.size(), whole.programmes.size());
            }
        }
        // Two gzip members one after the other are one file.
        const std::string half1 = kGuide.substr(0, 700), half2 = kGuide.substr(700);
        const KeptGuide joined = readAll(gzip(half1) + gzip(half2));
        QCOMPARE(joined.pool, whole.pool);
    }

    void latin1() {
        const std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><tv>"
                                 "<programme start=\"20261215190000 +0000\" stop=\"20261215200000 +0000\" "
                                 "channel=\"c\"><title>Caf\xE9 M\xFCller</title></programme></tv>";
        const KeptGuide g = readAll(text);
        QCOMPARE(titles(g, QStringLiteral("c")), QStringLiteral("Caf\u00E9 M\u00FCller"));
    }

    void times_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("secs");
        QTest::newRow("offset +0100") << "20261215200000 +0100" << true << qint64(kT);
        QTest::newRow("offset -0530") << "20261215133000 -0530" << true << qint64(kT);
        QTest::newRow("offset with colon") << "20261215200000 +01:00" << true << qint64(kT);
        QTest::newRow("no offset is UTC") << "20261215190000" << true << qint64(kT);
        QTest::newRow("no seconds") << "202612151900 +0000" << true << qint64(kT);
        QTest::newRow("Z") << "20261215190000 Z" << true << qint64(kT);
        QTest::newRow("1970") << "19700101000000 +0000" << true << qint64(0);
        QTest::newRow("month 13") << "20261315190000 +0000" << false << qint64(0);
        QTest::newRow("letters") << "2026121519xx00" << false << qint64(0);
        QTest::newRow("short") << "2026" << false << qint64(0);
        QTest::newRow("bad offset") << "20261215190000 +1" << false << qint64(0);
    }
    void times() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, secs);
        int64_t got = -1;
        const QByteArray u = text.toUtf8();
        QCOMPARE(XmltvReader::parseTime(std::string_view(u.constData(), size_t(u.size())), &got), ok);
        if (ok) QCOMPARE(qint64(got), secs);
    }

    // Only the window around now and the wanted channels are kept; bad
    // programmes are dropped one by one, the rest stays.
    void keepsTheWindowAndTheWanted() {
        std::string text = "<tv>";
        auto prog = [&](const char* ch, const char* start, const char* stop, const char* title) {
            text += std::string("<programme channel=\"") + ch + "\" start=\"" + start + "\" stop=\"" + stop +
                    "\"><title>" + title + "</title></programme>";
        };
        text += "<channel id=\"x\"><display-name>By  Name HD</display-name></channel>";
        prog("a", "20261215190000", "20261215200000", "now");
        prog("a", "20261213190000", "20261213200000", "two days back");
        prog("a", "20261214200000", "20261214210000", "a day back");
        prog("a", "20261222180000", "20261222190000", "within a week");
        prog("a", "20261223190000", "20261223200000", "beyond a week");
        prog("a", "20261215210000", "20261215200000", "stop before start");
        prog("a", "19700101000000", "19700101010000", "1970");
        prog("a", "21000101000000", "21000101010000", "2100");
        prog("a", "garbage", "20261215200000", "bad time");
        prog("b", "20261215190000", "20261215200000", "not wanted");
        prog("x", "20261215190000", "20261215200000", "wanted by name");
        text += "</tv>";
        GuideWanted wanted;
        wanted.all = false;
        wanted.ids.insert(QStringLiteral("a"));
        wanted.names.insert(XmltvReader::guideKey(QStringLiteral("by name hd")));
        const KeptGuide g = readAll(text, GuideRepository::window(kT + 1800), wanted);
        QCOMPARE(titles(g, QStringLiteral("a")), QStringLiteral("a day back|now|within a week"));
        QCOMPARE(titles(g, QStringLiteral("x")), QStringLiteral("wanted by name"));
        QVERIFY(!g.channel(QStringLiteral("b")));
        // Without a window (a file inspected as it is) the odd dates stay.
        const KeptGuide all = readAll(text);
        QVERIFY(titles(all, QStringLiteral("a")).startsWith(QStringLiteral("1970|")));
        QVERIFY(titles(all, QStringLiteral("a")).endsWith(QStringLiteral("|2100")));
    }

    // Bad files: reading stops quietly, keeps what came before the fault and
    // says where it stopped.
    void badFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("stopped");
        const std::string good = "<tv><programme channel=\"c\" start=\"20261215190000\" stop=\"20261215200000\">"
                                 "<title>good</title></programme>";
        auto bytes = [](const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); };
        QTest::newRow("html page")
            << bytes("<!DOCTYPE html><html><head><meta charset=utf-8><title>Not found</title></head></html>")
            << 0 << "not read past line 1";
        QTest::newRow("cut mid-element") << bytes(good + "<programme channel=\"c\" start=\"2026") << 1
                                         << "not read past";
        QTest::newRow("mismatched tag") << bytes(good + "\n<programme></tv>") << 1 << "line 2";
        QTest::newRow("truncated gzip") << bytes(gzip(good + "</tv>", 40)) << 0 << "gzip data ends early";
        QByteArray damaged = bytes(gzip(good + "</tv>"));
        damaged[2] = 7; // an unknown compression method
        QTest::newRow("damaged gzip") << damaged << 0 << "gzip data is damaged";
        QTest::newRow("billion laughs")
            << bytes("<?xml version=\"1.0\"?><!DOCTYPE tv [<!ENTITY a \"aaaaaaaaaa\">"
                     "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                     "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                     "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
                     "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\"><!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]>"
                     "<tv><programme channel=\"c\" start=\"20261215190000\" stop=\"20261215200000\">"
                     "<title>&i;</title></programme></tv>")
            << 0 << "entity declarations are not read";
        QTest::newRow("external entity")
            << bytes("<?xml version=\"1.0\"?><!DOCTYPE tv [<!ENTITY ext SYSTEM \"http://127.0.0.1:9/x\">]>"
                     "<tv><programme channel=\"c\" start=\"20261215190000\" stop=\"20261215200000\">"
                     "<title>&ext;</title></programme></tv>")
            << 0 << "entity declarations are not read";
        QTest::newRow("empty") << QByteArray() << 0 << "not read past";
    }
    void badFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kept);
        QFETCH(QString, stopped);
        const KeptGuide g = readAll(bytes.toStdString());
        QCOMPARE(int(g.programmes.size()), kept);
        QVERIFY2(g.stoppedAt.contains(stopped), qPrintable(g.stoppedAt));
    }

    // Size limits: an endless file stops at the byte limit; one channel with
    // 100 000 programmes keeps the per-channel most.
    void limits() {
        XmltvLimits small;
        small.maxBytes = 1 << 20;
        XmltvReader r({}, small);
        std::string body;
        for (int i = 0; i < 1000; ++i)
            body += "<programme channel=\"c\" start=\"20261215190000\" stop=\"20261215200000\"><title>t</title>"
                    "</programme>\n";
        QVERIFY(r.feed("<tv>", 4));
        // A 2 GB file would go on for ever; the reader gives up after 1 MB.
        int fed = 0;
        while (fed < 20000 && r.feed(body.data(), body.size())) ++fed;
        QVERIFY(fed < 20000);
        const KeptGuide g = r.finish();
        QVERIFY2(g.stoppedAt.contains(QStringLiteral("larger than 1 MB")), qPrintable(g.stoppedAt));
        QVERIFY(g.programmes.size() > 5000);

        std::string many = "<tv>";
        for (int i = 0; i < 100000; ++i) {
            const int64_t s = kT + i * 60;
            const QDateTime d = QDateTime::fromSecsSinceEpoch(s, Qt::UTC);
            const std::string start = d.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
            const std::string stop = d.addSecs(60).toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
            many += "<programme channel=\"c\" start=\"" + start + "\" stop=\"" + stop + "\"><title>t</title></programme>";
        }
        many += "</tv>";
        XmltvLimits cap;
        cap.maxPerChannel = 20000;
        const KeptGuide g2 = readAll(many, cap);
        QCOMPARE(g2.programmes.size(), size_t(20000));
        QVERIFY(g2.stoppedAt.isEmpty());
    }

    // A guide over HTTP from a server that compresses what it sends when the
    // request allows it, as web servers do. A guide of placeholder
    // programmes packs far tighter than 40:1: the player's own reader takes
    // the gzip as sent (Qt, left to decode it, refused such an answer as a
    // bomb past 10 MB, and offered brotli, which a server may spend minutes
    // on before the first byte). The same guide sent as it is reads the same.
    void overHttp_data() {
        QTest::addColumn<bool>("compress");
        QTest::newRow("gzip-encoded") << true;
        QTest::newRow("as it is") << false;
    }
    void overHttp() {
        QFETCH(bool, compress);
        std::string desc;
        for (int i = 0; i < 8; ++i) desc += "No information is available for this programme yet. ";
        std::string guide = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n";
        const int channels = 16, each = 1500;
        for (int c = 0; c < channels; ++c)
            for (int k = 0; k < each; ++k)
                guide += "  <programme start=\"" + GuideText::xmltvTime(kT + k * 1800) + "\" stop=\"" +
                         GuideText::xmltvTime(kT + k * 1800 + 1800) + "\" channel=\"c" + std::to_string(c) +
                         "\">\n    <title>No information</title>\n    <desc>" + desc + "</desc>\n  </programme>\n";
        guide += "</tv>\n";
        const std::string packed = GuideText::gzip(guide);
        QVERIFY(guide.size() > (10u << 20) && guide.size() > 40 * packed.size());

        httplib::Server server;
        std::mutex lock;
        std::string offered;
        server.Get("/guide.xml", [&](const httplib::Request& req, httplib::Response& res) {
            const std::string accepts = req.get_header_value("Accept-Encoding");
            {
                std::lock_guard<std::mutex> g(lock);
                offered = accepts;
            }
            const bool gzip = compress && accepts.find("gzip") != std::string::npos;
            if (gzip) res.set_header("Content-Encoding", "gzip");
            // Sent as given (httplib would compress a whole body once more).
            const std::string& body = gzip ? packed : guide;
            res.set_content_provider(body.size(), "application/xml",
                                     [&body](size_t at, size_t size, httplib::DataSink& sink) {
                                         return sink.write(body.data() + at, std::min(size, body.size() - at));
                                     });
        });
        const int port = server.bind_to_any_port("127.0.0.1");
        std::thread serving([&] { server.listen_after_bind(); });
        QNetworkAccessManager http;
        XmltvCounts counts;
        const KeptGuidePtr g = QCoro::waitFor(GuideRepository::read(
            &http, QStringLiteral("http://127.0.0.1:%1/guide.xml").arg(port), {}, {}, &counts));
        server.stop();
        serving.join();
        QVERIFY(g);
        QVERIFY2(g->stoppedAt.isEmpty(), qPrintable(g->stoppedAt));
        QCOMPARE(g->programmes.size(), size_t(channels * each));
        QCOMPARE(counts.bytesDecoded, int64_t(guide.size()));
        QCOMPARE(QString::fromStdString(offered), QStringLiteral("gzip"));
    }

    void cacheRoundTrip() {
        const KeptGuide g = readAll(kGuide);
        const QStringList urls{QStringLiteral("http://h/guide.xml"), QStringLiteral("http://h/b\tc")};
        const QByteArray text = GuideCache::encode(g, kT, urls);
        QVERIFY(!text.contains("<programme"));
        const auto back = GuideCache::decode(std::string_view(text.constData(), size_t(text.size())),
                                             std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
        QVERIFY(back);
        QCOMPARE(back->fetchedAt, kT);
        QCOMPARE(back->urls, urls);
        QCOMPARE(back->guide->programmes.size(), g.programmes.size());
        for (const KeptChannel& c : g.channels) QCOMPARE(titles(*back->guide, c.id), titles(g, c.id));
        const KeptTexts first = back->guide->texts(back->guide->programmes[0]);
        QCOMPARE(str(first.description), QStringLiteral("A <raw> description & more"));
        QCOMPARE(str(first.episode), QStringLiteral("S2 E5"));
        QCOMPARE(back->guide->channels.at(0).names, g.channels.at(0).names);
        QCOMPARE(back->guide->channels.at(0).icon, g.channels.at(0).icon);
        for (size_t i = 0; i < g.programmes.size(); ++i) {
            QCOMPARE(back->guide->programmes[i].start, g.programmes[i].start);
            QCOMPARE(back->guide->programmes[i].stop, g.programmes[i].stop);
        }
        // A window leaves programmes out when read back.
        const auto narrow = GuideCache::decode(std::string_view(text.constData(), size_t(text.size())), kT - 1, kT + 3600);
        QCOMPARE(narrow->guide->programmes.size(), size_t(2));
        for (const char* bad : {"", "<tv>", "ilo-guide 1\tx\n", "ilo-guide 1\t5\nP\t1\t2\ta\tb\tc\td\n"})
            QVERIFY2(!GuideCache::decode(bad, 0, 1), bad);
    }

    // Playlist channels find their guide by tvg-id, then by name with case
    // and spacing ignored; a tvg-shift moves the times, and the local time
    // shown follows. TZ is pinned so the local reading is known.
    void matchAndShift() {
        qputenv("TZ", "Europe/Berlin");
        tzset();
        auto channel = [](const char* id, const char* title, const char* tvgId, const char* tvgName, double shift) {
            auto c = std::make_shared<ChannelModel>(RecordText(id), RecordText(title), RecordText(), RecordText(),
                                                    RecordText(), RecordText("1"), RecordText("http://s"), false,
                                                    false);
            auto x = std::make_shared<ChannelExtras>();
            x->tvgId = QString::fromUtf8(tvgId);
            x->tvgName = QString::fromUtf8(tvgName);
            x->tvgShiftHours = shift;
            x->catchup.kind = CatchupKind::defaultKind;
            x->catchup.days = 1;
            c->extras = x;
            return c;
        };
        const ChannelList channels{
            channel("1", "Erste", "ONE.DE", "", 0),      // by id, case ignored
            channel("2", "ard", "missing", "", -1.5),    // by display name, shifted back 1.5 h
            channel("3", "Whatever", "", " news & more", 0), // by tvg-name, spacing ignored
            channel("4", "Nobody", "nope", "", 0),
        };
        const GuideWanted wanted = GuideMatch::wanted(channels);
        const auto g = std::make_shared<const KeptGuide>(readAll(kGuide, {}, wanted));
        const MatchedGuidePtr m = GuideMatch::match(g, channels);
        QCOMPARE(m->unmatched, QStringList{QStringLiteral("Nobody")});
        QCOMPARE(m->links.value(QStringLiteral("1")).kept, m->links.value(QStringLiteral("2")).kept);
        QCOMPARE(g->channels[m->links.value(QStringLiteral("3")).kept].id, QStringLiteral("two"));

        const int64_t now = kT - 3000; // 18:10 UTC: the first programme is on air
        const GuideProgrammes plain = GuideRepository::programmes(*m, QStringLiteral("1"), now);
        QCOMPARE(plain.programs.size(), 4);
        QVERIFY(plain.current);
        QCOMPARE(plain.current->title,
                 QString::fromLatin1(QStringLiteral("Tom & Jerry \u263A \u00E9").toUtf8().toBase64()));
        QCOMPARE(plain.current->startTimestamp, QString::number(kT - 3600));

        const GuideProgrammes shifted = GuideRepository::programmes(*m, QStringLiteral("2"), now);
        const qint64 start = shifted.programs.at(0)->startTimestamp.toLongLong();
        QCOMPARE(start, qint64(kT - 3600 - 5400));
        // 18:00 UTC less 1.5 h is 16:30 UTC, 17:30 in Berlin in December.
        QCOMPARE(QDateTime::fromSecsSinceEpoch(start).toString(QStringLiteral("HH:mm")), QStringLiteral("17:30"));
        // Shifted back, the first two are over: they have archive (catch-up of one day), the rest not.
        QVERIFY(shifted.programs.at(0)->hasArchive);
        QVERIFY(!shifted.programs.at(3)->hasArchive);
        QVERIFY(GuideRepository::programmes(*m, QStringLiteral("4"), now).programs.isEmpty());
    }

    void mergeKeepsFirstOfAnId() {
        const auto a = std::make_shared<const KeptGuide>(readAll(kGuide));
        const std::string other = "<tv><programme channel=\"two\" start=\"20261215190000\" stop=\"20261215200000\">"
                                  "<title>dup</title></programme><programme channel=\"three\" start=\"20261215190000\" "
                                  "stop=\"20261215200000\"><title>new</title></programme></tv>";
        const auto b = std::make_shared<const KeptGuide>(readAll(other));
        const KeptGuidePtr m = GuideRepository::merge({a, nullptr, b});
        QCOMPARE(m->channels.size(), size_t(3));
        QCOMPARE(titles(*m, QStringLiteral("two")), QStringLiteral("Headlines"));
        QCOMPARE(titles(*m, QStringLiteral("three")), QStringLiteral("new"));
        QCOMPARE(titles(*m, QStringLiteral("one.de")), titles(*a, QStringLiteral("one.de")));
    }
};

QTEST_GUILESS_MAIN(TestXmltv)
#include "test_xmltv.moc"
