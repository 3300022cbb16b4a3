// Box store benchmark.
//
//   bench_box_store [DIR]     (default: a temporary directory)
//
// 1. Opening a 100 MB box (text values of 1–5 MB, like cached catalogues)
//    against a plain read of the same file, interleaved, in the same run;
//    the memory the open box holds against the file's size.
// 2. Dumping a frame that holds a list of 20 million nulls: peak memory
//    against the frame's size.
// 3. Growth: ten daily refreshes of a 150 000-movie / 30 000-series /
//    20 000-channel catalogue (the demo panel's list texts) plus a day's
//    viewing writes each day; file size and memory after open against the
//    live data.
// 4. 10 000 small puts.
// Memory figures of an open come from a child process (this program run
// with --open or --dump), so that nothing of the parent counts.

#include "storage/box_store.h"
#include "bench_util.h"
#include "catalogue_generator.h"
#include "storage/box.h"
#include "storage/box_codec.h"
#include "storage/box_file.h"
#include "storage/box_tool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/prctl.h>
#include <vector>

namespace {

long statusKb(const char* field) {
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return -1;
}

double mb(qint64 bytes) { return bytes / 1048576.0; }

double plainRead(const QString& path, double* cpuMs) {
    const double cpu0 = bench::threadCpuMs();
    QElapsedTimer t;
    t.start();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    QByteArray all = f.readAll();
    volatile char sink = all.isEmpty() ? 0 : all.at(all.size() / 2);
    (void)sink;
    *cpuMs = bench::threadCpuMs() - cpu0;
    return t.nsecsElapsed() / 1e6;
}

double openBox(const QString& dir, const QString& name, int* keys, double* cpuMs) {
    const double cpu0 = bench::threadCpuMs();
    QElapsedTimer t;
    t.start();
    Box* box = BoxStore::openBoxIn(dir, name);
    const double ms = t.nsecsElapsed() / 1e6;
    *cpuMs = bench::threadCpuMs() - cpu0;
    *keys = box ? box->length() : -1;
    BoxStore::closeAll();
    return ms;
}

// Child: opens the box and prints "rss-before rss-after peak" (kB).
int childOpen(const QString& dir, const QString& name) {
    const long before = statusKb("VmRSS");
    Box* box = BoxStore::openBoxIn(dir, name);
    if (!box) return 1;
    std::printf("%ld %ld %ld\n", before, statusKb("VmRSS"), statusKb("VmHWM"));
    return 0;
}

// Child: dumps the box to /dev/null and prints "rss-before peak" (kB).
int childDump(const QString& dir, const QString& name) {
    const long before = statusKb("VmRSS");
    std::FILE* out = std::fopen("/dev/null", "w");
    QString error, note;
    if (!BoxTool::dump(dir, name, out, &error, &note)) return 1;
    std::fclose(out);
    std::printf("%ld %ld\n", before, statusKb("VmHWM"));
    return 0;
}

std::vector<long> runChild(const char* mode, const QString& dir, const QString& name) {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode), dir, name});
    p.waitForFinished(-1);
    std::vector<long> out;
    for (const QByteArray& n : p.readAllStandardOutput().trimmed().split(' '))
        out.push_back(n.toLong());
    return out;
}

QByteArray le32(quint32 v) {
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xff);
    return b;
}

