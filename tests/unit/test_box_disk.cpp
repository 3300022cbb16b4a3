// Big values kept in the box file rather than in memory: read back after a
// write, a reopen, a compaction, a clear, a failed write, and with the file
// damaged or re-pointed under a read.

#include "box_frames.h"
#include "storage/box.h"
#include "storage/box_file.h"
#include "storage/box_store.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

// A text of `size` bytes that differs at every position from one seed to
// the next, so that a read from the wrong frame or offset shows.
QByteArray bigText(qsizetype size, char seed) {
    QByteArray out(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char('a' + (i * 7 + seed) % 26);
    return out;
}

// Enough rewrites of one small key to make the box compact its file.
void forceCompaction(Box* box) {
    for (int i = 0; i < 100; ++i)
        box->put(QStringLiteral("counter"), QString::number(i));
    box->flush();
}

const BoxFd* fileOf(const Box* box, const QString& key) { return box->value(key).place().file.get(); }

// Sets the size limit of files this process writes; the old one comes back
// when it goes out of scope.
struct FileSizeLimit {
    explicit FileSizeLimit(qint64 bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = rlim_t(bytes);
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
    rlimit old{};
};

} // namespace

class TestBoxDisk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { BoxStore::closeAll(); }

    // Where a value lives, and that it reads back the same through every
    // getter, at each stage of its life.
    void valuesReadBack_data() {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("onDisk");
        QTest::newRow("small") << qsizetype(300) << false;
        QTest::newRow("at the limit") << Box::memoryLimit << false;
        QTest::newRow("one byte over") << Box::memoryLimit + 1 << true;
        QTest::newRow("read through the buffer on open") << qsizetype(400 << 10) << true;
        QTest::newRow("longer than the read buffer") << qsizetype(3 << 20) << true;
    }
    void valuesReadBack() {
        QFETCH(qsizetype, size);
        QFETCH(bool, onDisk);
        QTemporaryDir dir;
        const QByteArray text = bigText(size, 1);
        const QByteArray small = "a viewing list";
        auto check = [&](Box* box, const char* stage) {
            QVERIFY2(box, stage);
            QCOMPARE(box->value("k").isOnDisk(), onDisk);
            QCOMPARE(box->getUtf8("k"), text);
            QCOMPARE(box->getText("k"), QString::fromUtf8(text));
            QCOMPARE(box->get("k").toString(), QString::fromUtf8(text));
            QCOMPARE(box->getUtf8("small"), small);
            QVERIFY(!box->value("small").isOnDisk());
        };

        Box* box = BoxStore::openBoxIn(dir.path(), "b");
        box->putUtf8("k", text);
        box->putUtf8("small", small);
        QCOMPARE(box->getUtf8("k"), text); // at once, from the caller's bytes
        box->flush();
        check(box, "after the write");

        BoxStore::closeAll();
        box = BoxStore::openBoxIn(dir.path(), "b");
        check(box, "after a reopen");

        const BoxFd* before = fileOf(box, "k");
        forceCompaction(box);
        check(box, "after a compaction");
        if (onDisk) QVERIFY(fileOf(box, "k") != before);

        BoxStore::closeAll();
        box = BoxStore::openBoxIn(dir.path(), "b");
        check(box, "reopened after the compaction");
    }

    // A reader that took a value before the file was replaced keeps reading
    // the old file; the box itself points at the new one.
    void heldValuesOutliveTheFileTheyPointInto() {
        QTemporaryDir dir;
        const QByteArray a = bigText(200 << 10, 2);
        Box* box = BoxStore::openBoxIn(dir.path(), "b");
        box->putUtf8("big", a);
        box->flush();

        const BoxValue beforeCompaction = box->value("big");
        forceCompaction(box);
        QVERIFY(fileOf(box, "big") != beforeCompaction.place().file.get());
        QCOMPARE(beforeCompaction.utf8(), a);

        const BoxValue beforeClear = box->value("big");
        box->clear();
        box->putUtf8("big", bigText(200 << 10, 3));
        box->flush();
        QCOMPARE(beforeClear.utf8(), a);
        QCOMPARE(box->getUtf8("big"), bigText(200 << 10, 3));

        const BoxValue beforeClose = box->value("big");
        BoxStore::closeAll();
        QCOMPARE(beforeClose.utf8(), bigText(200 << 10, 3));
        box = BoxStore::openBoxIn(dir.path(), "b");
        QCOMPARE(box->keys(), QStringList{"big"});
    }

    // Reads on another thread while the writer appends, compacts and moves
    // the slots: every read gives the whole value, never bytes of another
    // frame or of a file half written.
    void readsDuringCompactionsStayWhole() {
        QTemporaryDir dir;
        const QByteArray fixed = bigText(300 << 10, 4);
        Box* box = BoxStore::openBoxIn(dir.path(), "b");
        box->putUtf8("fixed", fixed);
        box->flush();
        const BoxFd* first = fileOf(box, "fixed");

        std::atomic<bool> done{false};
        std::atomic<int> reads{0}, wrong{0};
        std::thread reader([&] {
            while (!done.load() || reads.load() == 0) {
                if (box->getUtf8("fixed") != fixed) ++wrong;
                ++reads;
            }
        });
        for (int round = 0; round < 20; ++round) {
            // A rewritten big value makes dead bytes; small rewrites make dead frames.
            box->putUtf8("moving", bigText(150 << 10, char(round)));
            forceCompaction(box);
        }
        done = true;
        reader.join();
        QCOMPARE(wrong.load(), 0);
        QVERIFY(reads.load() > 0);
        QVERIFY(fileOf(box, "fixed") != first);
        QCOMPARE(box->getUtf8("moving"), bigText(150 << 10, char(19)));
    }

    // A write the disk refuses sets a big value back to the one in the file.
    void failedWriteOfABigValue() {
        QTemporaryDir dir;
        const QByteArray old = bigText(100 << 10, 5);
        Box* box = BoxStore::openBoxIn(dir.path(), "b");
        box->putUtf8("big", old);
        box->flush();
        QSignalSpy failed(box, &Box::writeFailed);
        {
            FileSizeLimit limit(QFileInfo(dir.path() + "/b.ilobox").size() + 1000);
            box->putUtf8("big", bigText(100 << 10, 6));
            box->putUtf8("fresh", bigText(100 << 10, 7));
            box->flush();
        }
        QTRY_COMPARE(failed.size(), 2);
        QVERIFY(box->value("big").isOnDisk());
        QCOMPARE(box->getUtf8("big"), old);
        QVERIFY(!box->contains("fresh"));

        // The value set back follows its frame through a later compaction.
        forceCompaction(box);
        QCOMPARE(box->getUtf8("big"), old);
        BoxStore::closeAll();
        box = BoxStore::openBoxIn(dir.path(), "b");
        QCOMPARE(box->getUtf8("big"), old);
        QVERIFY(!box->contains("fresh"));
    }

    // The file changed under an open box: a read that does not check out
    // gives what an absent value gives, and the box stays usable.
    void damageUnderAnOpenBox_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("readable");
        QTest::newRow("flipped bit in the value") << "flip" << false;
        QTest::newRow("file cut short") << "truncate" << false;
        QTest::newRow("another frame at its place") << "overwrite" << false;
        QTest::newRow("file deleted") << "unlink" << true;
    }
    void damageUnderAnOpenBox() {
        QFETCH(QString, damage);
        QFETCH(bool, readable);
        QTemporaryDir dir;
        const QString path = dir.path() + "/b.ilobox";
        const QByteArray text = bigText(100 << 10, 8);
        Box* box = BoxStore::openBoxIn(dir.path(), "b");
        box->put("first", "1");
        box->putUtf8("big", text);
        box->flush();
        const qint64 bigAt = QFileInfo(path).size() - text.size() - 4;

        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
        QVERIFY(fd >= 0);
        if (damage == "flip") {
            char c = 0;
            QCOMPARE(::pread(fd, &c, 1, bigAt + 1000), ssize_t(1));
            c ^= 0x10;
            QCOMPARE(::pwrite(fd, &c, 1, bigAt + 1000), ssize_t(1));
        } else if (damage == "truncate") {
            QCOMPARE(::ftruncate(fd, bigAt + 10), 0);
        } else if (damage == "overwrite") {
            // A well-formed frame of another key, of the same length.
            const QByteArray other = rawFrame("bog", textValue(bigText(text.size(), 9)));
            const qint64 frameAt = QFileInfo(path).size() - other.size();
            QCOMPARE(::pwrite(fd, other.constData(), size_t(other.size()), frameAt), ssize_t(other.size()));
        } else {
            QCOMPARE(::unlink(QFile::encodeName(path).constData()), 0);
        }
        ::close(fd);

        QVERIFY(box->contains("big"));
        QCOMPARE(box->getUtf8("big"), readable ? text : QByteArray());
        QCOMPARE(box->getText("big"), readable ? QString::fromUtf8(text) : QString());
        QCOMPARE(box->get("big").isValid(), readable);
        QCOMPARE(box->getText("first"), QStringLiteral("1"));
        box->put("after", "2");
        box->flush();
        QCOMPARE(box->getText("after"), QStringLiteral("2"));
    }

    // Damage found when a box is opened: the same recovery whether the big
    // values are kept in memory or left in the file.
    void damagedBigFramesOnOpen_data() {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<QString>("damage");
        for (const qsizetype size : {qsizetype(200 << 10), qsizetype(3 << 20)}) {
            const QByteArray label = QByteArray::number(size >> 10) + " kB ";
            QTest::newRow((label + "torn end").constData()) << size << "torn";
            QTest::newRow((label + "flipped bit").constData()) << size << "flip";
        }
    }
    void damagedBigFramesOnOpen() {
        QFETCH(qsizetype, size);
        QFETCH(QString, damage);
        QTemporaryDir dir;
        const QString path = dir.path() + "/b.ilobox";
        const QByteArray a = bigText(size, 10), b = bigText(size, 11);
        Box* box = BoxStore::openBoxIn(dir.path(), "b");
        box->putUtf8("a", a);
        box->putUtf8("b", b);
        box->put("c", "3");
        BoxStore::closeAll();
        const QByteArray whole = readFile(path);
        const qint64 bAt = rawFrame("a", textValue(a)).size();
        QByteArray damaged = whole;
        if (damage == "torn")
            damaged.chop(qsizetype(whole.size() - bAt - size / 2)); // b's frame cut in its middle
        else
            damaged[bAt + size / 2] = char(damaged[bAt + size / 2] ^ 1);
        writeFile(path, damaged);

        QString error;
        box = BoxStore::openBoxIn(dir.path(), "b", &error);
        QVERIFY2(box, qPrintable(error));
        QCOMPARE(box->keys(), QStringList{"a"});
        QCOMPARE(box->getUtf8("a"), a);
        QCOMPARE(readFile(path), whole.left(bAt));
        const QStringList cuts = QDir(dir.path()).entryList({"b.ilobox.cut-*"});
        QCOMPARE(cuts.size(), 1);
        QCOMPARE(readFile(dir.path() + "/" + cuts.first()), damaged.mid(bAt));
    }

    void removedAndClearedBigValuesStayGone() {
        QTemporaryDir dir;
        Box* box = BoxStore::openBoxIn(dir.path(), "b");
        box->putUtf8("gone", bigText(100 << 10, 12));
        box->putUtf8("kept", bigText(100 << 10, 13));
        box->flush();
        box->remove("gone");
        QVERIFY(box->getUtf8("gone").isEmpty());
        BoxStore::closeAll();
        box = BoxStore::openBoxIn(dir.path(), "b");
        QCOMPARE(box->keys(), QStringList{"kept"});
        QCOMPARE(box->getUtf8("kept"), bigText(100 << 10, 13));
        box->clear();
        QVERIFY(box->getUtf8("kept").isEmpty());
        BoxStore::closeAll();
        box = BoxStore::openBoxIn(dir.path(), "b");
        QCOMPARE(box->length(), 0);
        QCOMPARE(QFileInfo(dir.path() + "/b.ilobox").size(), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestBoxDisk)
#include "test_box_disk.moc"
