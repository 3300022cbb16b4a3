// The dev server's hold-back switches: one answer held until the test lets
// it go while others pass, a switch that catches only the next request, a
// timed delay, faults aimed by parameter, and a stop that does not hang on
// a held answer, nor on a server that no request ever reached.

#include "devserver_fixture.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <future>
#include <httplib.h>

namespace {

// A GET on its own thread, so the test can look at the server while the
// answer is held. The finish order is shared by all requests of a test.
struct Pending {
    std::future<int> status; // HTTP status, or -1 when the connection failed
    int finishedAs = 0;      // 1 = first to finish, ...
};

class Requests {
public:
    explicit Requests(int port) : port_(port) {}

    std::shared_ptr<Pending> get(const std::string& target) {
        auto p = std::make_shared<Pending>();
        p->status = std::async(std::launch::async, [this, target, p] {
            httplib::Client client("127.0.0.1", port_);
            client.set_read_timeout(20, 0);
            auto res = client.Get(target.c_str());
            p->finishedAs = ++finished_;
            return res ? res->status : -1;
        });
        return p;
    }

private:
    int port_;
    std::atomic<int> finished_{0};
};

bool done(const std::shared_ptr<Pending>& p) {
    return p->status.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
}

const std::string kVod = "/player_api.php?username=demo&password=demopass&action=get_vod_streams";
const std::string kLive = "/player_api.php?username=demo&password=demopass&action=get_live_streams";

} // namespace

class TestDevServerHolds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void heldAnswerArrivesLast();
    void countCatchesOnlyTheNextRequests();
    void delayEndsByItself();
    void faultAimedByParameter();
    void stopWakesHeldAnswers();
    void stopsWithoutARequest();
};

void TestDevServerHolds::heldAnswerArrivesLast() {
    QTemporaryDir dir;
    auto s = startDevServer(dir.path());
    QVERIFY(s);
    Requests r(s->port());

    // The parameters pick one request out of several on the same path.
    const int id = s->holdAnswers(QStringLiteral("/player_api.php?action=get_vod_streams"));
    auto a = r.get(kVod);
    QTRY_COMPARE(s->heldNow(id), 1);
    // Already in the log while it waits.
    QCOMPARE(s->requests().last().query.contains(QStringLiteral("get_vod_streams")), true);

    auto b = r.get(kLive);
    QCOMPARE(b->status.get(), 200);
    QVERIFY(!done(a));
    QCOMPARE(s->heldNow(id), 1);

    s->releaseHold(id);
    QCOMPARE(a->status.get(), 200);
    QCOMPARE(b->finishedAs, 1);
    QCOMPARE(a->finishedAs, 2);
    // A released switch is gone: the same request passes.
    QCOMPARE(s->heldNow(id), 0);
    QCOMPARE(r.get(kVod)->status.get(), 200);
}

void TestDevServerHolds::countCatchesOnlyTheNextRequests() {
    QTemporaryDir dir;
    auto s = startDevServer(dir.path());
    QVERIFY(s);
    Requests r(s->port());

    const int id = s->holdAnswers(QStringLiteral("/player_api.php"), 1);
    auto first = r.get(kVod);
    QTRY_COMPARE(s->heldNow(id), 1);
    // Same path, same parameters: the switch is spent, so it passes.
    QCOMPARE(r.get(kVod)->status.get(), 200);
    QCOMPARE(s->holdCaught(id), 1);
    QVERIFY(!done(first));
    s->releaseHolds();
    QCOMPARE(first->status.get(), 200);
}

void TestDevServerHolds::delayEndsByItself() {
    QTemporaryDir dir;
    auto s = startDevServer(dir.path());
    QVERIFY(s);
    Requests r(s->port());

    const int id = s->delayAnswers(QStringLiteral("/api//playlist_info"), 300);
    QElapsedTimer timer;
    timer.start();
    auto p = r.get("/api/playlist_info"); // a 4xx answer is fine: only the wait matters here
    QVERIFY(p->status.get() > 0);
    QVERIFY2(timer.elapsed() >= 250, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(s->holdCaught(id), 1);
    QCOMPARE(s->heldNow(id), 0);
}

void TestDevServerHolds::faultAimedByParameter() {
    QTemporaryDir dir;
    auto s = startDevServer(dir.path());
    QVERIFY(s);
    Requests r(s->port());

    s->setFault(QStringLiteral("/player_api.php"), DevFault::html);
    s->setFault(QStringLiteral("/player_api.php?action=get_live_streams"), DevFault::http500);
    // The more specific switch wins; the general one still applies elsewhere.
    QCOMPARE(r.get(kLive)->status.get(), 500);
    QCOMPARE(r.get(kVod)->status.get(), 200);
    httplib::Client client("127.0.0.1", s->port());
    auto vod = client.Get(kVod.c_str());
    QVERIFY(vod && vod->body.find("<html>") != std::string::npos);
}

void TestDevServerHolds::stopWakesHeldAnswers() {
    QTemporaryDir dir;
    auto s = startDevServer(dir.path());
    QVERIFY(s);
    Requests r(s->port());

    const int id = s->holdAnswers(QStringLiteral("/player_api.php"));
    auto held = r.get(kVod);
    QTRY_COMPARE(s->heldNow(id), 1);
    s->stop(); // must return, not wait for a release that never comes
    QVERIFY(held->status.wait_for(std::chrono::seconds(10)) == std::future_status::ready);
}

// Stopped right after it started, before its accept loop may be running.
void TestDevServerHolds::stopsWithoutARequest() {
    QTemporaryDir dir;
    for (int round = 0; round < 20; ++round) {
        auto s = startDevServer(dir.path());
        QVERIFY(s);
        auto stopped = std::async(std::launch::async, [&s] { s->stop(); });
        // A hung stop() cannot be abandoned: its thread holds the server.
        if (stopped.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
            qFatal("DevServer::stop() did not return (round %d)", round);
    }
}

QTEST_GUILESS_MAIN(TestDevServerHolds)
#include "test_devserver_holds.moc"
