// bench_player_overlay: what one step of the buffering spinner costs the
// overlay over a full-screen video (offscreen, 1280 × 720): the control
// bar's bottom panel and the 80-pixel spinner over the video, the spinner
// repainted step after step as its timer does. Each step is timed from the
// repaint asked to the overlay's new picture (the widgets' paint, the
// capture, the parts to blend), in thread CPU time, against a full capture
// of the same widgets (what every step cost when each was captured whole).
//
//   build/bench/bench_player_overlay [--steps N]

#include "bench_util.h"
#include "ui/loading_widget.h"
#include "video/video_overlay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPalette>
#include <QWidget>
#include <cstdio>

namespace {
QWidget* box(QWidget* parent, const QRect& geometry, const QColor& color) {
    auto* w = new QWidget(parent);
    w->setGeometry(geometry);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
    w->setAutoFillBackground(true);
    return w;
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int steps = 300;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--steps")) steps = qMax(10, args[i + 1].toInt());

    QWidget window;
    window.resize(1280, 720);
    auto* host = new QWidget(&window); // where the video window lies
    host->setGeometry(window.rect());
    auto* layer = new QWidget(&window); // the control bar, transparent but for its parts
    layer->setGeometry(window.rect());
    box(layer, QRect(0, 520, 1280, 200), QColor(0, 0, 0, 138)); // the bottom panel
    auto* spinner = new LoadingWidget(80, layer);
    spinner->setGeometry(600, 320, 80, 80);
    auto* overlay = new VideoOverlay(host);
    int changed = 0;
    QObject::connect(overlay, &VideoOverlay::changed, [&changed] { ++changed; });
    window.show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    std::vector<double> partial, full;
    for (int s = 0; s < steps; ++s) {
        // The spinner's own timer runs too; each step waits for the picture
        // its repaint makes.
        const int seen = changed;
        const double t0 = bench::threadCpuMs();
        spinner->update();
        QElapsedTimer wait;
        wait.start();
        while (changed == seen && wait.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        partial.push_back(bench::threadCpuMs() - t0);

        if (s % 10 == 0) {
            const double f0 = bench::threadCpuMs();
            VideoOverlay whole(host);
            whole.capture();
            full.push_back(bench::threadCpuMs() - f0);
        }
    }
    const bench::Stats p = bench::stats(partial), f = bench::stats(full);
    std::printf("bench_player_overlay: %d spinner steps over a 1280 x 720 video with the bottom panel shown\n",
                steps);
    std::printf("  one spinner step (repaint + capture + parts)   median %6.3f ms CPU   range %6.3f – %6.3f\n",
                p.median, p.min, p.max);
    std::printf("  a full capture of the same widgets             median %6.3f ms CPU   range %6.3f "
                "– %6.3f\n",
                f.median, f.min, f.max);
    std::printf("  a step costs %.2f of a full capture; at 30 steps a second, %.1f %% of a core\n",
                p.median / f.median, p.median * 30 / 10);
    return 0;
}
