#pragma once
// Small helpers shared by the benchmarks: timing, medians, peak memory and
// the Node peers (bench/peers.mjs).

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

inline double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// CPU time of the calling thread (ms): steadier than wall time on a shared machine.
inline double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Stats {
    double median = 0, min = 0, max = 0;
};
inline Stats stats(std::vector<double> v) {
    Stats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    s.min = v.front();
    s.max = v.back();
    return s;
}
inline Stats stats(const QJsonArray& a) {
    std::vector<double> v;
    for (const auto& x : a)
        v.push_back(x.toDouble());
    return stats(v);
}
// Peak resident memory of this process so far (MB).
inline long peakRssMb() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
    return -1;
}

// Resets the peak above (Linux: VmHWM restarts from the current size), so
// that one step's own peak can be read as peakRssMb() - rssMb() before it.
inline void resetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }
// The resident memory now, in MB with its fraction (-1 when unreadable).
inline double rssMbExact() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}
inline long rssMb() { return long(rssMbExact()); }

// One timed figure with the memory it took: peakMb is the peak RSS of the
// measured work (the process's peak since the last resetPeakRss() when not
// given).
inline void report(const char* what, const Stats& s, long peakMb = -1) {
    if (peakMb < 0) peakMb = peakRssMb();
    std::printf("  %-44s median %9.1f ms   range %9.1f – %9.1f ms   peak %4ld MB\n", what, s.median, s.min, s.max,
                peakMb);
}

// This folder (peers.mjs, node_modules). __FILE__ may be relative to the build
// folder, so the build passes the folder in.
inline QString benchDir() {
#ifdef ILO_BENCH_DIR
    return QStringLiteral(ILO_BENCH_DIR);
#else
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath();
#endif
}

// Runs peers.mjs; an empty object when Node or the npm peers are missing.
inline QJsonObject runPeers(const QString& mode, const QString& file, int runs) {
    QProcess p;
    p.setWorkingDirectory(benchDir());
    p.start(QStringLiteral("node"), {QStringLiteral("peers.mjs"), mode, file, QString::number(runs)});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "node peers failed: %s\n", p.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace bench
