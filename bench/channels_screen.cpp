// bench_channels_screen: the live TV screen with 20 000 channels in one
// category. Measures a redraw (a published state), choosing a channel, and
// scrolling the channel column page by page with the rows painted, and
// counts the logos asked for (only rows on screen may ask). Budget: one
// frame (16 ms) for each step.

#include "views/channels/channels_screen.h"
#include "bench_util.h"
#include "screen_bench.h"
#include "ui/ui_resources.h"
#include "ui/virtual_list_view.h"
#include "views/channels/channel_list_model.h"

#include <QApplication>
#include <QEventLoop>
#include <QScrollBar>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so this must be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initUiResources();
    QTemporaryDir data;
    // Exit code 2 means the bench could not run at all; 1, at the end, means a step missed its
    // budget.
    if (!bench::openStorage(data)) return 2;
    constexpr int kChannels = 20000, kRuns = 21;
    ContentState s;
    s.status = ContentProcessStatus::LOADED;
    s.channelCategories = {std::make_shared<CategoryModel>(QStringLiteral("recent"), QStringLiteral("Recent")),
                           std::make_shared<CategoryModel>(QStringLiteral("favorites"), QStringLiteral("Favorites")),
                           std::make_shared<CategoryModel>(QStringLiteral("1"), QStringLiteral("Everything"))};
    // The ids count from 0, and i % 50 == 0 sets the flag on 400 of the 20 000 channels.
    for (int i = 0; i < kChannels; ++i)
        s.channels.append(std::make_shared<ChannelModel>(QString::number(i), QStringLiteral("Channel %1 HD").arg(i),
                                                         QStringLiteral("http://127.0.0.1:9/logo/%1.png").arg(i),
                                                         QString(), QStringLiteral("ts"), QStringLiteral("1"),
                                                         QString(), i % 50 == 0, false));
    // Declared before the screen, which reaches it through a plain pointer, so it is destroyed
    // after the screen.
    bench::PublishingContentBloc content;
    content.publish(s);
    AppBlocs blocs;
    blocs.content = &content;
    ChannelsScreen::Options o;
    o.deps.blocs = blocs; // no repositories: nothing is opened or stored
    // Answers at once with an empty guide, so no step's time includes fetching one. It captures
    // nothing, so the coroutine has no captures to outlive.
    o.guide = [](QString) -> QCoro::Task<ProgramsAnswer> { co_return ProgramsAnswer{}; };
    auto t0 = std::chrono::steady_clock::now();
    ChannelsScreen screen(std::move(o));
    screen.resize(1280, 720);
    screen.show();
    app.processEvents();
    // Taken before the wait below, while the second figure printed includes that wait. The wait
    // gives up 10 s after t0 and the steps run regardless.
    const double shown = bench::msSince(t0);
    // The titles are indexed on a worker meanwhile (the loading page shows).
    while (screen.channelModel()->rowCount() == 0 && bench::msSince(t0) < 10000)
        app.processEvents(QEventLoop::WaitForMoreEvents, 5);
    std::printf("bench_channels_screen: %d channels in one category, %d runs per step\n", kChannels, kRuns);
    std::printf("  first build and show: %.1f ms; the list indexed on a worker and shown at %.1f ms\n", shown,
                bench::msSince(t0));

    bool ok = true;
    // Takes its own copy of the times, so the caller's vector stays filled until cleared. Only the
    // median decides; one slow run shows as the max but does not fail the step, and one missed
    // step keeps ok false.
    const auto report = [&](const char* what, std::vector<double> ms) {
        const bench::Stats st = bench::stats(std::move(ms));
        const bool within = st.median <= 16.0;
        ok = ok && within;
        std::printf("  %-44s median %6.2f ms  max %6.2f ms  peak %ld MB  %s\n", what, st.median, st.max,
                    bench::peakRssMb(), within ? "OK" : "MISSED");
    };

    std::vector<double> ms;
    for (int r = 0; r < kRuns; ++r) {
        ContentState next = content.state();
        // Alternates WATCH (run 0) and WATCHED (run 1), so each published state differs from the
        // one of the run before.
        next.status = r % 2 ? ContentProcessStatus::WATCHED : ContentProcessStatus::WATCH;
        t0 = std::chrono::steady_clock::now();
        content.publish(next);
        // repaint() paints before it returns, so the painting falls inside the measured time;
        // update() would only queue it.
        screen.channelView()->viewport()->repaint();
        ms.push_back(bench::msSince(t0));
    }
    report("redraw on a new state (flags changed)", ms);

    ms.clear();
    for (int r = 0; r < kRuns; ++r) {
        t0 = std::chrono::steady_clock::now();
        // The argument goes 1000, 1500, up to 11 000 at run 20: different each run and below
        // kChannels.
        screen.selectChannel(1000 + r * 500);
        app.processEvents();
        screen.channelView()->viewport()->repaint();
        ms.push_back(bench::msSince(t0));
    }
    report("choose a channel (state, preview, guide)", ms);

    ms.clear();
    QScrollBar* bar = screen.channelView()->verticalScrollBar();
    int most = 0;
    for (int r = 0; r < kRuns * 5; ++r) {
        t0 = std::chrono::steady_clock::now();
        // setValue() clamps to the bar's range, so a step past the end would paint the same page
        // again.
        bar->setValue(bar->value() + bar->pageStep());
        screen.channelView()->viewport()->repaint();
        ms.push_back(bench::msSince(t0));
        // Read after the time is taken, so the count is not in the measurement.
        most = qMax(most, screen.channelModel()->waitingRows());
    }
    report("scroll one page and paint", ms);
    // Printed for comparison only; it does not change the exit code. A 720 px viewport would give
    // 720 / 56 = 12, plus 2, so 14 rows.
    std::printf("  rows waiting for a logo at most: %d (rows on screen: %d)\n", most,
                screen.channelView()->viewport()->height() / 56 + 2);
    return ok ? 0 : 1;
}
