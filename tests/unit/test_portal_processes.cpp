// Two ilo-devserver processes over one database, as an operator runs them
// behind a load balancer: devices come to both at once, add playlists
// through one process's web page and delete them through the other's API,
// all at the same time. Afterwards every record is checked, through both
// processes and in the database itself: each device exists once with one
// MAC address and key, holds exactly the playlists added and not deleted,
// and no two of its playlists share a position.
//
// Under the PostgreSQL fixture (unit_test_portal_processes_postgresql) the
// processes share a PostgreSQL database; otherwise one SQLite file.

#include "portal_database.h"
#include "portal_sql.h"
#include "repositories/data_encode_repository.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <boost/json.hpp>
#include <httplib.h>
#include <memory>
#include <thread>

namespace json = boost::json;

namespace {
// Every device gets one worker per process, so 6 devices make 12 threads in each of the two
// phases.
constexpr int kDevices = 6;
// Rounds 0, 2, 4, 6 and 8 keep their playlist and the odd ones delete it. A clean run therefore
// makes 6 × 2 × 10 = 120 adds and 60 deletes.
constexpr int kRounds = 10; // adds per device and process; every second one is deleted again

struct Server {
    // Held by pointer because a QProcess can be neither copied nor moved, while startServer
    // returns a Server by value. Its destructor kills a process that is still running, so a check
    // that fails early leaves no server behind.
    std::unique_ptr<QProcess> process;
    // 0 until the server has printed its port; the caller takes 0 as a failed start.
    int port = 0;
};

// Starts ilo-devserver on a free port; its port from the line it prints.
Server startServer(const QString& dataDir, const QString& database) {
    Server s;
    s.process = std::make_unique<QProcess>();
    QStringList args = {
        QStringLiteral("--port"),     QStringLiteral("0"), QStringLiteral("--data"),   dataDir,
        QStringLiteral("--movies"),   QStringLiteral("1"), QStringLiteral("--series"), QStringLiteral("1"),
        QStringLiteral("--channels"), QStringLiteral("1")};
    // With an empty name the option is left out, and the server keeps its records in the SQLite
    // file under the --data directory.
    if (!database.isEmpty()) args << QStringLiteral("--database") << database;
    // The path is built from the test binary's own directory, so the working directory does not
    // matter.
    s.process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/devserver/ilo-devserver"),
                     args);
    if (!s.process->waitForStarted()) return s;
    // The "/api/" after the digits is part of the match, so a line that has arrived only in part
    // cannot yield a shortened port number.
    static const QRegularExpression portLine(QStringLiteral("portal API: +http://127\\.0\\.0\\.1:(\\d+)/api/"));
    QString out;
    // At most 300 waits of 100 ms, about 30 seconds, and fewer if the process exits first. The
    // output is gathered in one string because the line may be split over several reads.
    for (int i = 0; i < 300 && s.port == 0 && s.process->state() == QProcess::Running; ++i) {
        s.process->waitForReadyRead(100);
        out += QString::fromUtf8(s.process->readAllStandardOutput());
        if (const auto m = portLine.match(out); m.hasMatch()) s.port = m.captured(1).toInt();
    }
    if (s.port == 0) qWarning("ilo-devserver did not start: %s", s.process->readAllStandardError().constData());
    return s;
}

// Posts the request in the portal's envelope, {"data": "<encoded JSON>"}, and decodes the "data"
// string of the reply. No connection, a status other than 200, a body that is not JSON and a
// missing or non-string "data" all give nullopt, so callers can't tell these apart.
std::optional<json::value> api(int port, const std::string& path, const json::value& request) {
    DataEncodeRepository enc;
    json::object envelope;
    envelope["data"] = enc.customEncode(QString::fromStdString(json::serialize(request))).toStdString();
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30);
    const auto res = client.Post(path.c_str(), json::serialize(envelope), "application/json");
    if (!res || res->status != 200) return std::nullopt;
    boost::system::error_code ec;
    const json::value v = json::parse(res->body, ec);
    const json::value* data = (!ec && v.is_object()) ? v.get_object().if_contains("data") : nullptr;
    if (!data || !data->is_string()) return std::nullopt;
    return enc.customDecode(QString::fromStdString(std::string(data->get_string())));
}

// Asks for the record by app device id. The first phase uses the same call to bring a device into
// being, and later phases use it to read the device back.
std::optional<json::object> deviceRecord(int port, const std::string& id) {
    const auto v = api(port, "/api/playlist_info", json::object{{"app_device_id", id}, {"app_type", "windows"}});
    if (!v || !v->is_object()) return std::nullopt;
    return v->get_object();
}

