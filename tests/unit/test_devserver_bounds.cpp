// The dev server stays bounded against hostile requests: Range headers that
// ask for nothing or for the same bytes hundreds of times, and large bodies
// that must not pile up in the request log.

#include "devserver_fixture.h"
#include "test_env.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <httplib.h>

namespace {

// Sends awkward Range headers and a run of large bodies to one dev server, then checks the answers
// and what the request log kept. The range table writes positions relative to S, and ranges()
// first fetches the whole answer to learn its length before filling them in. The server is started
// once and shared by all tests, so the log test empties the log before counting. The helper here
// joins copies of one range: "0-0" three times gives "bytes=0-0,0-0,0-0".
std::string repeated(const std::string& range, int times) {
    std::string out = "bytes=";
    for (int i = 0; i < times; ++i)
        out += (i ? "," : "") + range;
    return out;
}

} // namespace

class TestDevServerBounds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void ranges_data();
    void ranges();
    void requestLogIsBoundedByBytes();

private:
    // Declared before the server so that it is destroyed after it: members go in reverse order,
    // and the directory outlives the server using it.
    QTemporaryDir dir_;
    std::unique_ptr<DevServer> server_;
};

void TestDevServerBounds::initTestCase() {
    server_ = startDevServer(dir_.path());
    // A failure in initTestCase makes Qt Test skip the test functions, so they can use server_
    // without checking it.
    QVERIFY(server_);
}

void TestDevServerBounds::ranges_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("range"); // "S" stands for the answer's full length
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("contentRange"); // "" = no such header, "-" = not checked
    QTest::addColumn<qlonglong>("bodyLength"); // -1 = the full length, -2 = don't check

    // A file served from disk and a generated answer held in memory take
    // the same road.
    const QString movie = QStringLiteral("/movie/demo/demopass/41.mkv");
    const QString m3u = QStringLiteral("/m3u/demo.m3u");
    for (const QString& target : {movie, m3u}) {
        const char* kind = target == m3u ? "m3u" : "file";
        // The kind in front keeps row names distinct, since the same rows are added for both
        // targets.
        auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", kind, name);
        };
        row("first bytes") << target << "bytes=0-99" << 206 << "bytes 0-99/S" << 100LL;
        // The last 100 bytes: for a length of 5000 the expected header is "bytes 4900-4999/5000".
        row("suffix") << target << "bytes=-100" << 206 << "bytes S-100-S-1/S" << 100LL;
        row("open end past the end")
            << target << "bytes=99999999999-" << 416 << "bytes */S" << -2LL;
        row("empty suffix") << target << "bytes=-0" << 416 << "bytes */S" << -2LL;
        // Positions count from 0, so the last valid one is S-1 and S itself is already outside.
        row("starts at the length") << target << "bytes=S-" << 416 << "bytes */S" << -2LL;
        // Refused by the HTTP library before any route runs.
        row("position overflows") << target << "bytes=99999999999999999999999-" << 416 << "-"
                                  << -2LL;
        // Equal ranges must merge into one, giving a plain single-range answer of length S instead
        // of 300 copies.
        row("the whole range 300 times") << target << QString::fromStdString(repeated("0-", 300))
                                         << 206 << "bytes 0-S-1/S" << -1LL;
        row("one byte 300 times") << target << QString::fromStdString(repeated("0-0", 300)) << 206
                                  << "bytes 0-0/S" << 1LL;
        // The two ranges share bytes 50 to 60, so they join into 0-99, which is 100 bytes.
        row("overlapping, out of order")
            << target << "bytes=50-99, 0-60" << 206 << "bytes 0-99/S" << 100LL;
        row("unsatisfiable part dropped")
            << target << "bytes=99999999999-,0-9" << 206 << "bytes 0-9/S" << 10LL;
        // Bytes 10 to 99 lie between the ranges, so they cannot merge; the answer is multipart and
        // has no Content-Range of its own at the top.
        row("two parts") << target << "bytes=0-9,100-109" << 206 << "" << -2LL;
        // Builds 0-0,10-10 and so on up to 390-390: forty single bytes with gaps, so merging
        // cannot reduce their number.
        std::string many = "bytes=";
        for (int i = 0; i < 40; ++i)
            many += (i ? "," : "") + std::to_string(i * 10) + "-" + std::to_string(i * 10);
        row("too many parts: whole answer")
            << target << QString::fromStdString(many) << 200 << "" << -1LL;
    }
}