void openVersusRead(const QString& dir) {
    {
        Box* box = BoxStore::openBoxIn(dir, "bench");
        box->clear();
        QRandomGenerator rng(7);
        qint64 total = 0;
        int i = 0;
        const QByteArray chunk = "{\"stream_id\":\"123456\",\"name\":\"Some Movie Title (2019)\"},";
        while (total < 100LL * 1024 * 1024) {
            const int size = 1024 * 1024 * (1 + int(rng.bounded(5)));
            QByteArray value;
            value.reserve(size);
            while (value.size() < size)
                value += chunk;
            box->putUtf8(QStringLiteral("saved-movies-%1").arg(i++), value);
            total += value.size();
        }
        // A few hundred small keys as well, like the viewing lists.
        for (int k = 0; k < 300; ++k)
            box->put(QStringLiteral("list-%1").arg(k), QString(200, QChar(u'0' + k % 10)));
        BoxStore::closeAll();
    }
    const QString path = dir + "/bench.ilobox";
    const qint64 size = QFile(path).size();
    int keys = 0;
    // Huge pages (where the system grants them on request) make a fresh 100 MB
    // allocation cheap for the box but not for QFile: the same rounds again
    // with them refused to this process show what the open costs without.
    for (const bool hugePages : {true, false}) {
        ::prctl(PR_SET_THP_DISABLE, hugePages ? 0 : 1, 0, 0, 0);
        std::printf("1. open a %.1f MB box against a plain read of the file (7 rounds, interleaved), %s\n", mb(size),
                    hugePages ? "transparent huge pages on request" : "no huge pages");
        std::vector<double> reads, opens, ratios, cpuRatios, readCpus, openCpus;
        for (int round = 0; round < 7; ++round) {
            double readCpu = 0, openCpu = 0;
            reads.push_back(plainRead(path, &readCpu));
            opens.push_back(openBox(dir, "bench", &keys, &openCpu));
            ratios.push_back(opens.back() / reads.back());
            cpuRatios.push_back(openCpu / readCpu);
            readCpus.push_back(readCpu);
            openCpus.push_back(openCpu);
        }
        bench::report("plain read (QFile::readAll)", bench::stats(reads));
        bench::report("  in CPU time of the thread", bench::stats(readCpus));
        bench::report(qPrintable(QStringLiteral("open box (%1 keys)").arg(keys)), bench::stats(opens));
        bench::report("  in CPU time of the thread", bench::stats(openCpus));
        const auto r = bench::stats(ratios);
        std::printf("  ratio open / plain read: median %.2f, best %.2f (budget 1.25)\n", r.median, r.min);
        const auto c = bench::stats(cpuRatios);
        std::printf("  the same in CPU time of the thread: median %.2f, best %.2f  %s\n", c.median, c.min,
                    c.median <= 1.25 ? "OK" : "MISSED");
    }
    ::prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
    const auto rss = runChild("--open", dir, "bench");
    if (rss.size() == 3)
        std::printf("  memory held by the open box: %.1f MB for a %.1f MB file (peak of the "
                    "process %.1f MB)\n",
                    (rss[1] - rss[0]) / 1024.0, mb(size), rss[2] / 1024.0);
}

void dumpNulls(const QString& dir) {
    // One frame: text key "nulls", a mixed list of 20 million nulls.
    const quint32 count = 20'000'000;
    QByteArray frame = le32(0) + QByteArray(1, 1) + QByteArray(1, 5) + "nulls" + QByteArray(1, 10) + le32(count);
    frame += QByteArray(count, 0);
    const quint32 length = quint32(frame.size() + 4);
    for (int i = 0; i < 4; ++i)
        frame[i] = char((length >> (8 * i)) & 0xff);
    frame += le32(BoxCodec::crc32(frame.constData(), frame.size()));
    QFile f(dir + "/nulls.ilobox");
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(frame);
    f.close();
    std::printf("2. dump a frame holding a list of 20 million nulls (%.1f MB)\n", mb(frame.size()));
    const auto peak = runChild("--dump", dir, "nulls");
    if (peak.size() == 2)
        std::printf("  peak memory %.1f MB, %.1f MB above the process at rest: %.2f × the frame\n", peak[1] / 1024.0,
                    (peak[1] - peak[0]) / 1024.0, (peak[1] - peak[0]) * 1024.0 / frame.size());
    frame.clear();
}

