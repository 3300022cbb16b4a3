// The support log of a real run: ilo-player --log FILE against ilo-devserver
// logs in to the demo panel, loads its catalogue and plays a movie. The file
// tells each step, and no form of the panel's password is anywhere in it.

#include "devserver_fixture.h"
#include "log_steps.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

class TestLoggedRun : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loggedRunTellsEveryStepAndNoPassword() {
        const QString player = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/ilo-player");
        if (!QFile::exists(player)) QSKIP("ilo-player is not built in this tree");
        // A password with characters that are written differently in a query
        // (+ as %2B) and that a naive mask could cut at (:).
        const QString password = QStringLiteral("Sw0rd:fish+7");
        QTemporaryDir serverData, home;
        DevServerOptions options;
        options.panelUser = QStringLiteral("viewer");
        options.panelPassword = password;
        auto server = startDevServer(serverData.path(), options);
        QVERIFY(server);

        const QString logPath = home.filePath(QStringLiteral("support.log"));
        QProcess proc;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("ILO_LOG"));
        proc.setProcessEnvironment(env);
        proc.setProcessChannelMode(QProcess::MergedChannels);
        proc.start(player, {QStringLiteral("--portal"), server->portalApiUrl(), QStringLiteral("--log"), logPath,
                            QStringLiteral("--play-item"), QStringLiteral("movie")});
        QVERIFY(proc.waitForStarted());

        auto logText = [&] {
            QFile f(logPath);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        // The movie plays: its first picture came after the load.
        QTRY_VERIFY_WITH_TIMEOUT(logText().contains(QLatin1String(" engine playing")), 60000);
        proc.terminate();
        if (!proc.waitForFinished(10000)) proc.kill();
        QCOMPARE(proc.exitStatus(), QProcess::NormalExit);
        QCOMPARE(proc.exitCode(), 0);

        const QString log = logText();
        const QStringList lines = log.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Each step, in the order a run takes them.
        const QStringList steps = {
            QStringLiteral(" start ilo-player "),
            QStringLiteral(" request POST ") + server->portalApiUrl() + QStringLiteral("playlist_info"),
            QStringLiteral(" answer 200 "),
            QStringLiteral(" select playlist "),
            QStringLiteral(" request GET ") + server->panelUrl() +
                QStringLiteral("/player_api.php?username=viewer&password=*****"),
            QStringLiteral(" select logged into the Xtream panel"),
            QStringLiteral(" load the panel's catalogue"),
            QStringLiteral("action=get_vod_streams"),
            QStringLiteral(" load loaded "),
            QStringLiteral(" engine load ") + server->panelUrl() + QStringLiteral("/movie/viewer/*****/"),
            QStringLiteral(" engine file loaded"),
            QStringLiteral(" engine playing"),
            QStringLiteral(" end exit status 0"),
        };
        qsizetype at = 0;
        const qsizetype missing = firstMissingStep(lines, steps, &at);
        QVERIFY2(missing < 0, qPrintable(QStringLiteral("no '%1' after line %2 in:\n%3")
                                             .arg(missing < 0 ? QString() : steps[missing])
                                             .arg(at)
                                             .arg(log)));
        // Every line: an ISO time, a kind, the text.
        static const QRegularExpression shape(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3} [a-z]+ "));
        for (const QString& line : lines)
            QVERIFY2(shape.match(line).hasMatch(), qPrintable(line));

        for (const QString& form : {password, QString::fromLatin1(QUrl::toPercentEncoding(password)),
                                    QStringLiteral("Sw0rd"), QStringLiteral("fish+7"), QStringLiteral("fish%2B7")})
            QVERIFY2(!log.contains(form, Qt::CaseInsensitive),
                     qPrintable(form + QStringLiteral(" is in the log:\n") + log));
        QCOMPARE(QFile::permissions(logPath) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    }
};

QTEST_GUILESS_MAIN(TestLoggedRun)
#include "test_logged_run.moc"
