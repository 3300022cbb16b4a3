// The box as tools see it (ilo-cli box): the read-only dump, a put whose
// failure the caller sees, and box files in odd states: symbolic links, a
// data directory that cannot be written, a rewritten big value.

#include "box_frames.h"
#include "storage/box_codec.h"
#include "storage/box_file.h"
#include "storage/box_tool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs dump into a temporary file and returns what it printed.
QByteArray dumpText(const QString& dir, const QString& name, bool* ok, QString* error = nullptr,
                    QString* note = nullptr) {
    std::FILE* out = std::tmpfile();
    QString e, n;
    *ok = BoxTool::dump(dir, name, out, &e, &n);
    if (error) *error = e;
    if (note) *note = n;
    std::rewind(out);
    QByteArray text;
    char buf[4096];
    for (size_t got; (got = std::fread(buf, 1, sizeof buf, out)) > 0;)
        text.append(buf, qsizetype(got));
    std::fclose(out);
    return text;
}

} // namespace

class TestBoxTool : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every kind of stored value prints as the JSON it is; numbers too big
    // for an integer stay the number they are.
    void dumpPrintsEveryValueAsJson() {
        QTemporaryDir dir;
        QByteArray data;
        data += rawFrame("big", QByteArray(1, 1) + f64(1e300));
        data += rawFrame("int", QByteArray(1, 1) + f64(-42));
        data += rawFrame("nan", QByteArray(1, 2) + f64(std::nan("")));
        data += rawFrame("real", QByteArray(1, 2) + f64(2.5));
        data += rawFrame("text", textValue("a\"b\\c\n\x01 \xc3\xa9 \xff"));
        data += rawFrame("list", QByteArray(1, 10) + le32(3) + QByteArray(1, 0) + QByteArray(1, 3) +
                                     QByteArray(1, 1) + QByteArray(1, 6) + le32(1) + f64(7));
        data += rawFrame("map", QByteArray(1, 11) + le32(1) + textValue("k") + QByteArray(1, 9) +
                                    le32(1) + le32(1) + "v");
        data += rawFrame("gone", textValue("x"));
        data += rawFrame("gone", QByteArray());
        writeFile(dir.path() + "/b.ilobox", data);
        bool ok = false;
        QString error;
        const QByteArray text = dumpText(dir.path(), "b", &ok, &error);
        QVERIFY2(ok, qPrintable(error));
        QCOMPARE(
            text,
            QByteArray(
                "{\"key\":\"big\",\"value\":1e+300}\n"
                "{\"key\":\"int\",\"value\":-42}\n"
                "{\"key\":\"list\",\"value\":[null,true,[7]]}\n"
                "{\"key\":\"map\",\"value\":{\"k\":[\"v\"]}}\n"
                "{\"key\":\"nan\",\"value\":null}\n"
                "{\"key\":\"real\",\"value\":2.5}\n"
                "{\"key\":\"text\",\"value\":\"a\\\"b\\\\c\\n\\u0001 \xc3\xa9 \xef\xbf\xbd\"}\n"));
    }

    // A dump changes nothing: not a damaged tail, not a leftover, not an
    // unreadable box, and it creates no lock file.
    void dumpNeverChangesAFile_data() {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<bool>("readable");
        QTest::newRow("torn last frame") << rawFrame("c", textValue("3")).chopped(2) << true;
        QTest::newRow("tag-12 frame before good ones")
            << rawFrame("x", QByteArray(1, 12)) + rawFrame("c", textValue("3")) << false;
    }
    void dumpNeverChangesAFile() {
        QFETCH(QByteArray, tail);
        QFETCH(bool, readable);
        QTemporaryDir dir;
        const QString path = dir.path() + "/b.ilobox";
        const QByteArray data =
            rawFrame("a", textValue("1")) + rawFrame("b", textValue("2")) + tail;
        writeFile(path, data);
        writeFile(path + "c", "leftover");
        bool ok = false;
        QString error, note;
        const QByteArray text = dumpText(dir.path(), "b", &ok, &error, &note);
        QCOMPARE(ok, readable);
        if (readable) {
            QCOMPARE(
                text,
                QByteArray("{\"key\":\"a\",\"value\":\"1\"}\n{\"key\":\"b\",\"value\":\"2\"}\n"));
            QVERIFY2(note.contains("damaged"), qPrintable(note));
        } else {
            QVERIFY2(error.contains("tag 12"), qPrintable(error));
        }
        QCOMPARE(readFile(path), data);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"b.ilobox", "b.iloboxc"}));
    }

    void putReportsFailures() {
        QTemporaryDir dir;
        QString error;
        QVERIFY2(BoxTool::put(dir.path(), "b", "key", "value", &error), qPrintable(error));
        QVERIFY(!BoxTool::put(dir.path(), "b", QString(256, 'k'), "v", &error));
        QVERIFY2(error.contains("key too long"), qPrintable(error));

        // The disk refuses the write.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &small);
        const bool wrote = BoxTool::put(dir.path(), "b", "big", QString(200, 'x'), &error);
        setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(!wrote);
        QVERIFY2(error.contains("write"), qPrintable(error));

        // Another holder of the box.
        QHash<QString, QVariant> values;
        auto held = BoxFile::open(dir.path(), "b.ilobox", &values, &error);
        QVERIFY(held);
        QCOMPARE(values.value("key").toString(), QStringLiteral("value"));
        QVERIFY(!values.contains("big"));
        QVERIFY(!BoxTool::put(dir.path(), "b", "k", "v", &error));
        QVERIFY2(error.contains("locked"), qPrintable(error));
    }

    // A box file, lock file or compaction file that is a symbolic link is
    // never followed: nothing outside the directory is read, created or changed.
    void symbolicLinksAreRefused_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("reason");
        QTest::newRow("box file") << "b.ilobox"
                                  << "symbolic link";
        QTest::newRow("lock file") << "b.lock"
                                   << "symbolic link";
    }
    void symbolicLinksAreRefused() {
        QFETCH(QString, link);
        QFETCH(QString, reason);
        QTemporaryDir outside, dir;
        const QString target = outside.path() + "/target";
        writeFile(target, rawFrame("secret", textValue("outside")));
        QVERIFY(QFile::link(target, dir.path() + "/" + link));
        QHash<QString, QVariant> values;
        QString error;
        QVERIFY(!BoxFile::open(dir.path(), "b.ilobox", &values, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(values.isEmpty());
        QCOMPARE(readFile(target), rawFrame("secret", textValue("outside")));

        // A link pointing nowhere is not created through either.
        QFile::remove(target);
        QVERIFY(!BoxFile::open(dir.path(), "b.ilobox", &values, &error));
        QVERIFY(!QFile::exists(target));
    }

    void compactionFileLinkIsNotFollowed() {
        QTemporaryDir outside, dir;
        const QString target = outside.path() + "/target";
        writeFile(target, "keep me");
        QHash<QString, QVariant> values;
        QString error;
        auto file = BoxFile::open(dir.path(), "b.ilobox", &values, &error);
        QVERIFY(file);
        QVERIFY(QFile::link(target, dir.path() + "/b.iloboxc"));
        QVERIFY2(file->compact(&error), qPrintable(error));
        QCOMPARE(readFile(target), QByteArray("keep me"));
        file.reset();
        // Only a link left where the compaction file would be: not restored.
        QFile::remove(dir.path() + "/b.ilobox");
        QVERIFY(QFile::link(target, dir.path() + "/b.iloboxc"));
        QVERIFY(!BoxFile::open(dir.path(), "b.ilobox", &values, &error));
        QVERIFY2(error.contains("not a regular file"), qPrintable(error));
        QCOMPARE(readFile(target), QByteArray("keep me"));
    }

    // A data directory the user cannot write says so, instead of calling
    // the box locked. (As root, the check runs in a child without root.)
    void readOnlyDirectorySaysWhatIsWrong() {
        QTemporaryDir dir;
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                      QFileDevice::ReadOther |
                                                      QFileDevice::ExeOther));
        auto attempt = [&] {
            QHash<QString, QVariant> values;
            QString error;
            auto file = BoxFile::open(dir.path(), "b.ilobox", &values, &error);
            return !file && error.contains("cannot write in the data directory") &&
                   !error.contains("locked");
        };
        bool ok = false;
        if (::geteuid() != 0) {
            ok = attempt();
        } else {
            const pid_t child = ::fork();
            if (child == 0) {
                if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
                ::_exit(attempt() ? 0 : 1);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        QVERIFY(ok);
    }

    // A big value rewritten now and then (a catalogue refresh) adds few dead
    // frames but many dead bytes: the file must not grow past twice its
    // live data by more than the floor.
    void rewrittenBigValuesAreCompacted() {
        QTemporaryDir dir;
        const QString path = dir.path() + "/b.ilobox";
        QHash<QString, QVariant> values;
        QString error;
        auto file = BoxFile::open(dir.path(), "b.ilobox", &values, &error);
        const QByteArray big(3 << 20, 'm');
        for (int day = 0; day < 10; ++day) {
            QVERIFY(file->append({{"saved-movies", big}, {"watched", QByteArray::number(day)}},
                                 &error));
            QVERIFY2(QFileInfo(path).size() <= 2 * file->liveBytes() + (1 << 20),
                     qPrintable(QString::number(QFileInfo(path).size())));
        }
        file.reset();
        auto again = BoxFile::open(dir.path(), "b.ilobox", &values, &error);
        QCOMPARE(values.value("saved-movies").toString().size(), big.size());
        QCOMPARE(values.value("watched").toString(), QStringLiteral("9"));
    }
};

QTEST_GUILESS_MAIN(TestBoxTool)
#include "test_box_tool.moc"
