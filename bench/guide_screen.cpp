// bench_guide_screen: the TV guide grid over 20 000 channels × 7 days of
// programmes (≈ 3.8 million, generated into a kept guide as the XMLTV reader
// keeps one), through the real screen offscreen at 1280 × 720: opening it
// (built, laid out and painted), a page of channels down and up, a page of
// time forward and back, and single key moves, each with the grid painted;
// and the memory the screen adds over the kept guide. Budget: one frame
// (16 ms) on the UI thread for each step; ≤ 10 MB added.

#include "views/guide/guide_screen.h"
#include "bench_util.h"
#include "screen_bench.h"
#include "ui/ui_resources.h"
#include "views/guide/guide_grid.h"

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>

namespace {
int kChannels = 20000;       // bench_guide_screen N: N channels
constexpr int kTexts = 5000; // distinct programme texts, shared (the grid reads only those on screen)

MatchedGuidePtr makeGuide(int64_t now, size_t* programmes) {
    auto guide = std::make_shared<KeptGuide>();
    std::vector<uint32_t> textAt(kTexts), textSize(kTexts);
    for (int i = 0; i < kTexts; ++i) {
        const std::string t = "Programme title number " + std::to_string(i) + '\0' +
                              "A description of the programme, a sentence or two long, as guides give them." + '\0' +
                              "Documentary" + '\0' + '\0';
        textAt[size_t(i)] = uint32_t(guide->pool.size());
        textSize[size_t(i)] = uint32_t(t.size());
        guide->pool.append(t);
    }
    const int64_t from =
        QDateTime(QDateTime::fromSecsSinceEpoch(now).date().addDays(-1), QTime(0, 0)).toSecsSinceEpoch();
    const int64_t to = from + 8 * 24 * 3600; // a day back for catch-up, a week ahead
    static const int lengths[] = {30, 45, 60, 75, 50, 35};
    guide->programmes.reserve(size_t(kChannels) * 240);
    guide->channels.reserve(kChannels);
    auto matched = std::make_shared<MatchedGuide>();
    matched->links.reserve(kChannels);
    for (int c = 0; c < kChannels; ++c) {
        KeptChannel kc;
        kc.id = QStringLiteral("ch%1.guide").arg(c);
        kc.names = {QStringLiteral("Channel %1 HD").arg(c)};
        kc.first = uint32_t(guide->programmes.size());
        int k = c % 6;
        for (int64_t t = from + (c % 4) * 600; t < to; ++k) {
            const int64_t stop = t + lengths[k % 6] * 60;
            const int text = (c * 7 + k) % kTexts;
            guide->programmes.push_back({t, stop, textAt[size_t(text)], textSize[size_t(text)]});
            t = stop;
        }
        kc.count = uint32_t(guide->programmes.size()) - kc.first;
        GuideLink link;
        link.kept = uint32_t(c);
        matched->links.insert(QString::number(c), link);
        guide->channels.push_back(std::move(kc));
    }
    *programmes = guide->programmes.size();
    matched->guide = guide;
    return matched;
}
// A coroutine of its own with its argument by value: a capturing coroutine
// lambda loses its captures to GCC 12.
QCoro::Task<MatchedGuidePtr> readyGuide(MatchedGuidePtr guide) { co_return guide; }
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1) kChannels = std::max(10, std::atoi(argv[1]));
    initUiResources();
    QTemporaryDir data;
    if (!bench::openStorage(data)) return 2;
    constexpr int kRuns = 21;
    const int64_t now = QDateTime::currentSecsSinceEpoch();

    ContentState s;
    s.status = ContentProcessStatus::LOADED;
    s.channelCategories = {std::make_shared<CategoryModel>(QStringLiteral("recent"), QStringLiteral("Recent")),
                           std::make_shared<CategoryModel>(QStringLiteral("favorites"), QStringLiteral("Favorites")),
                           std::make_shared<CategoryModel>(QStringLiteral("1"), QStringLiteral("Everything"))};
    for (int i = 0; i < kChannels; ++i)
        s.channels.append(std::make_shared<ChannelModel>(QString::number(i), QStringLiteral("Channel %1 HD").arg(i),
                                                         QStringLiteral("http://127.0.0.1:9/logo/%1.png").arg(i),
                                                         QString(), QStringLiteral("ts"), QStringLiteral("1"),
                                                         QString(), i % 50 == 0, false));
    size_t programmeCount = 0;
    const MatchedGuidePtr guide = makeGuide(now, &programmeCount);
    bench::PublishingContentBloc content;
    content.publish(s);
    std::printf("bench_guide_screen: %d channels, %zu programmes (kept guide %.0f MB), 1280 x 720, %d runs per step\n",
                kChannels, programmeCount, double(guide->guide->bytes()) / 1e6, kRuns);

    bool ok = true;
    const auto report = [&](const char* what, std::vector<double> wall, std::vector<double> cpu) {
        const bench::Stats w = bench::stats(std::move(wall));
        const bench::Stats c = bench::stats(std::move(cpu));
        const bool within = c.median <= 16.0;
        ok = ok && within;
        std::printf("  %-40s CPU median %6.2f ms max %6.2f | wall median %6.2f ms max %6.2f  %s\n", what, c.median,
                    c.max, w.median, w.max, within ? "OK" : "MISSED");
    };

    std::vector<int> rows(kChannels);
    for (int i = 0; i < kChannels; ++i)
        rows[size_t(i)] = i;
    AppBlocs blocs;
    blocs.content = &content;
    auto makeOptions = [&] {
        GuideScreen::Options o;
        o.deps.blocs = blocs; // no repositories: nothing is opened or stored
        o.category = s.channelCategories[2];
        o.channels = s.channels;
        o.rows = rows;
        o.focusedId = QStringLiteral("10000");
        o.guide = [guide] { return readyGuide(guide); };
        o.programmes = [](QString) -> QCoro::Task<ProgramsAnswer> { co_return ProgramsAnswer{}; };
        return o;
    };

    // Opening: a fresh screen each run, built, shown, laid out and painted.
    // The process's first screen loads what every screen shares (fonts,
    // glyphs, the background picture): counted apart.
    app.processEvents();
    const double atStart = bench::rssMbExact();
    std::vector<double> wall, cpu, built;
    for (int r = 0; r < 7; ++r) {
        GuideScreen::Options o = makeOptions();
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = bench::threadCpuMs();
        auto* screen = new GuideScreen(std::move(o));
        built.push_back(bench::threadCpuMs() - c0);
        screen->resize(1280, 720);
        screen->show();
        app.processEvents(); // lays out and paints
        cpu.push_back(bench::threadCpuMs() - c0);
        wall.push_back(bench::msSince(t0));
        delete screen;
        app.processEvents();
    }
    report("open (build, show, lay out, paint)", wall, cpu);
    std::printf("    of which built %.2f ms (CPU median)\n", bench::stats(built).median);

    // The screen that stays, and what it costs beyond the kept guide.
    app.processEvents();
    const double before = bench::rssMbExact();
    GuideScreen screen(makeOptions());
    screen.resize(1280, 720);
    screen.show();
    app.processEvents();
    screen.repaint();
    GuideGrid* grid = screen.grid();

    const auto step = [&](const char* what, const std::function<void(int)>& act) {
        wall.clear();
        cpu.clear();
        for (int r = 0; r < kRuns; ++r) {
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = bench::threadCpuMs();
            act(r);
            grid->repaint();
            cpu.push_back(bench::threadCpuMs() - c0);
            wall.push_back(bench::msSince(t0));
        }
        report(what, wall, cpu);
    };
    step("page of channels down (Page Down)", [&](int) { grid->handleKey(Qt::Key_PageDown); });
    step("page of channels up (Page Up)", [&](int) { grid->handleKey(Qt::Key_PageUp); });
    const auto page = [&] { return grid->viewEnd() - grid->viewStart(); };
    step("page of time forward", [&](int) { grid->scrollBy(page(), 0); });
    step("page of time back", [&](int) { grid->scrollBy(-page(), 0); });
    step("key move (Right / Left)", [&](int r) { grid->handleKey(r % 2 ? Qt::Key_Left : Qt::Key_Right); });
    step("key move (Down / Up)", [&](int r) { grid->handleKey(r % 2 ? Qt::Key_Up : Qt::Key_Down); });
    step("End then Home", [&](int r) { grid->handleKey(r % 2 ? Qt::Key_Home : Qt::Key_End); });
    // A page down by the wheel across the whole list, row links looked up as met.
    step("wheel: ten rows down", [&](int) { grid->scrollBy(0, 10 * grid->rowHeight()); });

    const double after = bench::rssMbExact();
    const double added = after - before;
    const bool memOk = added <= 10.0;
    ok = ok && memOk;
    std::printf("  memory the screen adds over the kept guide: %.1f MB (row links %.2f MB)  %s\n", added,
                double(grid->lines().bytes()) / 1e6, memOk ? "OK" : "MISSED");
    std::printf("    (the process's first screen with it, fonts and background picture included: %.1f MB)\n",
                after - atStart);
    return ok ? 0 : 1;
}