// A missing key and a value that is not a string both read as an empty string.
std::string text(const json::object& o, const char* key) {
    const auto* v = o.if_contains(key);
    return v && v->is_string() ? std::string(v->get_string()) : std::string();
}

// The device's playlists as (id, name) pairs, in the order answered.
QList<QPair<QString, QString>> playlistsOf(const json::object& record) {
    QList<QPair<QString, QString>> out;
    if (const auto* urls = record.if_contains("urls"); urls && urls->is_array())
        for (const auto& u : urls->get_array())
            out.append({QString::fromStdString(text(u.get_object(), "id")),
                        QString::fromStdString(text(u.get_object(), "playlist_name"))});
    return out;
}
} // namespace

class TestPortalProcesses : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // A skip in initTestCase skips the whole class, so no server is started when the fixture
        // has no database to offer.
        if (const QString why = postgresUnavailable(); !why.isEmpty()) QSKIP(qPrintable(why));
    }

    void twoProcessesKeepEveryDeviceWhole() {
        // Declared before the servers, so these directories are removed only after the processes
        // using them have been destroyed.
        QTemporaryDir dirA, dirB;
        QString why;
        const QString database = portalDatabaseFor(dirA.path(), &why);
        // An empty name means SQLite further down. Without this check, a PostgreSQL run whose
        // database could not be made would quietly test SQLite instead.
        QVERIFY2(!portalTestsOnPostgres() || !database.isEmpty(), qPrintable(why));
        // On SQLite both processes use the one file in dirA.
        const QString dataB = database.isEmpty() ? dirA.path() : dirB.path();
        Server a = startServer(dirA.path(), database);
        Server b = startServer(dataB, database);
        QVERIFY(a.port && b.port);
        const int ports[2] = {a.port, b.port};

        // Each device asks both processes for its record at the same moment.
        struct Device {
            // Slot w is written by worker w alone and read after the join, so these need no lock.
            std::string appId, mac[2], key[2];
            QSet<QString> expected[2]; // names each worker leaves behind
            // Both workers of a device count here. They count instead of using QVERIFY, which
            // would only return from the thread's lambda and let the test go on.
            std::atomic<int> failures{0};
        };
        // Held by pointer because the atomic member makes Device immovable, which a growing vector
        // of plain values would not allow.
        std::vector<std::unique_ptr<Device>> devices;
        for (int d = 0; d < kDevices; ++d) {
            devices.push_back(std::make_unique<Device>());
            devices.back()->appId = "WINDOWS-CONCURRENT-" + std::to_string(d);
        }
        std::vector<std::thread> threads;
        for (auto& device : devices)
            for (int w = 0; w < 2; ++w)
                threads.emplace_back([&device = *device, w, port = ports[w]] {
                    const auto record = deviceRecord(port, device.appId);
                    if (!record) {
                        ++device.failures;
                        return;
                    }
                    device.mac[w] = text(*record, "mac_address");
                    device.key[w] = text(*record, "device_key");
                });
        for (auto& t : threads)
            t.join();
        threads.clear();
        for (const auto& device : devices) {
            QCOMPARE(device->failures.load(), 0);
            QVERIFY(!device->mac[0].empty());
            // Both requests may find the device unknown. Equal values show that the two processes
            // settled on one record instead of each answering with its own.
            QCOMPARE(device->mac[0], device->mac[1]);
            QCOMPARE(device->key[0], device->key[1]);
        }

        // Worker w of a device adds through process w's web page and deletes
        // every second addition again through the other process's API.
        std::atomic<int> adds{0}, deletes{0};
        for (int d = 0; d < kDevices; ++d)
            for (int w = 0; w < 2; ++w)
                threads.emplace_back([&, d, w] {
                    // Shared with the device's other worker. From here on mac and key are only
                    // read, and each worker adds to its own expected set.
                    Device& device = *devices[size_t(d)];
                    httplib::Client web("127.0.0.1", ports[w]);
                    web.set_read_timeout(30);
                    for (int i = 0; i < kRounds; ++i) {
                        const std::string name =
                            "d" + std::to_string(d) + "-w" + std::to_string(w) + "-" + std::to_string(i);
                        const auto res = web.Post("/portal/add",
                                                  httplib::Params{{"mac", device.mac[0]},
                                                                  {"key", device.key[0]},
                                                                  {"kind", "m3u"},
                                                                  {"name", name},
                                                                  {"url", "http://example.invalid/" + name + ".m3u"}});
                        // Status 200 is not enough; the page must also carry the success message.
                        // A failed add is not expected later, and its round ends here.
                        if (!res || res->status != 200 || res->body.find("Playlist added.") == std::string::npos) {
                            ++device.failures;
                            continue;
                        }
                        ++adds;
                        if (i % 2 == 0) {
                            device.expected[w].insert(QString::fromStdString(name));
                            continue;
                        }
                        // Worker 0 adds through the first process and deletes through the second,
                        // worker 1 the other way round. The new playlist must thus be visible to
                        // the other process at once.
                        const int other = ports[1 - w];
                        const auto record = deviceRecord(other, device.appId);
                        // The deletion needs an id, which is looked up by name in the other
                        // process's record. Names such as "d3-w1-7" are unique across devices,
                        // workers and rounds.
                        QString id;
                        for (const auto& [pid, pname] :
                             record ? playlistsOf(*record) : QList<QPair<QString, QString>>())
                            if (pname == QString::fromStdString(name)) id = pid;
                        const auto removed = api(other, "/api/update_playlist",
                                                 json::object{{"mac_address", device.mac[0]},
                                                              {"remove_ids", json::array{id.toStdString()}}});
                        // A decoded reply is taken as success here; whether the playlist is really
                        // gone shows in the comparison of names at the end.
                        if (id.isEmpty() || !removed) {
                            ++device.failures;
                            device.expected[w].insert(QString::fromStdString(name));
                        } else {
                            ++deletes;
                        }
                    }
                });
        for (auto& t : threads)
            t.join();

        // Every record, through both processes.
        for (const auto& device : devices) {
            QCOMPARE(device->failures.load(), 0);
            const auto fromA = deviceRecord(a.port, device->appId);
            const auto fromB = deviceRecord(b.port, device->appId);
            QVERIFY(fromA && fromB);
            const auto listA = playlistsOf(*fromA);
            // Lists are compared element by element, so both processes must also give the
            // playlists in the same order.
            QCOMPARE(playlistsOf(*fromB), listA);
            QSet<QString> names, ids;
            for (const auto& [id, name] : listA) {
                ids.insert(id);
                names.insert(name);
            }
            QCOMPARE(ids.size(), listA.size());
            QSet<QString> expected = device->expected[0] + device->expected[1];
            // A new device starts with these two playlists, so each device should end with 5 + 5 +
            // 2 = 12.
            expected << QStringLiteral("Ilo Demo Panel") << QStringLiteral("Ilo Demo M3U");
            QCOMPARE(names, expected);
            // The set comparison above would hide a playlist stored twice under one name; the
            // count does not.
            QCOMPARE(listA.size(), expected.size());
        }

        // And in the database itself: one row per device, no shared positions.
        QString error;
        auto sql = database.isEmpty()
                       ? openSqlitePortal(QDir(dirA.path()).filePath(QStringLiteral("portal.sqlite")), &error)
                       : openPostgresPortal(database, &error);
        QVERIFY2(sql, qPrintable(error));
        // The pattern limits the count to the devices made by this test.
        const SqlResult count = sql->run("SELECT COUNT(*) FROM devices WHERE app_device_id LIKE $1",
                                         {QStringLiteral("WINDOWS-CONCURRENT-%")});
        QVERIFY(count.ok);
        QCOMPARE(count.rows.value(0).value(0).toInt(), kDevices);
        // Each row is a device and position held by more than one playlist: two playlists of one
        // device at position 3 give one row. The message therefore counts shared positions, not
        // playlists.
        const SqlResult shared =
            sql->run("SELECT device_id, position FROM playlists GROUP BY device_id, position HAVING COUNT(*) > 1");
        QVERIFY(shared.ok);
        QVERIFY2(shared.rows.isEmpty(), qPrintable(QStringLiteral("%1 positions are shared").arg(shared.rows.size())));

        qInfo("two ilo-devserver processes over %s: %d devices created at once through both, %d playlists "
              "added, %d deleted through the other process, every record the same through both and in the database",
              database.isEmpty() ? "one SQLite file" : "one PostgreSQL database", kDevices, adds.load(),
              deletes.load());

        for (Server* s : {&a, &b}) {
            // terminate only asks the process to end, so the server must react to it within 10
            // seconds and exit with code 0.
            s->process->terminate();
            QVERIFY(s->process->waitForFinished(10000));
            QCOMPARE(s->process->exitCode(), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestPortalProcesses)
#include "test_portal_processes.moc"
