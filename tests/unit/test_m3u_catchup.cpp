// Addresses of past programmes of M3U channels, in every declared form, and
// which programmes have one. The xc form writes the start in local time:
// each case runs in Berlin and in UTC.

#include "records/m3u_catchup.h"

#include <QTest>
#include <ctime>

namespace {
// 5 March 2024, 20:30 UTC (21:30 in Berlin), 45 minutes; asked 5 hours after the start.
constexpr qint64 S = 1709670600, E = S + 45 * 60, N = S + 5 * 3600;

// Changing the variable is not enough: tzset() makes the C library read TZ again, which
// localtime_r() need not do by itself. The zone holds for the whole process until the next call.
void setZone(const char* tz) {
    qputenv("TZ", tz);
    tzset();
}
} // namespace

class TestM3uCatchup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // addresses() leaves the process in the Berlin zone after its last row, so the zone is put
    // back to UTC once all tests have run.
    void cleanupTestCase() { setZone("UTC"); }

    void addresses_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("live");
        QTest::addColumn<QString>("utc");    // the address with TZ=UTC
        QTest::addColumn<QString>("berlin"); // with TZ=Europe/Berlin ("=" : the same)
        const int def = int(CatchupKind::defaultKind), app = int(CatchupKind::append),
                  shift = int(CatchupKind::shift), fs = int(CatchupKind::flussonic), xc = int(CatchupKind::xc);
        // The start is S, the end S + 2700 and the time of asking S + 18000. A number after the
        // colon divides: {duration:60} gives 2700 / 60 = 45, while {offset:1} gives the full 18000
        // seconds from start to now. The date fields read 20:30 in both zones, so this form is
        // written in UTC.
        QTest::newRow("default: every placeholder")
            << def << "http://a/{utc}/{utcend}/{lutc}/{duration}/{duration:60}/{offset:1}/{Y}-{m}-{d}T{H}{M}{S}"
            << "http://h/live.ts"
            << "http://a/1709670600/1709673300/1709688600/2700/45/18000/2024-03-05T203000"
            << "=";
        // ${timestamp} gives the time of asking, like ${now}, not the start. A name that is not
        // known stays in the address with its braces.
        QTest::newRow("default: dollar forms, unknown kept")
            << def << "http://a/p?s=${start}&e=${end}&n=${now}&t=${timestamp}&x={nope}"
            << "http://h/live.ts"
            << "http://a/p?s=1709670600&e=1709673300&n=1709688600&t=1709688600&x={nope}"
            << "=";
        // An empty result means that there is no address; the live one is not handed back in its
        // place.
        QTest::newRow("default without a source") << def << "" << "http://h/live.ts" << "" << "=";
        QTest::newRow("append") << app << "?utc={utc}&lutc={lutc}" << "http://h/live/1.m3u8"
                                << "http://h/live/1.m3u8?utc=1709670600&lutc=1709688600"
                                << "=";
        QTest::newRow("shift") << shift << "" << "http://h/live/1.m3u8"
                               << "http://h/live/1.m3u8?utc=1709670600&lutc=1709688600"
                               << "=";
        // The live address already has a query, so the pair is joined with & where the row above
        // uses a question mark.
        QTest::newRow("shift, address with a query") << shift << "" << "http://h/1.m3u8?token=x"
                                                     << "http://h/1.m3u8?token=x&utc=1709670600&lutc=1709688600"
                                                     << "=";
        // Start and length in seconds go between the file name and its extension, and the token
        // stays at the end.
        QTest::newRow("flussonic hls") << fs << "" << "http://h/ch1/index.m3u8?token=t"
                                       << "http://h/ch1/index-1709670600-2700.m3u8?token=t"
                                       << "=";
        QTest::newRow("flussonic mpegts") << fs << "" << "http://h/ch1/mpegts"
                                          << "http://h/ch1/timeshift_abs-1709670600.ts"
                                          << "=";
        // Here the last path part itself names the stream: it loses .ts and becomes the directory,
        // giving the same address as the mpegts row.
        QTest::newRow("flussonic .ts") << fs << "" << "http://h/ch1.ts"
                                       << "http://h/ch1/timeshift_abs-1709670600.ts"
                                       << "=";
        QTest::newRow("flussonic, no stream named") << fs << "" << "http://h" << "" << "=";
        // The length is in minutes, 2700 / 60 = 45, and the start has no seconds. Berlin is one
        // hour ahead of UTC in March, hence 21-30 against 20-30.
        QTest::newRow("xc live address") << xc << "" << "http://p:8080/live/u/pw/42.ts"
                                         << "http://p:8080/timeshift/u/pw/45/2024-03-05:20-30/42.ts"
                                         << "http://p:8080/timeshift/u/pw/45/2024-03-05:21-30/42.ts";
        // Without the live part and an extension, the three path parts still serve as user,
        // password and stream, and .ts is added.
        QTest::newRow("xc short address") << xc << "" << "http://p/u/pw/42"
                                          << "http://p/timeshift/u/pw/45/2024-03-05:20-30/42.ts"
                                          << "http://p/timeshift/u/pw/45/2024-03-05:21-30/42.ts";
        QTest::newRow("xc, not a panel address") << xc << "" << "http://p/a/b/c/d/42.ts" << "" << "=";
    }
    void addresses() {
        QFETCH(int, kind);
        QFETCH(QString, source);
        QFETCH(QString, live);
        QFETCH(QString, utc);
        QFETCH(QString, berlin);
        const CatchupInfo info{CatchupKind(kind), 3, source};
        setZone("UTC");
        QCOMPARE(M3uCatchup::address(live, info, S, E, N), utc);
        setZone("Europe/Berlin");
        // "=" stands for the UTC result because an empty string is itself a real expected value
        // here.
        QCOMPARE(M3uCatchup::address(live, info, S, E, N), berlin == "=" ? utc : berlin);
    }

    void archive_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("days");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<bool>("has");
        const int shift = int(CatchupKind::shift);
        QTest::newRow("ended, within reach") << shift << 3 << S << E << true;
        // The end bound is inclusive: a programme whose end equals the time of asking already
        // counts as past.
        QTest::newRow("ends exactly now") << shift << 3 << N - 60 << N << true;
        QTest::newRow("still running") << shift << 3 << N - 60 << N + 60 << false;
        QTest::newRow("in the future") << shift << 3 << N + 60 << N + 120 << false;
        QTest::newRow("started exactly days ago") << shift << 3 << N - 3 * 86400 << N - 3 * 86400 + 60 << true;
        // The start decides, not the end: this one starts a single second beyond 3 * 86400 seconds
        // and is refused, though it ends within the reach.
        QTest::newRow("started before the reach") << shift << 3 << N - 3 * 86400 - 1 << N - 3 * 86400 + 60 << false;
        QTest::newRow("no catch-up declared") << int(CatchupKind::none) << 3 << S << E << false;
    }
    void archive() {
        QFETCH(int, kind);
        QFETCH(int, days);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(bool, has);
        ChannelExtras x;
        x.catchup = {CatchupKind(kind), days, {}};
        QCOMPARE(M3uCatchup::hasArchive(&x, start, end, N), has);
        // S and E are the times of the first row, which does have an archive, so only the null
        // extras can make this false.
        QVERIFY(!M3uCatchup::hasArchive(nullptr, S, E, N)); // a panel channel
    }
};

QTEST_GUILESS_MAIN(TestM3uCatchup)
#include "test_m3u_catchup.moc"