void growth(const QString& dir) {
    CatalogueGenerator gen(CatalogueSizes{150000, 30000, 20000, false}, "http://127.0.0.1:1");
    using K = CatalogueGenerator::Kind;
    const std::pair<const char*, const std::string*> lists[] = {
        {"saved-movie-categories", &gen.categoriesJson(K::vod)},     {"saved-movies", &gen.streamsJson(K::vod)},
        {"saved-series-categories", &gen.categoriesJson(K::series)}, {"saved-series", &gen.streamsJson(K::series)},
        {"saved-channel-categories", &gen.categoriesJson(K::live)},  {"saved-channels", &gen.streamsJson(K::live)},
    };
    qint64 catalogue = 0;
    for (const auto& [key, text] : lists)
        catalogue += qint64(text->size());
    std::printf("3. growth: ten daily refreshes of the catalogue (%.1f MB of list text) and a "
                "day's viewing\n",
                mb(catalogue));
    QFile::remove(dir + "/ilo-growth.ilobox");
    QStringList watched;
    QRandomGenerator rng(11);
    qint64 biggest = 0;
    for (int day = 1; day <= 10; ++day) {
        // The player starts once a day: the box is opened, refreshed, used.
        Box* box = BoxStore::openBoxIn(dir, "ilo-growth");
        for (const auto& [key, text] : lists)
            box->putUtf8(QString::fromLatin1(key), QByteArray::fromRawData(text->data(), qsizetype(text->size())));
        box->flush(); // the texts above are borrowed
        // A day's viewing: 40 plays, each updating the watched, resume and
        // favourite lists (about 120 writes).
        for (int play = 0; play < 40; ++play) {
            watched.prepend(QString::number(20000 + rng.bounded(150000)));
            if (watched.size() > 500) watched.removeLast();
            box->put(QStringLiteral("watched-movies"), watched.join(QLatin1Char(',')));
            box->put(QStringLiteral("continue-watch-movies"), watched.mid(0, 50).join(QStringLiteral("-0.50,")));
            if (play % 4 == 0) box->put(QStringLiteral("favorite-movies"), watched.mid(0, 30).join(QLatin1Char(',')));
            box->put(QStringLiteral("watched-channels"), watched.mid(0, 20).join(QLatin1Char(',')));
        }
        BoxStore::closeAll();
        biggest = qMax(biggest, QFile(dir + "/ilo-growth.ilobox").size());
    }
    QHash<QString, BoxCodec::StoredValue> values;
    QString error;
    qint64 fileSize = 0, live = 0;
    {
        auto file = BoxFile::open(dir, "ilo-growth.ilobox", &values, &error, BoxFile::Mode::readOnly);
        fileSize = file ? file->fileSize() : -1;
        live = file ? file->liveBytes() : -1;
    }
    values.clear();
    std::printf("  file after ten days %.1f MB (largest after any day %.1f MB); live frames %.1f "
                "MB: %.2f × live\n",
                mb(fileSize), mb(biggest), mb(live), double(fileSize) / live);
    const auto rss = runChild("--open", dir, "ilo-growth");
    if (rss.size() == 3)
        std::printf("  memory held after opening it: %.1f MB (peak of the process %.1f MB)\n",
                    (rss[1] - rss[0]) / 1024.0, rss[2] / 1024.0);

    // What a load from the cache now pays on its worker: the list read back
    // from the file (and checked) instead of kept in memory.
    Box* box = BoxStore::openBoxIn(dir, "ilo-growth");
    const QString path = dir + "/ilo-growth.ilobox";
    std::vector<double> reads, plain;
    qsizetype size = 0;
    for (int round = 0; round < 7; ++round) {
        QElapsedTimer t;
        t.start();
        size = box->getUtf8(QStringLiteral("saved-movies")).size();
        reads.push_back(t.nsecsElapsed() / 1e6);
        double cpu = 0;
        plain.push_back(plainRead(path, &cpu) * double(size) / double(fileSize));
    }
    std::printf("  reading the %.1f MB movie list back from the file (getUtf8, on a loader's worker):\n", mb(size));
    bench::report("getUtf8 of the movie list", bench::stats(reads));
    bench::report("plain read of as many bytes (QFile, scaled)", bench::stats(plain));
    BoxStore::closeAll();
}

void smallPuts(const QString& dir) {
    Box* box = BoxStore::openBoxIn(dir, "small");
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 10000; ++i)
        box->put(QStringLiteral("k%1").arg(i % 500), QString::number(i));
    const double callerMs = t.nsecsElapsed() / 1e6;
    box->flush();
    const double diskMs = t.nsecsElapsed() / 1e6;
    std::printf("4. 10000 small puts over 500 keys: %.1f ms for the caller, %.1f ms until on disk\n", callerMs, diskMs);
    BoxStore::closeAll();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == "--open") return childOpen(args[2], args[3]);
    if (args.size() == 4 && args[1] == "--dump") return childDump(args[2], args[3]);

    QTemporaryDir tmp;
    const QString dir = args.size() > 1 ? args[1] : tmp.path();
    BoxStore::init(dir);
    openVersusRead(dir);
    dumpNulls(dir);
    growth(dir);
    smallPuts(dir);
    std::printf("peak memory of the benchmark process: %ld MB\n", bench::peakRssMb());
    return 0;
}
