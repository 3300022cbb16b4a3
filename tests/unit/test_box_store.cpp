// Boxes as the program uses them: names, background writes, failed writes,
// the storage repository's keys and lists.

#include "core/app_values.h"
#include "core/service_registry.h"
#include "repositories/storage_repository.h"
#include "storage/box.h"
#include "storage/box_file.h"
#include "storage/box_store.h"
#include "test_env.h"

#include <QCoroTask>
#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

// Tests boxes at the level the program uses them: BoxStore turns a name into a file and hands out
// one shared Box per name, Box answers from memory while a writer saves in the background, and
// StorageRepository keeps its keys and comma-separated lists in such boxes. The store is shared by
// the whole process and owns the boxes, so tests call closeAll to finish pending writes and then
// open again to see what reached the disk. The two classes run one after the other from main.
class TestBoxStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after every test and every data row, so no open box carries over into the
    // next one.
    void cleanup() { BoxStore::closeAll(); }

    // The rows spell out the mapping: letters fold to lower case, while separators, control
    // characters and the percent sign become % and two lower-case hex digits. A dot is escaped
    // only at the start of the name, so ".." becomes "%2e." plus the suffix.
    void fileNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("core box") << "hive-ilo-box"
                                  << "hive-ilo-box.ilobox";
        QTest::newRow("numeric playlist id") << "ilo-42"
                                             << "ilo-42.ilobox";
        QTest::newRow("upper case folds") << "ILO-AbC"
                                          << "ilo-abc.ilobox";
        QTest::newRow("slash") << "ilo-a/b"
                               << "ilo-a%2fb.ilobox";
        QTest::newRow("backslash") << "ilo-a\\b"
                                   << "ilo-a%5cb.ilobox";
        QTest::newRow("dot-dot path") << "ilo-../../etc"
                                      << "ilo-..%2f..%2fetc.ilobox";
        QTest::newRow("bare dot-dot") << ".."
                                      << "%2e..ilobox";
        QTest::newRow("NUL and control") << QString("ilo-a") + QChar(0) + "\n"
                                         << "ilo-a%00%0a.ilobox";
        // Escaping the percent sign keeps names apart: without it, "ilo-%2f" and "ilo-/" would
        // share one file.
        QTest::newRow("percent itself") << "ilo-%2f"
                                        << "ilo-%252f.ilobox";
    }
    void fileNames() {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(BoxStore::fileNameFor(name), file);
    }

    void unsafeNamesStayInTheDirectory() {
        QTemporaryDir dir;
        // The boxes live one level below the temporary directory, so a name that climbed out by
        // one level would show up beside "home" in the listing below.
        const QString home = dir.path() + "/home";
        // The last id has 300 characters, more than the usual 255 for a file name, so the store
        // has to shorten it and not just escape it.
        for (const QString& id : {QStringLiteral("../../escape"), QStringLiteral("/abs/path"),
                                  QStringLiteral("a\\..\\b"), QString(300, QChar('x'))}) {
            QString error;
            Box* box = BoxStore::openBoxIn(home, "ilo-" + id, &error);
            QVERIFY2(box, qPrintable(error));
            box->put("k", "v");
            box->flush();
        }
        BoxStore::closeAll();
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"home"});
        const QStringList files = QDir(home).entryList(QDir::Files);
        // One box file per id also shows that no two of these names ended up in the same file.
        QCOMPARE(files.filter(".ilobox").size(), 4);
        for (const QString& f : files)
            QVERIFY2(f.size() <= 255, qPrintable(f));
    }

    void namesAreCaseInsensitive() {
        QTemporaryDir dir;
        Box* a = BoxStore::openBoxIn(dir.path(), "ILO-Playlist");
        Box* b = BoxStore::openBoxIn(dir.path(), "ilo-playlist");
        // Checked first because two null pointers would compare equal. The second open must return
        // the Box already open, not try the file again and meet its lock.
        QVERIFY(a);
        QCOMPARE(a, b);
    }

    // Reads see a put at once; the disk catches up in the background and
    // nothing accepted is lost when the store closes.
    void writesReachTheDisk() {
        QTemporaryDir dir;
        Box* box = BoxStore::openBoxIn(dir.path(), "b");
        // Key "k5" is written for i = 5, 15 and so on up to 995, and "k9" last gets 999. The order
        // of writes to one key must therefore survive the background writer.
        for (int i = 0; i < 1000; ++i)
            box->put("k" + QString::number(i % 10), QString::number(i));
        QCOMPARE(box->getText("k9"), QStringLiteral("999"));
        box->remove("k0");
        QVERIFY(!box->contains("k0"));
        BoxStore::closeAll();
        QHash<QString, QVariant> values;
        QString error;
        // Read through BoxFile so that the values come from the disk and not from a Box's memory.
        // This works only after closeAll, which has written everything and released the lock.
        auto file = BoxFile::open(dir.path(), "b.ilobox", &values, &error);
        QVERIFY(file);
        QCOMPARE(values.size(), 9);
        QCOMPARE(values.value("k5").toString(), QStringLiteral("995"));
        QVERIFY(file->fileSize() < 1000 * 20); // compaction ran along the way
    }

    void clearEmptiesMemoryAndFile() {
        QTemporaryDir dir;
        Box* box = BoxStore::openBoxIn(dir.path(), "b");
        box->put("a", "1");
        box->clear();
        QCOMPARE(box->getText("a"), QString());
        // Put straight after the clear, with no flush between them, so the writer must keep their
        // order: a clear that reached the file late would take "b" with it.
        box->put("b", "2");
        BoxStore::closeAll();
        Box* again = BoxStore::openBoxIn(dir.path(), "b");
        QCOMPARE(again->keys(), QStringList{"b"});
    }

    // A write the disk refuses sets the keys of that write back.
    void failedBackgroundWriteRestoresOldValues() {
        QTemporaryDir dir;
        Box* box = BoxStore::openBoxIn(dir.path(), "b");
        box->put("a", "old");
        // Gets "old" onto the disk before the limit is set, so there is a saved value to go back
        // to.
        box->flush();
        QSignalSpy failed(box, &Box::writeFailed);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // The box holds one frame of 19 bytes, and each 200-character value needs more than 64, so
        // neither of the puts below can be stored.
        small.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &small);
        // The limit is the whole process's: it must not outlive this test,
        // whatever the outcome. (No read between put and flush: the writer
        // may already have failed and set the old value back.)
        const auto restoreLimit = qScopeGuard([&old] { setrlimit(RLIMIT_FSIZE, &old); });
        box->put("a", QString(200, 'n'));
        box->put("fresh", QString(200, 'f'));
        box->flush();
        // Lifted here already because the later put has to succeed. The guard sets the same value
        // again when the test ends.
        setrlimit(RLIMIT_FSIZE, &old);
        // Waits with the event loop running, since the writer's signals may arrive only after
        // flush has returned. Two refused puts give two signals.
        QTRY_COMPARE(failed.size(), 2);
        QCOMPARE(box->getText("a"), QStringLiteral("old"));
        // "fresh" had no earlier value, so setting it back means removing it.
        QVERIFY(!box->contains("fresh"));
        box->put("a", "new");
        BoxStore::closeAll();
        Box* again = BoxStore::openBoxIn(dir.path(), "b");
        QCOMPARE(again->getText("a"), QStringLiteral("new"));
        QCOMPARE(again->length(), 1);
    }
};