void TestDevServerBounds::ranges() {
    QFETCH(QString, target);
    QFETCH(QString, range);
    QFETCH(int, status);
    QFETCH(QString, contentRange);
    QFETCH(qlonglong, bodyLength);
    if (target.startsWith("/movie") && !QFile::exists(testMediaDir() + "/movie.mkv"))
        QSKIP("no test media");

    const std::string path = target.toStdString();
    httplib::Client client("127.0.0.1", server_->port());
    client.set_read_timeout(20, 0);
    auto full = client.Get(path.c_str());
    QVERIFY(full && full->status == 200);
    const qlonglong size = qlonglong(full->body.size());
    // Keeps the table meaningful: the fixed satisfiable positions, up to 390, must lie inside the
    // answer.
    QVERIFY(size > 1000);

    // The longest pattern goes first, because "S-1" is also the start of "S-100". With a length of
    // 5000, the other order would turn "S-100" into "499900" instead of 4900. The match is
    // case-sensitive, so the "s" in "bytes" stays.
    auto sizes = [size](QString text) {
        return text.replace("S-100", QString::number(size - 100))
            .replace("S-1", QString::number(size - 1))
            .replace("S", QString::number(size));
    };
    auto res = client.Get(path.c_str(), {{"Range", sizes(range).toStdString()}});
    QVERIFY(res);
    QCOMPARE(res->status, status);
    // A missing header reads as an empty string, so an empty expectation checks that there is
    // none.
    if (contentRange != "-")
        QCOMPARE(QString::fromStdString(res->get_header_value("Content-Range")),
                 sizes(contentRange));
    // Never larger than the answer itself plus a little framing.
    QVERIFY2(qlonglong(res->body.size()) <= size + 4096,
             qPrintable(QString::number(res->body.size())));
    if (bodyLength == -1) QCOMPARE(qlonglong(res->body.size()), size);
    if (bodyLength >= 0) QCOMPARE(qlonglong(res->body.size()), bodyLength);
    if (bodyLength >= 0 && status == 206) {
        // A single range here starts either at 0 or, for the suffix row, 100 bytes before the end,
        // so the start follows from the header and the expected length.
        const qlonglong from =
            res->get_header_value("Content-Range").find("bytes 0-") == 0 ? 0 : size - bodyLength;
        QVERIFY(res->body == full->body.substr(size_t(from), size_t(bodyLength)));
    }
    // The row name carries the "file: " or "m3u: " prefix, so only its end is compared.
    if (QByteArray(QTest::currentDataTag()).endsWith("two parts")) {
        QVERIFY(res->get_header_value("Content-Type").rfind("multipart/byteranges", 0) == 0);
        QVERIFY(res->body.find(full->body.substr(100, 10)) != std::string::npos);
        QVERIFY(res->body.size() < 1000);
    }
}

void TestDevServerBounds::requestLogIsBoundedByBytes() {
    server_->clearRequests();
    // Forty bodies of 1 MiB make 40 MiB sent. At no more than 64 KiB kept from each, the log holds
    // at most 2.5 MiB, well under the 8 MiB limit below.
    const std::string body(1024 * 1024, 'x');
    httplib::Client client("127.0.0.1", server_->port());
    for (int i = 0; i < 40; ++i) {
        const std::string path = "/api/playlist_info?n=" + std::to_string(i);
        auto res = client.Post(path.c_str(), body, "application/json");
        QVERIFY(res); // 400: not a portal request; only the log matters here
    }
    const QList<DevRequest> log = server_->requests();
    qsizetype kept = 0;
    for (const DevRequest& r : log) {
        kept += r.body.size();
        // The log must still report the full 1048576 bytes received, even though it keeps only
        // part of the body.
        QCOMPARE(r.bodySize, qsizetype(body.size()));
        QVERIFY(r.body.size() <= 64 * 1024);
    }
    QVERIFY2(kept <= 8 * 1024 * 1024, qPrintable(QString::number(kept)));
    // Small requests are all still there, newest last.
    QCOMPARE(log.size(), 40);
    QCOMPARE(log.last().query, QStringLiteral("n=39"));
}

QTEST_GUILESS_MAIN(TestDevServerBounds)
#include "test_devserver_bounds.moc"
