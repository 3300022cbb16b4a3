// The support log file: off until opened, one masked line per event, the
// file private to its owner, and a path that cannot be written refused; an
// answer's line gives the bytes that came, gathered or streamed.

#include "core/http_fetch.h"
#include "core/support_log.h"
#include "hostile_server.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

class TestSupportLog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void linesAreMaskedAndOneEach() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("support.log"));
        supportLog("request", QStringLiteral("before the log: http://u:early@host/")); // off: nowhere
        QString error;
        QVERIFY2(openSupportLog(path, &error), qPrintable(error));
        supportLog("request", QStringLiteral("GET http://alice:hunter2@panel.example/get.php?type=m3u"));
        supportLog("answer",
                   QStringLiteral("200 10 B GET http://panel.example/player_api.php?username=bob&PaSs=topsecret&x=1"));
        supportLog("engine", QStringLiteral("load http://panel.example/movie/bob/n0tshown/12.mkv"));
        supportLog("select", QStringLiteral("playlist 3 \"two\nlines\" http://h/p.m3u?pa%73s=encodedpw"));
        closeSupportLog();
        supportLog("error", QStringLiteral("after the log")); // off again

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString log = QString::fromUtf8(f.readAll());
        const QStringList lines = log.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].contains(QLatin1String(" request GET http://alice:*****@panel.example/get.php?type=m3u")));
        QVERIFY(lines[1].contains(QLatin1String("username=bob&PaSs=*****&x=1")));
        QVERIFY(lines[2].contains(QLatin1String("/movie/bob/*****/12.mkv")));
        QVERIFY(lines[3].contains(QLatin1String("\"two lines\"")));
        for (const char* secret : {"early", "hunter2", "topsecret", "n0tshown", "encodedpw", "after the log"})
            QVERIFY2(!log.contains(QLatin1String(secret)), secret);
        QCOMPARE(f.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
    }

    // A guide is handed to its reader as it streams, never gathered: its
    // answer line must still say how much came.
    void answerLinesGiveTheBytesReceived() {
        const QByteArray body(70000, 'x');
        HostileServer server(Hostility::fixed);
        server.setFixedAnswer("text/plain", body);
        QVERIFY(server.start());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("support.log"));
        QVERIFY(openSupportLog(path, nullptr));
        QNetworkAccessManager http;
        FetchLimits limits;
        limits.maxBytes = 1 << 20;
        auto gather = httpFetch(&http, QUrl(server.url(QStringLiteral("/gathered"))), std::nullopt, limits);
        const FetchResult gathered = QCoro::waitFor(gather);
        qint64 streamed = 0;
        FetchSink sink;
        sink.take = [&](const char*, qsizetype n) {
            streamed += n;
            return true;
        };
        auto stream = httpFetch(&http, QUrl(server.url(QStringLiteral("/streamed"))), std::nullopt, limits, {}, sink);
        const FetchResult handed = QCoro::waitFor(stream);
        closeSupportLog();
        QVERIFY(gathered.ok() && handed.ok());
        QCOMPARE(gathered.body.size(), body.size());
        QCOMPARE(streamed, body.size());

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString log = QString::fromUtf8(f.readAll());
        for (const char* target : {"/gathered", "/streamed"}) {
            const QString line = QStringLiteral(" answer 200 70000 B ");
            bool found = false;
            for (const QString& l : log.split(QLatin1Char('\n')))
                found = found || (l.contains(line) && l.endsWith(QLatin1String(target)));
            QVERIFY2(found, qPrintable(QLatin1String(target) + QStringLiteral(" in:\n") + log));
        }
    }

    void unwritablePathIsRefused() {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!openSupportLog(dir.path(), &error)); // a directory
        QVERIFY(error.contains(dir.path()));
        QVERIFY(!supportLogOn());
    }
};

QTEST_GUILESS_MAIN(TestSupportLog)
#include "test_support_log.moc"
