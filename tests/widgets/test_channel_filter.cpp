// The channel column's rows through the prepared title index: sorts that
// keep equal titles in list order, searches sorted like the list, and a long
// list indexed on a worker.

#include "views/channels/channel_filter.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Ids count up from "1" in the order of the titles, so an expected string such as "2 3 6" reads as
// list positions. Every channel sits in category "1", the one both tests ask for.
ChannelList channelsTitled(const QStringList& titles) {
    ChannelList out;
    int id = 0;
    for (const QString& t : titles)
        out.append(std::make_shared<ChannelModel>(QString::number(++id), t, QString(), QString(), QStringLiteral("ts"),
                                                  QStringLiteral("1"), QString(), false, false));
    return out;
}
} // namespace

class TestChannelFilter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs rows() once per row added here; the column names must match the QFETCH names
    // there.
    void rows_data() {
        QTest::addColumn<ChannelSort>("sort");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("ids");
        // Titles 1 "b", 2 "A", 3 "a", 4 "B", 5 "Été", 6 "ab"
        QTest::newRow("list order") << ChannelSort::Default << ""
                                    << "1 2 3 4 5 6";
        QTest::newRow("a-z, equal titles in list order") << ChannelSort::AToZ << ""
                                                         << "2 3 6 1 4 5";
        // Not the a-z result reversed, which would give "5 4 1 6 3 2": the pairs 1, 4 and 2, 3
        // stay in list order.
        QTest::newRow("z-a, equal titles in list order") << ChannelSort::ZToA << ""
                                                         << "5 1 4 6 2 3";
        QTest::newRow("search, list order") << ChannelSort::Default << "A"
                                            << "2 3 6";
        QTest::newRow("search, a-z") << ChannelSort::AToZ << "b"
                                     << "6 1 4";
        QTest::newRow("search, z-a") << ChannelSort::ZToA << "b"
                                     << "1 4 6";
        QTest::newRow("search beyond ASCII, case ignored") << ChannelSort::Default << QStringLiteral(u"éTÉ") << "5";
        QTest::newRow("no match") << ChannelSort::AToZ << "zz"
                                  << "";
    }
    void rows() {
        QFETCH(ChannelSort, sort);
        QFETCH(QString, search);
        QFETCH(QString, ids);
        const ChannelList channels = channelsTitled({"b", "A", "a", "B", QStringLiteral(u"Été"), "ab"});
        ChannelFilter filter;
        // A list this short is ready at once, so prepare returns true and the callback can be
        // empty.
        QVERIFY(filter.prepare(channels, this, [] {}));
        QStringList got;
        // rows() returns indexes into channels, not ids, hence the lookup.
        for (int i : filter.rows(channels, sort, QStringLiteral("1"), {}, search))
            got << channels[i]->id;
        QCOMPARE(got.join(QLatin1Char(' ')), ids);
    }

    void longListIndexedOnWorker() {
        QStringList titles;
        // Ten past the threshold, so the worker path is taken. The multiplier scatters the titles
        // (0, 7919, 5831, ...), leaving the sort real work.
        for (int i = 0; i < int(ChannelFilter::indexOnWorkerFrom) + 10; ++i)
            titles << QStringLiteral("Channel %1").arg((i * 7919) % 10007);
        const ChannelList channels = channelsTitled(titles);
        ChannelFilter filter;
        int readyCalls = 0;
        QVERIFY(!filter.prepare(channels, this, [&] { ++readyCalls; }));
        QVERIFY(!filter.prepare(channels, this, [&] { ++readyCalls; })); // one worker per list
        // Waits with the event loop running; two prepare calls must lead to one callback in total.
        QTRY_COMPARE(readyCalls, 1);
        QVERIFY(filter.prepare(channels, this, [] {}));
        const std::vector<int> rows =
            filter.rows(channels, ChannelSort::AToZ, QStringLiteral("1"), {}, QStringLiteral("1"));
        // With no rows the loop below would pass without comparing anything.
        QVERIFY(!rows.empty());
        // Compares neighbours in lower case; equal titles are allowed.
        for (size_t k = 1; k < rows.size(); ++k)
            QVERIFY(channels[rows[k - 1]]->title.toString().toLower() <= channels[rows[k]]->title.toString().toLower());
    }
};

QTEST_MAIN(TestChannelFilter)
#include "test_channel_filter.moc"
