// The programme guide: panel-local times to absolute seconds with the clock
// offset, and the strict "on air now" rule.

#include "repositories/content_repository.h"

#include <QDateTime>
#include <QTest>
#include <boost/json/parse.hpp>
#include <ctime>

namespace json = boost::json;

namespace {
// The text is in this computer's zone and carries no zone mark, so the expected values hold only
// if programsFromJson reads it back in that same zone.
QString local(qint64 secs) {
    return QDateTime::fromSecsSinceEpoch(secs).toLocalTime().toString(
        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
// The title stays in its encoded form, because offsetApplied checks that it comes through
// undecoded.
json::object listing(const char* id, qint64 start, qint64 end) {
    json::object o;
    o["id"] = id;
    o["title"] = "VGl0bGU=";
    o["start"] = local(start).toStdString();
    o["end"] = local(end).toStdString();
    o["start_timestamp"] = "999"; // the panel's own value is replaced
    return o;
}
// With no listings the key is still there, holding an empty array; emptyAndBad tells that apart
// from an answer without the key.
json::object answer(std::initializer_list<json::object> listings) {
    json::array a;
    for (const auto& l : listings)
        a.push_back(l);
    json::object o;
    o["epg_listings"] = a;
    return o;
}
} // namespace

class TestGuide : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void offsetApplied() {
        const qint64 t = QDateTime(QDate(2024, 6, 1), QTime(20, 0)).toSecsSinceEpoch();
        // The last two arguments are the current time and the clock offset, both in seconds.
        const auto r =
            ContentRepository::programsFromJson(answer({listing("1", t, t + 1800)}), 0, 3600);
        QVERIFY(r.programs);
        QCOMPARE(r.programs->size(), 1);
        // Both ends move by the offset, so the length stays 1800 seconds. A start of 999 here
        // would mean the panel's own timestamp was kept.
        QCOMPARE(r.programs->at(0)->startTimestamp, QString::number(t + 3600));
        QCOMPARE(r.programs->at(0)->stopTimestamp, QString::number(t + 1800 + 3600));
        QCOMPARE(r.programs->at(0)->title, QStringLiteral("VGl0bGU="));
    }

    // nowDelta counts seconds from the start of a; an empty id means that nothing is on air.
    void strictNow_data() {
        QTest::addColumn<qint64>("nowDelta");
        QTest::addColumn<QString>("current");
        // Listings: a [0, 600), b [600, 1200), c [300, 900) overlapping both.
        QTest::newRow("start of b exactly: not b, c holds it") << qint64(600) << "c";
        // 400 lies inside both a (0 to 600) and c (300 to 900), so the order of the listings
        // decides.
        QTest::newRow("inside a and c: the first wins") << qint64(400) << "a";
        QTest::newRow("start of a exactly") << qint64(0) << "";
        QTest::newRow("end of b exactly") << qint64(1200) << "";
        // c ended at 900, which leaves b: 600 < 1000 < 1200.
        QTest::newRow("inside b only") << qint64(1000) << "b";
    }
    void strictNow() {
        QFETCH(qint64, nowDelta);
        QFETCH(QString, current);
        const qint64 t = QDateTime(QDate(2024, 6, 1), QTime(20, 0)).toSecsSinceEpoch();
        const auto r = ContentRepository::programsFromJson(
            answer({listing("a", t, t + 600), listing("b", t + 600, t + 1200),
                    listing("c", t + 300, t + 900)}),
            t + nowDelta, 0);
        // A null programme becomes a null QString, which compares equal to the empty text of the
        // rows that expect none.
        QCOMPARE(r.currentProgram ? r.currentProgram->id : QString(), current);
    }

    // Across the spring-forward hour in Berlin, a panel's listings name local
    // times that this computer's clock skips (02:00–03:00 on 29 March 2026).
    // The guide keeps every listing, in order.
    void springForwardKeepsTheGuide() {
        const QByteArray savedTz = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        // The C library rereads TZ here; without this call, conversions could go on using the zone
        // it had before.
        tzset();
        // Takes the times as text, since local() starts from absolute seconds and so can never
        // produce an hour the clock skips.
        auto raw = [](const char* id, const char* start, const char* end) {
            json::object o;
            o["id"] = id;
            o["title"] = "VA==";
            o["start"] = start;
            o["end"] = end;
            return o;
        };
        const auto r = ContentRepository::programsFromJson(
            answer({raw("1", "2026-03-29 01:00:00", "2026-03-29 02:00:00"),
                    raw("2", "2026-03-29 02:00:00", "2026-03-29 02:30:00"),
                    raw("3", "2026-03-29 02:30:00", "2026-03-29 04:00:00"),
                    raw("4", "2026-03-29 04:00:00", "2026-03-29 05:00:00")}),
            0, 0);
        // A null value means TZ was not set at all, which differs from set but empty. The zone is
        // put back before the checks, because a failed check returns from the function at once and
        // would leave later tests in Berlin time.
        if (savedTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", savedTz);
        tzset();
        QVERIFY(r.programs);
        QCOMPARE(r.programs->size(), 4);
        // 01:00 CET is 00:00 UTC; 04:00 CEST is 02:00 UTC.
        QCOMPARE(r.programs->at(0)->startTimestamp,
                 QString::number(
                     QDateTime(QDate(2026, 3, 29), QTime(0, 0), Qt::UTC).toSecsSinceEpoch()));
        QCOMPARE(r.programs->at(3)->startTimestamp,
                 QString::number(
                     QDateTime(QDate(2026, 3, 29), QTime(2, 0), Qt::UTC).toSecsSinceEpoch()));
        qint64 previous = 0;
        for (const auto& p : *r.programs) {
            const qint64 start = p->startTimestamp.toLongLong(),
                         stop = p->stopTimestamp.toLongLong();
            // Equal starts and zero lengths are allowed: a skipped local time has no exact second
            // of its own, so only the order is checked for the middle listings.
            QVERIFY(start >= previous && stop >= start);
            previous = start;
        }
    }

    void emptyAndBad() {
        // Without the listings key the list is null, while an empty array gives a list with
        // nothing in it.
        const auto none = ContentRepository::programsFromJson(json::object(), 0, 0);
        QVERIFY(!none.programs && !none.currentProgram);
        const auto empty = ContentRepository::programsFromJson(answer({}), 0, 0);
        QVERIFY(empty.programs && empty.programs->isEmpty() && !empty.currentProgram);
        // One bad listing loses the whole guide: the loader reports the throw as an empty answer.
        json::object bad = listing("1", 0, 10);
        bad["start"] = "01/06/2024 20:00";
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 ContentRepository::programsFromJson(answer({bad}), 0, 0));
        // The times stay readable here, so the missing id alone must cause the throw.
        json::object noId = listing("1", 0, 10);
        noId.erase("id");
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 ContentRepository::programsFromJson(answer({noId}), 0, 0));
    }
};

QTEST_GUILESS_MAIN(TestGuide)
#include "test_guide.moc"
