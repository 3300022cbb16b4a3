// bench_search: the content screen's filter + sort over 150 000 titles for
// one keystroke. Budget: one frame (16 ms).

#include "bench_util.h"
#include "records/content_filter.h"

#include <random>

int main() {
    constexpr int kItems = 150000, kRuns = 21;
    std::mt19937 rng(7);
    const char* words[] = {"the", "star", "night", "river", "golden", "lost", "city",  "return", "dark", "love",
                           "war", "king", "Café",  "Żółw",  "東京",   "Ночь", "ocean", "storm",  "wild", "silent"};
    ContentList items;
    items.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
        QString title;
        const int n = 2 + int(rng() % 3);
        for (int w = 0; w < n; ++w) {
            if (w) title += QLatin1Char(' ');
            QString word = QString::fromUtf8(words[rng() % std::size(words)]);
            if (rng() % 3 == 0) word[0] = word[0].toUpper();
            title += word;
        }
        items.append(std::make_shared<ContentModel>(
            QString::number(i), QString::number(rng() % 40), title, QString(), QString::number((rng() % 100) / 10.0),
            QString(), QString::number(1600000000 + rng() % 100000000), QString(), QString(), false, false, 0.0));
    }
    std::printf("bench_search: %d titles, %d runs per case\n", kItems, kRuns);
    // Once per published catalogue (the screen builds it when the list changes).
    auto t0 = std::chrono::steady_clock::now();
    ContentIndex index(items);
    const double indexMs = bench::msSince(t0);
    t0 = std::chrono::steady_clock::now();
    index.prepareOrders();
    std::printf("  once per catalogue: index %.1f ms, the three sort orders %.1f ms\n", indexMs, bench::msSince(t0));
    struct Case {
        const char* what;
        const char* category;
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
    bool ok = true;
    for (const Case& c : cases) {
        std::vector<double> ms;
        qsizetype shown = 0;
        for (int r = 0; r < kRuns; ++r) {
            const auto t0 = std::chrono::steady_clock::now();
            const ContentList out =
                index.filterAndSort(QString::fromLatin1(c.category), QString::fromUtf8(c.search), c.sort);
            ms.push_back(bench::msSince(t0));
            shown = out.size();
        }
        const bench::Stats s = bench::stats(ms);
        std::printf("  %-44s median %6.2f ms   range %6.2f – %6.2f ms   (%lld shown, peak %ld MB) %s\n", c.what,
                    s.median, s.min, s.max, (long long)shown, bench::peakRssMb(), s.median < 16 ? "OK" : "MISSED");
        ok = ok && s.median < 16;
    }
    std::printf("  budget < 16 ms per keystroke: %s\n", ok ? "met" : "missed");
    return 0;
}
