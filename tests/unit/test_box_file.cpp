// The box file format: frames, recovery of a damaged tail, compaction, locking.

#include "box_frames.h"
#include "storage/box_codec.h"
#include "storage/box_file.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <zlib.h>

namespace {

// Checks the box file from both sides: tests write raw bytes or append entries in a temporary
// directory, open the box, and compare the decoded values, file size, files left behind and error
// text. A box is a bare run of frames, each with its own length and checksum, and a later frame
// for a key overrides an earlier one. Opened keeps the handle with the values and error of that
// open. A box open for writing holds a lock, so a test must drop the handle before opening it for
// writing again. A failed checksum leads to a cut, but unreadable contents fail the open.
struct Opened {
    std::unique_ptr<BoxFile> file;
    QHash<QString, QVariant> values;
    QString error;
};

// On failure the returned file is null and error says why, so callers test file before using it.
// The lock lasts as long as the returned handle, which is why many tests wrap this call in a block
// or reset the handle.
Opened openBox(const QString& dir, const QString& name = QStringLiteral("box.ilobox"),
               BoxFile::Mode mode = BoxFile::Mode::readWrite) {
    Opened o;
    o.file = BoxFile::open(dir, name, &o.values, &o.error, mode);
    return o;
}

// Appends text values (nullopt = delete) the way the box's writer does.
bool appendText(BoxFile& file, const QList<QPair<QString, std::optional<QString>>>& entries,
                QString* error) {
    // Only the bare UTF-8 bytes are handed over; the value tag and length seen on disk are added
    // by append. All entries go in one call, so a failed write refuses the whole batch, as
    // failedWriteKeepsTheBoxConsistent relies on.
    QList<BoxFile::Entry> list;
    for (const auto& [key, value] : entries)
        list.append({key, value ? std::optional<QByteArray>(value->toUtf8()) : std::nullopt});
    return file.append(list, error);
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot it is named after. A failed QVERIFY or QCOMPARE returns from the slot at once, so
// process-wide changes must be undone before the next check.
class TestBoxFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Pins every byte of one text frame, because boxes already on disk must stay readable.
    // Changing any offset here means changing the format.
    void lockCodeFrameLayout() {
        QTemporaryDir dir;
        {
            // The block closes the box before its bytes are read back.
            auto o = openBox(dir.path());
            QVERIFY2(o.file, qPrintable(o.error));
            QString error;
            QVERIFY(appendText(*o.file, {{QStringLiteral("lock-code"), QStringLiteral("1234")}},
                               &error));
        }
        const QByteArray bytes = readFile(dir.path() + "/box.ilobox");
        // The file has no header, so one frame is the whole file: 4 bytes of length, 1 of key
        // kind, 1 of key length, 9 of key, 1 of value tag, 4 of text length, 4 of text and 4 of
        // checksum make 28. The length field counts itself and the checksum.
        QCOMPARE(bytes.size(), 28);
        QCOMPARE(bytes.left(4), le32(28));
        QCOMPARE(bytes.at(4), char(1)); // text key
        QCOMPARE(bytes.at(5), char(9)); // key length
        QCOMPARE(bytes.mid(6, 9), QByteArray("lock-code"));
        QCOMPARE(bytes.at(15), char(4)); // text value tag
        QCOMPARE(bytes.mid(16, 4), le32(4));
        QCOMPARE(bytes.mid(20, 4), QByteArray("1234"));
        // The checksum covers everything before it, the length field included, and is stored
        // little-endian like the other numbers.
        QCOMPARE(bytes.mid(24, 4), le32(BoxCodec::crc32(bytes.constData(), 24)));
        // zlib's CRC-32 of a known text, to pin the polynomial and bit order.
        QCOMPARE(BoxCodec::crc32("123456789", 9), 0xCBF43926u);
    }

    void damagedTailIsCut_data() {
        QTest::addColumn<int>("cut");       // bytes removed from the end
        QTest::addColumn<int>("survivors"); // keys left
        QTest::newRow("last frame one byte short") << 1 << 2;
        // Leaves 3 bytes of a 20-byte frame, fewer than the 4-byte length field, so the reader
        // cannot even learn how long the frame was meant to be.
        QTest::newRow("three bytes of the last frame left") << 20 - 3 << 2;
        QTest::newRow("nothing damaged") << 0 << 3;
    }
    void damagedTailIsCut() {
        QFETCH(int, cut);
        QFETCH(int, survivors);
        QTemporaryDir dir;
        const QString path = dir.path() + "/box.ilobox";
        QByteArray data = rawFrame("a", textValue("1111")) + rawFrame("b", textValue("2222")) +
                          rawFrame("c", textValue("3333"));
        // Must be computed before the chop. With 60 bytes in all, a cut of 1 or 17 both give 40,
        // since a partly missing frame is dropped whole; a cut of 0 gives 60.
        const int goodEnd = int(data.size()) - (cut ? 20 : 0); // frames here are 20 bytes each
        data.chop(cut);
        writeFile(path, data);
        auto o = openBox(dir.path());
        QVERIFY2(o.file, qPrintable(o.error));
        QCOMPARE(o.values.size(), survivors);
        QCOMPARE(o.values.value("a").toString(), QStringLiteral("1111"));
        // Opening for writing truncates the file itself, rather than merely skipping the bad bytes
        // in memory.
        QCOMPARE(QFileInfo(path).size(), qint64(goodEnd));
        // The next append goes right after the last good frame.
        QString error;
        QVERIFY(appendText(*o.file, {{"d", "4444"}}, &error));
        o.file.reset();
        auto again = openBox(dir.path());
        QCOMPARE(again.values.value("d").toString(), QStringLiteral("4444"));
        // Zero shows that the first open removed the torn bytes for good and that the append left
        // no gap behind the last good frame.
        QCOMPARE(again.file->recoveredBytes(), qint64(0));
    }

    // A damaged frame in the middle takes every later frame with it, but the
    // bytes cut off are kept beside the box first, and a read-only open
    // reads the same keys without touching anything.
    void flippedBitInAMiddleFrame_data() {
        QTest::addColumn<int>("middleSize"); // text bytes of the middle frame
        QTest::newRow("small frames") << 1;
        // 2 MiB of text, so the checksum has to be carried across several reads instead of being
        // taken over one buffer.
        QTest::newRow("a middle frame bigger than the read buffer") << (2 << 20);
    }
    void flippedBitInAMiddleFrame() {
        QFETCH(int, middleSize);
        QTemporaryDir dir;
        const QString path = dir.path() + "/box.ilobox";
        const QByteArray a = rawFrame("a", textValue("1"));
        QByteArray b = rawFrame("b", textValue(QByteArray(middleSize, 'b')));
        const QByteArray c = rawFrame("c", textValue("3"));
        // The flip leaves the length field alone, so the frame's extent is still known and only
        // the checksum gives it away. In the small case the frame is 17 bytes and byte 8 is the
        // low byte of the text length, turning 1 into 17; in the big case it hits the text.
        b[b.size() / 2] = char(b[b.size() / 2] ^ 0x10);
        const QByteArray data = a + b + c;
        writeFile(path, data);

        {
            auto ro = openBox(dir.path(), "box.ilobox", BoxFile::Mode::readOnly);
            QVERIFY2(ro.file, qPrintable(ro.error));
            QCOMPARE(ro.values.keys(), QStringList{"a"});
            // For a read-only open this counts the bytes that were ignored, not removed: 17 + 17 =
            // 34 with the small frames. The intact frame c counts too, as reading stops at the
            // first bad frame.
            QCOMPARE(ro.file->recoveredBytes(), qint64(b.size() + c.size()));
        }
        QCOMPARE(readFile(path), data);
        // No lock file and no cut file may appear, so a read-only open leaves no trace in the
        // directory.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"box.ilobox"});

        auto o = openBox(dir.path());
        QVERIFY2(o.file, qPrintable(o.error));
        QCOMPARE(o.values.keys(), QStringList{"a"});
        QCOMPARE(readFile(path), a);
        QVERIFY(o.file->cutPath().startsWith(path + ".cut-"));
        // The cut file holds the damaged frame and all that followed it, byte for byte, so the
        // intact frame c can still be rescued by hand.
        QCOMPARE(readFile(o.file->cutPath()), b + c);
        o.file.reset();
        auto again = openBox(dir.path());
        QCOMPARE(again.file->recoveredBytes(), qint64(0));
    }

    // A frame whose length and checksum are right but whose contents this
    // reader cannot read is someone's data, not a torn tail: the open fails
    // with the reason and no byte of the file changes.
    void readableFrameWithUnreadableContents_data() {
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<QString>("reason");
        QByteArray deep;
        // Each round adds one more list around the value: tag 10 and an element count of 1. The
        // tag 0 after the loop is the innermost value, so the bytes are well formed and only the
        // depth is refused.
        for (int i = 0; i < 70; ++i)
            deep += QByteArray(1, 10) + le32(1);
        deep += QByteArray(1, 0);
        QTest::newRow("value tag 12")
            << rawFrame("x", QByteArray(1, 12) + "payload") << "unknown kind (tag 12)";
        QTest::newRow("tag 12 in a frame bigger than the read buffer")
            << rawFrame("x", QByteArray(1, 12) + QByteArray(3 << 20, 'p')) << "tag 12";
        QTest::newRow("lists nested 70 deep") << rawFrame("x", deep) << "nested deeper";
        // The text claims 99 bytes but only 2 follow inside the frame. The checksum matches, so
        // the decoder itself has to check lengths against the end of the frame.
        QTest::newRow("text longer than its frame")
            << rawFrame("x", QByteArray(1, 4) + le32(99) + "ab") << "past the end";
        QTest::newRow("unknown key kind") << rawFrame("x", textValue("1"), 7) << "key kind";
    }
    void readableFrameWithUnreadableContents() {
        QFETCH(QByteArray, bad);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.path() + "/box.ilobox";
        const QByteArray data = rawFrame("a", textValue("1")) + bad +
                                rawFrame("b", textValue("2")) + rawFrame("c", textValue("3"));
        writeFile(path, data);
        for (auto mode : {BoxFile::Mode::readWrite, BoxFile::Mode::readOnly}) {
            auto o = openBox(dir.path(), "box.ilobox", mode);
            QVERIFY(!o.file);
            QVERIFY2(o.error.contains(reason), qPrintable(o.error));
            // The error names where the bad frame starts. The frame before it holds key "a" and
            // text "1": 4 + 1 + 1 + 1 + 1 + 4 + 1 + 4 = 17 bytes.
            QVERIFY2(o.error.contains("offset 17"), qPrintable(o.error));
            // Frame "a" is readable, yet a refused open hands back no values at all, so a caller
            // cannot mistake a partial set for the full box.
            QVERIFY(o.values.isEmpty());
        }
        QCOMPARE(readFile(path), data);
        // The read-write pass creates box.lock, which stays on disk after the open fails. There
        // must be no cut file, since nothing was cut.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"box.ilobox", "box.lock"}));
    }

    // The folding CRC must agree with zlib's at every length and alignment.
    void checksumMatchesZlib() {
        QByteArray data(70000, Qt::Uninitialized);
        // A fixed seed gives the same bytes on every run, so a failure can be repeated.
        QRandomGenerator rng(3);
        for (char& ch : data)
            ch = char(rng.bounded(256));
        // The sizes sit on and around 16, 64 and 128, where block-wise code hands over to its tail
        // handling, and the starts shift the data off alignment. The furthest byte used is 15 +
        // 65536 = 65551, inside the 70000 available.
        for (int start : {0, 1, 7, 15})
            for (int size : {0, 1, 15, 16, 63, 64, 65, 127, 128, 1000, 4097, 65536}) {
                const char* p = data.constData() + start;
                const quint32 expected =
                    quint32(::crc32(0, reinterpret_cast<const Bytef*>(p), uInt(size)));
                QCOMPARE(BoxCodec::crc32(p, size), expected);
                // Split anywhere, the running CRC is the same.
                const int half = size / 3;
                // For size 1 the first part is empty, so this also checks that continuing from the
                // checksum of no bytes equals starting afresh. Size 16 splits into 5 and 11.
                QCOMPARE(BoxCodec::crc32Update(BoxCodec::crc32(p, half), p + half, size - half),
                         expected);
            }
    }

    // Big values are written from where they lie and read straight into
    // their own buffers; both must give back every byte.
    void bigAndSmallValuesRoundTrip() {
        QTemporaryDir dir;
        QString big(3 << 20, Qt::Uninitialized);
        // The letters repeat every 26 characters, which does not divide a power of two, so a
        // buffer-sized block put in the wrong place would change the text.
        for (qsizetype i = 0; i < big.size(); ++i)
            big[i] = QChar(char16_t(u'a' + (i * 7) % 26));
        // This character takes 3 bytes in UTF-8, so the stored length is 2 more than the character
        // count; mixing up the two would cut the text short.
        big[17] = QChar(0x20ac); // a multi-byte character inside
        {
            auto o = openBox(dir.path());
            QString e;
            // The small values on either side show that the file position is right both before and
            // after the big one.
            QVERIFY(appendText(*o.file, {{"small", "s"}, {"big", big}, {"after", "x"}}, &e));
            QVERIFY(appendText(*o.file, {{"big2", big.left(70000)}}, &e));
        }
        auto o = openBox(dir.path());
        QCOMPARE(o.values.size(), 4);
        QCOMPARE(o.values.value("big").toString(), big);
        QCOMPARE(o.values.value("big2").toString(), big.left(70000));
        QCOMPARE(o.values.value("after").toString(), QStringLiteral("x"));
        QCOMPARE(o.file->recoveredBytes(), qint64(0));
    }

    void emptyAndMissingFiles() {
        QTemporaryDir dir;
        writeFile(dir.path() + "/box.ilobox", {});
        auto o = openBox(dir.path());
        QVERIFY(o.file);
        QVERIFY(o.values.isEmpty());
        // Opening for writing creates the missing directories as well as the file, two levels of
        // them here.
        auto created = openBox(dir.path() + "/deeper/still", "new.ilobox");
        QVERIFY2(created.file, qPrintable(created.error));
        QVERIFY(QFile::exists(dir.path() + "/deeper/still/new.ilobox"));
    }

    void everyValueTagReads() {
        QTemporaryDir dir;
        QByteArray data;
        data += rawFrame("none", QByteArray(1, 0));
        // Integers are stored as 64-bit floats, so 42 is written as a double and must still
        // convert back to a whole number.
        data += rawFrame("int", QByteArray(1, 1) + f64(42));
        data += rawFrame("real", QByteArray(1, 2) + f64(2.5));
        data += rawFrame("flag", QByteArray(1, 3) + QByteArray(1, 1));
        data += rawFrame("text", textValue("h\xc3\xa9"));
        data += rawFrame("bytes", QByteArray(1, 5) + le32(2) + QByteArray("\x01\x02", 2));
        // Tags 6 to 9 are lists of one kind: a count, then elements without tags of their own. In
        // tags 10 and 11 the elements carry their tags, as the nested values below show.
        data += rawFrame("ints", QByteArray(1, 6) + le32(2) + f64(1) + f64(2));
        data += rawFrame("reals", QByteArray(1, 7) + le32(1) + f64(0.25));
        // The explicit size is needed because the second byte is zero and would otherwise end the
        // literal early.
        data += rawFrame("flags", QByteArray(1, 8) + le32(2) + QByteArray("\x01\x00", 2));
        data += rawFrame("texts", QByteArray(1, 9) + le32(2) + le32(1) + "x" + le32(2) + "yz");
        data += rawFrame("mixed", QByteArray(1, 10) + le32(2) + textValue("m") + QByteArray(1, 3) +
                                      QByteArray(1, 0));
        data += rawFrame("map", QByteArray(1, 11) + le32(1) + textValue("k") + QByteArray(1, 2) +
                                    f64(1.5));
        data += rawFrame(QByteArray(), QByteArray()); // placeholder replaced below
        data.chop(rawFrame(QByteArray(), QByteArray()).size());
        // An integer key (kind 0).
        QByteArray body = QByteArray(1, 0) + le32(7) + textValue("seven");
        QByteArray intFrame = le32(quint32(4 + body.size() + 4)) + body;
        intFrame += le32(BoxCodec::crc32(intFrame.constData(), intFrame.size()));
        data += intFrame;
        writeFile(dir.path() + "/box.ilobox", data);

        auto o = openBox(dir.path());
        QVERIFY2(o.file, qPrintable(o.error));
        QCOMPARE(o.values.size(), 13);
        // A missing key would also give a null value here; the count of 13 above is what proves
        // that the frame was read.
        QVERIFY(o.values.value("none").isNull());
        QCOMPARE(o.values.value("int").toLongLong(), 42);
        QCOMPARE(o.values.value("real").toDouble(), 2.5);
        QCOMPARE(o.values.value("flag").toBool(), true);
        QCOMPARE(o.values.value("text").toString(), QString::fromUtf8("h\xc3\xa9"));
        QCOMPARE(o.values.value("bytes").toByteArray(), QByteArray("\x01\x02", 2));
        QCOMPARE(o.values.value("ints").toList().size(), 2);
        QCOMPARE(o.values.value("reals").toList().value(0).toDouble(), 0.25);
        QCOMPARE(o.values.value("flags").toList().value(1).toBool(), false);
        QCOMPARE(o.values.value("texts").toStringList(), (QStringList{"x", "yz"}));
        QCOMPARE(o.values.value("mixed").toList().value(0).toString(), QStringLiteral("m"));
        QCOMPARE(o.values.value("map").toMap().value("k").toDouble(), 1.5);
        QCOMPARE(o.values.value(BoxCodec::intKeyName(7)).toString(), QStringLiteral("seven"));
    }

    void deletionFrames() {
        QTemporaryDir dir;
        {
            auto o = openBox(dir.path());
            QString e;
            QVERIFY(appendText(*o.file, {{"a", "1"}, {"b", "2"}}, &e));
            QVERIFY(appendText(*o.file, {{"a", std::nullopt}}, &e));
            // Three frames are on disk and one key is live, yet a delete adds just one to the
            // count. The reopened box must arrive at the same number from the frames alone.
            QCOMPARE(o.file->deadFrames(), 1);
        }
        auto o = openBox(dir.path());
        QCOMPARE(o.values.keys(), QStringList{"b"});
        QCOMPARE(o.file->deadFrames(), 1);
    }

    void compactionThresholds_data() {
        QTest::addColumn<int>("keys");
        QTest::addColumn<int>("quietOverwrites"); // overwrites that must not compact
        QTest::newRow("100 keys: 60 stay, the 61st compacts") << 100 << 60;
        // Compaction needs both more than 60 dead frames and more than 0.15 dead frames per live
        // key. Here 75 / 500 is exactly 0.15 and stays, while 76 / 500 = 0.152 compacts; with 100
        // keys the ratio is passed long before the count of 60 is.
        QTest::newRow("500 keys: 75 stay (0.15 is not above), the 76th compacts") << 500 << 75;
    }
    void compactionThresholds() {
        QFETCH(int, keys);
        QFETCH(int, quietOverwrites);
        QTemporaryDir dir;
        const QString path = dir.path() + "/box.ilobox";
        auto o = openBox(dir.path());
        QString e;
        for (int i = 0; i < keys; ++i)
            QVERIFY(appendText(*o.file, {{QString::number(i), "v"}}, &e));
        // There are fewer overwrites than keys in both rows, so each key is overwritten at most
        // once and key "1" ends as "w1". Each overwrite leaves exactly one dead frame.
        for (int i = 0; i < quietOverwrites; ++i)
            QVERIFY(
                appendText(*o.file, {{QString::number(i % keys), "w" + QString::number(i)}}, &e));
        QCOMPARE(o.file->deadFrames(), quietOverwrites);
        const qint64 before = QFileInfo(path).size();
        // This is the overwrite that crosses the threshold, and compaction has finished by the
        // time append returns.
        QVERIFY(appendText(*o.file, {{"0", "last"}}, &e));
        QCOMPARE(o.file->deadFrames(), 0);
        QVERIFY(QFileInfo(path).size() < before);
        // The file with the extra "c" is the compaction's working copy and must be gone once it
        // has taken the box's place.
        QVERIFY(!QFile::exists(path + "c"));
        // Writes after the compaction land at the new end.
        QVERIFY(appendText(*o.file, {{"after", "x"}}, &e));
        o.file.reset();
        auto again = openBox(dir.path());
        QCOMPARE(again.values.size(), keys + 1);
        QCOMPARE(again.values.value("0").toString(), QStringLiteral("last"));
        QCOMPARE(again.values.value("1").toString(), QStringLiteral("w1"));
        QCOMPARE(again.values.value("after").toString(), QStringLiteral("x"));
        QCOMPARE(again.file->deadFrames(), 0);
        QCOMPARE(again.file->recoveredBytes(), qint64(0));
    }

    void leftoverCompactionFile() {
        QTemporaryDir dir;
        const QString path = dir.path() + "/box.ilobox";
        // Both exist: the box file wins and the leftover goes.
        writeFile(path, rawFrame("a", textValue("box")));
        writeFile(path + "c", rawFrame("a", textValue("leftover")));
        {
            auto o = openBox(dir.path());
            QCOMPARE(o.values.value("a").toString(), QStringLiteral("box"));
            QVERIFY(!QFile::exists(path + "c"));
        }
        // Only the compaction file: it becomes the box file.
        QFile::remove(path);
        // This is the state left when the old box file is gone but the new one has not yet been
        // renamed. The compaction file is then the only copy, so deleting it as a leftover would
        // lose the box.
        writeFile(path + "c", rawFrame("a", textValue("compacted")));
        auto o = openBox(dir.path());
        QCOMPARE(o.values.value("a").toString(), QStringLiteral("compacted"));
        QVERIFY(QFile::exists(path));
        QVERIFY(!QFile::exists(path + "c"));
    }

    // The lock also holds between two opens in the same process, and dropping the first handle is
    // enough to free it although box.lock may remain on disk.
    void secondOpenIsRefusedByTheLock() {
        QTemporaryDir dir;
        auto first = openBox(dir.path());
        QVERIFY(first.file);
        QVERIFY(QFile::exists(dir.path() + "/box.lock"));
        auto second = openBox(dir.path());
        QVERIFY(!second.file);
        QVERIFY(second.error.contains("locked"));
        first.file.reset();
        auto third = openBox(dir.path());
        QVERIFY(third.file);
    }

    // The key length is stored in one byte, so 255 is the longest that fits. The refusal must
    // leave the box usable, as the second append shows.
    void tooLongKeyIsRefused() {
        QTemporaryDir dir;
        auto o = openBox(dir.path());
        QString e;
        QVERIFY(!appendText(*o.file, {{QString(256, 'k'), "v"}}, &e));
        QVERIFY(appendText(*o.file, {{QString(255, 'k'), "v"}}, &e));
    }

    // A write that the file system refuses half-way leaves the index as it
    // was, and the next write starts at the old end.
    void failedWriteKeepsTheBoxConsistent() {
        QTemporaryDir dir;
        const QString path = dir.path() + "/box.ilobox";
        auto o = openBox(dir.path());
        QString e;
        QVERIFY(appendText(*o.file, {{"a", "1"}}, &e));
        const qint64 size = QFileInfo(path).size();

        // By default this signal ends the process when a write passes the size limit; ignored, the
        // write fails with an error that append can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // The box is 17 bytes, so the limit of 27 lets at most 10 bytes of the new frames through.
        // Only the soft limit is lowered, so it can be raised again afterwards.
        small.rlim_cur = rlim_t(size + 10);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool ok = appendText(*o.file, {{"a", QString(100, 'x')}, {"b", "2"}}, &e);
        // Restored before any check, because a failing check returns early and the limit would
        // then hit every later write in the process.
        setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(!ok);
        QVERIFY(!e.isEmpty());
        // Neither entry of the batch counts: "b" is not live, and the old frame of "a" is not
        // dead.
        QCOMPARE(o.file->liveKeys(), 1);
        QCOMPARE(o.file->deadFrames(), 0);
        QCOMPARE(QFileInfo(path).size(), size);

        QVERIFY(appendText(*o.file, {{"c", "3"}}, &e));
        o.file.reset();
        auto again = openBox(dir.path());
        QCOMPARE(again.values.value("a").toString(), QStringLiteral("1"));
        QVERIFY(!again.values.contains("b"));
        QCOMPARE(again.values.value("c").toString(), QStringLiteral("3"));
        QCOMPARE(again.file->recoveredBytes(), qint64(0));
    }
};

// Supplies a main() with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestBoxFile)
#include "test_box_file.moc"
