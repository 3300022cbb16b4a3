// bench_search: the content screen's filter + sort over 150 000 titles for
// one keystroke. Budget: one frame (16 ms).

#include "bench_titles.h"
#include "bench_util.h"
#include "records/content_index.h"

#include <ctime>
#include <fstream>

// Builds one ContentIndex and puts it through three loops: the fixed cases, a word typed and
// deleted, and the copy as a list of records. A missed budget shows in the printed verdict alone;
// the exit code stays 0.
int main() {
    constexpr int kItems = 150000, kRuns = 21;
    const ContentList items = bench::movieList(kItems);
    std::printf("bench_search: %d titles, %d runs per case\n", kItems, kRuns);
    // Once per published catalogue (the screen builds it when the list changes).
    auto t0 = std::chrono::steady_clock::now();
    ContentIndex index(items);
    const double indexMs = bench::msSince(t0);
    // The clock restarts so that the orders' time leaves out the index build. Preparing them here,
    // ahead of the cases, keeps that work out of the keystroke figures.
    t0 = std::chrono::steady_clock::now();
    index.prepareOrders();
    std::printf("  once per catalogue: index %.1f ms, the three sort orders %.1f ms\n", indexMs, bench::msSince(t0));
    struct Case {
        const char* what;
        const char* category;
        // Read as UTF-8, while the category is read as Latin-1.
        const char* search;
        ContentSort sort;
    };
    const Case cases[] = {
        {"all, \"s\" (first keystroke), default order", "all", "s", ContentSort::Default},
        {"all, \"st\", default order", "all", "st", ContentSort::Default},
        {"all, \"star\", A - Z", "all", "star", ContentSort::AToZ},
        {"all, \"star\", rating", "all", "star", ContentSort::Rating},
        {"all, no search, added", "all", "", ContentSort::Added},
        {"all, no search, A - Z (worst case)", "all", "", ContentSort::AToZ},
        {"one category, \"o\", Z - A", "7", "o", ContentSort::ZToA},
    };
    // Counts the CPU of the whole process, so it can exceed the wall time when several threads
    // work and falls below it when the process has to wait.
    auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    };
    // The first field is the one-minute average; -1 remains when the file cannot be opened.
    auto loadAverage = [] {
        std::ifstream f("/proc/loadavg");
        double one = -1;
        f >> one;
        return one;
    };
    // The screen's path: rows into the list, as the grid's model takes them.
    bool ok = true;
    // The verdict rests on the wall-time median, strictly below 16 ms, and ok is sticky: one
    // missed case keeps it false to the end. The caller passes cpu as a mean per call, so it need
    // not match the median beside it.
    auto report = [&](const char* what, const std::vector<double>& ms, double cpu, size_t shown) {
        const bench::Stats s = bench::stats(ms);
        std::printf("  %-44s median %6.2f ms   range %6.2f – %6.2f ms   cpu %6.2f ms   (%zu shown, peak %ld MB) %s\n",
                    what, s.median, s.min, s.max, cpu, shown, bench::peakRssMb(), s.median < 16 ? "OK" : "MISSED");
        ok = ok && s.median < 16;
    };
    const double cpuStart = cpuMs();
    std::printf("  load average at start %.2f\n", loadAverage());
    for (const Case& c : cases) {
        std::vector<double> ms;
        size_t shown = 0;
        double cpu = 0;
        for (int r = 0; r < kRuns; ++r) {
            // A different text first, so that no run reuses the previous result.
            index.filterAndSortRows(QStringLiteral("all"), QStringLiteral("zz"), ContentSort::Default);
            const double cpu0 = cpuMs();
            const auto t0 = std::chrono::steady_clock::now();
            const std::vector<int> rows =
                index.filterAndSortRows(QString::fromLatin1(c.category), QString::fromUtf8(c.search), c.sort);
            ms.push_back(bench::msSince(t0));
            cpu += cpuMs() - cpu0;
            shown = rows.size();
        }
        report(c.what, ms, cpu / kRuns, shown);
    }
    // Typing and deleting a word, keystroke by keystroke, in the A - Z order.
    const char* typed[] = {"n", "ni", "nig", "nigh", "night", "nigh", "nig", "ni", "n", "", "ż", "żó", "東", "東京"};
    std::vector<double> ms;
    size_t shown = 0;
    const double cpu0 = cpuMs();
    // 14 texts in 21 rounds give 294 samples under one median, so a single slow keystroke shows up
    // in the range alone. No other text is put in between here: each call follows the one before
    // it, as in real typing. The count reported belongs to the last text.
    for (int r = 0; r < kRuns; ++r)
        for (const char* t : typed) {
            const auto t0 = std::chrono::steady_clock::now();
            shown = index.filterAndSortRows(QStringLiteral("all"), QString::fromUtf8(t), ContentSort::AToZ).size();
            ms.push_back(bench::msSince(t0));
        }
    report("typing \"night\", deleting it, then non-ASCII", ms, (cpuMs() - cpu0) / double(ms.size()), shown);
    // The list copy some callers take (shared pointers, not rows).
    {
        std::vector<double> ms;
        qsizetype n = 0;
        // Printed for comparison; it does not pass through report(), so it cannot change the
        // verdict.
        for (int r = 0; r < kRuns; ++r) {
            const auto t0 = std::chrono::steady_clock::now();
            n = index.filterAndSort(QStringLiteral("all"), QStringLiteral("st"), ContentSort::AToZ).size();
            ms.push_back(bench::msSince(t0));
        }
        const bench::Stats s = bench::stats(ms);
        std::printf("  as a list of records, \"st\", A - Z: median %.2f ms (%lld shown; not the screen's path)\n",
                    s.median, (long long)n);
    }
    std::printf("  cpu of every call above (warm-ups included) %.0f ms, load average at end %.2f\n", cpuMs() - cpuStart,
                loadAverage());
    std::printf("  budget < 16 ms per keystroke: %s\n", ok ? "OK" : "MISSED");
    return 0;
}
