// bench_content_screen: the movies screen with 150 000 movies, driven as a
// user does. Measures opening it (the longest UI-thread stall until the grid
// shows), search keystrokes through the catalogue state (from the keystroke
// to the painted grid) and a sort change. Budget: one frame (16 ms) each.

#include "views/contents/content_screen.h"
#include "bench_titles.h"
#include "bench_util.h"
#include "screen_bench.h"
#include "stall_meter.h"
#include "ui/ui_resources.h"
#include "ui/virtual_grid_view.h"
#include "views/contents/content_grid_model.h"
#include "views/latest/latest_screen.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initUiResources();
    QTemporaryDir data;
    if (!bench::openStorage(data, QStringLiteral("p1"))) return 2;
    constexpr int kMovies = 150000, kRuns = 3;

    ContentState s;
    s.status = ContentProcessStatus::LOADED;
    for (const char* id : {"continue-watching", "favorites", "all"})
        s.movieCategories << std::make_shared<CategoryModel>(QString::fromLatin1(id), QString::fromLatin1(id));
    for (int c = 0; c < 40; ++c)
        s.movieCategories << std::make_shared<CategoryModel>(QString::number(c), QStringLiteral("Category %1").arg(c));
    s.movies = bench::movieList(kMovies);
    s.seriesCategories = s.movieCategories;
    s.series = bench::movieList(100);
    bench::PublishingContentBloc content;
    content.publish(s);
    AppBlocs blocs;
    blocs.content = &content;
    std::printf("bench_content_screen: %d movies in 40 categories\n", kMovies);

    // Connected before the screen's own handler, so it runs first.
    std::chrono::steady_clock::time_point searched;
    QObject::connect(&content, &BlocBase::stateChanged, [&] {
        if (content.state().status == ContentProcessStatus::SEARCHED) searched = std::chrono::steady_clock::now();
    });

    // As in the player: the home screen's latest items lie under the screen.
    LatestScreen home(ContentDeps::fromRegistry(blocs), [] { return nullptr; });
    home.resize(1280, 720);

    // The series screen (100 series) opened and closed first, so fonts and
    // pictures are as warm as in a player that has shown its home screen.
    {
        ContentScreen warm(ContentDeps::fromRegistry(blocs), ContentsType::series);
        warm.resize(1280, 720);
        warm.show();
        app.processEvents();
        warm.gridView()->viewport()->repaint();
    }

    // Opening: the screen's widgets are made and shown with the spinner,
    // then the list is indexed; the longest stall is from the spinner on.
    auto t0 = std::chrono::steady_clock::now();
    ContentScreen screen(ContentDeps::fromRegistry(blocs), ContentsType::movie);
    screen.resize(1280, 720);
    screen.show();
    app.processEvents();
    const double buildMs = bench::msSince(t0);
    bench::StallMeter stall;
    stall.start();
    while (screen.isLoading())
        app.processEvents(QEventLoop::WaitForMoreEvents);
    screen.gridView()->viewport()->repaint();
    const double openMs = bench::msSince(t0);
    const qint64 openStall = stall.stop();
    bool ok = openStall <= 16;
    std::printf("  open: widgets made and shown %.1f ms, the grid shows at %.1f ms; longest UI-thread stall after "
                "the widgets %lld ms  %s\n",
                buildMs, openMs, (long long)openStall, openStall <= 16 ? "ok" : "OVER");

    // The catalogue state machine waits 10 ms between a keystroke and the
    // searched state: the work is from that state to the painted grid.
    std::vector<double> ms, work;
    const auto keystroke = [&](const QString& text) {
        const auto t = std::chrono::steady_clock::now();
        content.searchTitle(text);
        while (content.state().searchTitle != text || content.state().status != ContentProcessStatus::SEARCHED)
            app.processEvents(QEventLoop::WaitForMoreEvents);
        screen.gridView()->viewport()->repaint();
        ms.push_back(bench::msSince(t));
        work.push_back(bench::msSince(searched));
    };
    const char* typed[] = {"n", "ni", "nig", "nigh", "night", "night s", "night st", "night sta", "", "t", "th"};
    for (int r = 0; r < kRuns; ++r)
        for (const char* text : typed)
            keystroke(QString::fromUtf8(text));
    const bench::Stats keys = bench::stats(ms), keyWork = bench::stats(work);
    ok = ok && keyWork.median <= 16;
    std::printf(
        "  search keystroke to painted grid: from the searched state median %.2f ms, worst %.2f ms; wall median "
        "%.2f ms, worst %.2f ms, the state machine's 10 ms wait included (%zu keystrokes)  %s\n",
        keyWork.median, keyWork.max, keys.median, keys.max, ms.size(), keyWork.median <= 16 ? "ok" : "OVER");

    ms.clear();
    for (int r = 0; r < kRuns * 4; ++r) {
        const auto t = std::chrono::steady_clock::now();
        screen.applySort(1 + r % 4);
        screen.gridView()->viewport()->repaint();
        ms.push_back(bench::msSince(t));
    }
    const bench::Stats sorts = bench::stats(ms);
    ok = ok && sorts.median <= 16;
    std::printf("  sort change to painted grid (\"th\" typed): median %.2f ms, worst %.2f ms  %s\n", sorts.median,
                sorts.max, sorts.median <= 16 ? "ok" : "OVER");
    std::printf("  %d of %d titles shown; peak memory %ld MB\n", screen.gridModel()->rowCount(), kMovies,
                bench::peakRssMb());
    return ok ? 0 : 1;
}
