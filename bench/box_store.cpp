// Box store benchmark: opening a 100 MB box (text values of 1–5 MB, like
// cached catalogues) against a plain sequential read of the same file, and
// 10 000 small puts.
//
//   bench_box_store [DIR]     (default: a temporary directory)

#include "storage/box.h"
#include "storage/box_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double plainRead(const QString& path) {
    QElapsedTimer t;
    t.start();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QByteArray all = f.readAll();
    volatile char sink = all.isEmpty() ? 0 : all.at(all.size() / 2);
    (void)sink;
    return t.nsecsElapsed() / 1e6;
}

double openBox(const QString& dir, const QString& name, int* keys) {
    QElapsedTimer t;
    t.start();
    Box* box = BoxStore::openBoxIn(dir, name);
    const double ms = t.nsecsElapsed() / 1e6;
    *keys = box ? box->length() : -1;
    BoxStore::closeAll();
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    BoxStore::init(dir);

    // Build the box: ~100 MB of JSON-like text values of 1–5 MB.
    {
        Box* box = BoxStore::openBoxIn(dir, "bench");
        box->clear();
        QRandomGenerator rng(7);
        qint64 total = 0;
        int i = 0;
        const QString chunk = QStringLiteral("{\"stream_id\":\"123456\",\"name\":\"Some Movie Title (2019)\"},");
        while (total < 100LL * 1024 * 1024) {
            const int size = 1024 * 1024 * (1 + int(rng.bounded(5)));
            QString value;
            value.reserve(size);
            while (value.size() < size) value += chunk;
            box->put(QStringLiteral("saved-movies-%1").arg(i++), value);
            total += value.size();
        }
        BoxStore::closeAll();
    }
    const QString path = dir + "/bench.ilobox";
    std::printf("box file: %.1f MB\n", QFile(path).size() / 1048576.0);

    std::vector<double> reads, opens;
    int keys = 0;
    for (int round = 0; round < 7; ++round) {
        reads.push_back(plainRead(path));
        opens.push_back(openBox(dir, "bench", &keys));
    }
    const double r = median(reads), o = median(opens);
    std::printf("plain read: median %.1f ms (%.1f–%.1f)\n", r, *std::min_element(reads.begin(), reads.end()),
                *std::max_element(reads.begin(), reads.end()));
    std::printf("open box (%d keys): median %.1f ms (%.1f–%.1f)\n", keys, o,
                *std::min_element(opens.begin(), opens.end()), *std::max_element(opens.begin(), opens.end()));
    std::printf("ratio open / plain read: %.2f (budget 2.0)\n", o / r);

    // 10 000 small puts: the caller's time, then until they are on disk.
    Box* box = BoxStore::openBoxIn(dir, "bench");
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 10000; ++i) box->put(QStringLiteral("k%1").arg(i % 500), QString::number(i));
    const double callerMs = t.nsecsElapsed() / 1e6;
    box->flush();
    const double diskMs = t.nsecsElapsed() / 1e6;
    std::printf("10000 puts: %.1f ms for the caller, %.1f ms until on disk\n", callerMs, diskMs);
    BoxStore::closeAll();
    return 0;
}
