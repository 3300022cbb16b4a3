// Local playlist files: read whole within the bound of a downloaded playlist,
// whatever the file is (regular, sparse and huge, a pipe that never ends,
// a directory), and ilo-cli m3u's answer to each.

#include "core/file_text.h"
#include "core/http_fetch.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

QString cliPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../src/ilo-cli"); }

// A file of the given size that takes no room on disk beyond its head.
QString sparseFile(const QTemporaryDir& dir, const QString& name, qint64 size, const QByteArray& head = QByteArray()) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(head);
    f.resize(size);
    return path;
}

struct CliRun {
    int exitCode = -1;
    QByteArray out, err;
};

CliRun runCli(const QStringList& args) {
    QProcess cli;
    cli.start(cliPath(), args);
    CliRun run;
    if (!cli.waitForFinished(60000)) {
        cli.kill();
        cli.waitForFinished();
        return run;
    }
    run.exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    run.out = cli.readAllStandardOutput();
    run.err = cli.readAllStandardError();
    return run;
}

const QByteArray kPlaylist = "#EXTM3U\n"
                             "#EXTINF:-1 tvg-name=\"One\" group-title=\"News\",One\n"
                             "http://example.com/live/1.ts\n"
                             "#EXTINF:-1 tvg-name=\"Two\" group-title=\"News\",Two\n"
                             "http://example.com/live/2.ts\n";

} // namespace

class TestFileText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bound_data();
    void bound();
    void endlessPipeStopsAtTheBound();
    void cliM3uFile_data();
    void cliM3uFile();
};

void TestFileText::bound_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<int>("status");
    const int ok = int(FileText::Status::ok), tooLarge = int(FileText::Status::tooLarge);
    QTest::newRow("within") << kPlaylist << qint64(1000) << ok;
    QTest::newRow("exactly the bound") << kPlaylist << qint64(kPlaylist.size()) << ok;
    QTest::newRow("one byte over") << kPlaylist << qint64(kPlaylist.size() - 1) << tooLarge;
    QTest::newRow("empty") << QByteArray() << qint64(10) << ok;
}

void TestFileText::bound() {
    QFETCH(QByteArray, content);
    QFETCH(qint64, maxBytes);
    QFETCH(int, status);
    QTemporaryDir dir;
    QFile f(dir.filePath("list.m3u"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();

    FileText text;
    QCOMPARE(int(text.open(f.fileName(), maxBytes)), status);
    if (status == int(FileText::Status::ok))
        QCOMPARE(QByteArray(text.text().data(), qsizetype(text.text().size())), content);
    else
        QVERIFY(text.text().empty());

    // Neither a directory nor a missing file is text, and a failed open
    // forgets what an earlier one held.
    QCOMPARE(text.open(dir.path(), maxBytes), FileText::Status::cannotRead);
    QCOMPARE(text.open(dir.filePath("missing"), maxBytes), FileText::Status::cannotRead);
    QVERIFY(text.text().empty());
}

// A device with no end and no size: reading stops one byte past the bound.
void TestFileText::endlessPipeStopsAtTheBound() {
    if (!QFileInfo::exists("/dev/zero")) QSKIP("no /dev/zero");
    FileText text;
    QCOMPARE(text.open(QStringLiteral("/dev/zero"), 3 << 20), FileText::Status::tooLarge);
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The writer ends: the pipe's text is what was written.
    QProcess writer;
    writer.start("sh", {"-c", "printf '#EXTM3U\\n' > \"$0\"", fifo});
    QCOMPARE(text.open(fifo, 1000), FileText::Status::ok);
    QCOMPARE(text.text(), std::string_view("#EXTM3U\n"));
    QVERIFY(writer.waitForFinished(10000));
}

void TestFileText::cliM3uFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("over the bound (sparse)") << "huge" << 1 << QByteArray("is larger than 256 MB");
    QTest::newRow("cut in the middle of an entry") << "truncated" << 0 << QByteArray("\"channels\"");
    QTest::newRow("a directory") << "directory" << 1 << QByteArray("cannot read");
    QTest::newRow("missing") << "missing" << 1 << QByteArray("cannot read");
}

void TestFileText::cliM3uFile() {
    QFETCH(QString, kind);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, said);
    if (!QFileInfo::exists(cliPath())) QSKIP("ilo-cli is not built");
    QTemporaryDir dir;
    QString path;
    if (kind == "huge") {
        path = sparseFile(dir, "huge.m3u", FetchSize::catalogue + 1, kPlaylist);
    } else if (kind == "truncated") {
        path = dir.filePath("cut.m3u");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kPlaylist.left(kPlaylist.lastIndexOf("Two"))); // "…,Two" cut before its name
    } else if (kind == "directory") {
        path = dir.path();
    } else {
        path = dir.filePath("missing.m3u");
    }
    QVERIFY(!path.isEmpty());
    const CliRun run = runCli({"m3u", path});
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2((exitCode == 0 ? run.out : run.err).contains(said), (run.out + run.err).constData());
    if (kind == "truncated") {
        // The whole first entry is there; the cut one without its address is not.
        QVERIFY2(run.out.contains("\"One\""), run.out.constData());
        QVERIFY2(run.out.contains("\"channels\": 1"), run.out.constData());
    }
}

QTEST_GUILESS_MAIN(TestFileText)
#include "test_file_text.moc"