// Each test builds its own TestEnv before it asks the locator for the repository, and the
// environment must outlive the reference it gets.
class TestStorageRepository : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A missing key reads as an empty string, and so does any key of the data box before
    // initDataStroage has opened one.
    void absentKeysReadEmpty() {
        TestEnv env;
        auto& s = locator<StorageRepository>();
        QCOMPARE(s.getCoreData("lock-code"), QString());
        QCOMPARE(s.getStringData("watched-movies"), QString()); // no data box yet
        s.saveCoreData("language-code", "fr");
        QCOMPARE(s.getCoreData("language-code"), QStringLiteral("fr"));
    }

    // Program, m3u and none have no lists, so they must give empty ones and not fall back to
    // another kind's. Movies, series and channels share a single locked list, while episodes have
    // none.
    void listsByKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("watched");
        QTest::addColumn<QStringList>("favorite");
        QTest::addColumn<QStringList>("locked");
        const QStringList cats{"7", "12"};
        QTest::newRow("movie") << int(ContentsType::movie) << QStringList{"m1", "m2"}
                               << QStringList{"fm"} << cats;
        QTest::newRow("series") << int(ContentsType::series) << QStringList{"s1"}
                                << QStringList{"fs"} << cats;
        QTest::newRow("episod") << int(ContentsType::episod) << QStringList{"", "1-2"}
                                << QStringList{"fe"} << QStringList{};
        QTest::newRow("channel") << int(ContentsType::channel) << QStringList{"c1"}
                                 << QStringList{"fc", ""} << cats;
        QTest::newRow("program") << int(ContentsType::program) << QStringList{} << QStringList{}
                                 << QStringList{};
        QTest::newRow("m3u") << int(ContentsType::m3u) << QStringList{} << QStringList{}
                             << QStringList{};
        QTest::newRow("none") << int(ContentsType::none) << QStringList{} << QStringList{}
                              << QStringList{};
    }
    void listsByKind() {
        QFETCH(int, kind);
        QFETCH(QStringList, watched);
        QFETCH(QStringList, favorite);
        QFETCH(QStringList, locked);
        TestEnv env;
        auto& s = locator<StorageRepository>();
        // The lists belong to a playlist's data box, so one has to be open before they are saved.
        // waitFor runs the coroutine to its end.
        QVERIFY(QCoro::waitFor(s.initDataStroage("p1")));
        s.saveStringData("watched-movies", "m1,m2");
        s.saveStringData("watched-series", "s1");
        s.saveStringData("watched-episods", ",1-2"); // a list that began empty keeps its empty item
        s.saveStringData("watched-channels", "c1");
        s.saveStringData("favorite-movies", "fm");
        s.saveStringData("favorite-series", "fs");
        s.saveStringData("favorite-episods", "fe");
        s.saveStringData("favorite-channels", "fc,");
        // Category ids locked from different screens share one list.
        s.saveStringData("locked-channels", "7");
        // Saving replaces the whole string, so adding an item means reading the list, appending
        // ",12" and saving "7,12".
        s.saveStringData("locked-channels", s.getStringData("locked-channels") + ",12");
        const auto k = ContentsType(kind);
        QCOMPARE(s.getWatchedContents(k), watched);
        QCOMPARE(s.getFavoriteContents(k), favorite);
        QCOMPARE(s.getLockedCategories(k), locked);
    }

    // Switching playlists changes which box the same key reads from, without closing the one
    // before.
    void dataBoxPerPlaylist() {
        TestEnv env;
        auto& s = locator<StorageRepository>();
        QCOMPARE(StorageRepository::setBoxName("abc"), QStringLiteral("ilo-abc"));
        QVERIFY(QCoro::waitFor(s.initDataStroage("one")));
        s.saveStringData("favorite-movies", "1");
        Box* first = s.dataHive();
        QVERIFY(QCoro::waitFor(s.initDataStroage("../two")));
        QCOMPARE(s.getStringData("favorite-movies"), QString());
        QVERIFY(BoxStore::isBoxOpen("ilo-one")); // the previous box stays open
        QVERIFY(QCoro::waitFor(s.initDataStroage("ONE")));
        // "ONE" and "one" fold to the same box name, so returning to the first playlist yields the
        // very same Box with its values.
        QCOMPARE(s.dataHive(), first);
        QCOMPARE(s.getStringData("favorite-movies"), QStringLiteral("1"));
        QVERIFY(QFile::exists(env.dataDir() + "/ilo-..%2ftwo.ilobox"));
    }

    void clearCoreDataEmptiesEverything() {
        TestEnv env;
        auto& s = locator<StorageRepository>();
        s.saveCoreData("windows-device-id", "WINDOWS-x");
        s.saveCoreData("api-url", "https://p/api/");
        QCoro::waitFor(s.clearCoreData());
        QCOMPARE(s.getCoreData("windows-device-id"), QString());
        // Closing and opening again makes the count come from the file, which shows that the clear
        // reached the disk and not only memory.
        BoxStore::closeAll();
        QVERIFY(QCoro::waitFor(s.initCoreStorage()));
        QCOMPARE(s.coreHive()->length(), 0);
    }
};

// Written out because one program runs two test classes. The results are combined with |=, so the
// second class runs even if the first fails, and a failure in either makes the exit code non-zero.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int rc = 0;
    TestBoxStore a;
    rc |= QTest::qExec(&a, argc, argv);
    TestStorageRepository b;
    rc |= QTest::qExec(&b, argc, argv);
    return rc;
}
#include "test_box_store.moc"
