// bench_channels_big_lists: the lists a provider can make as long as it
// likes. Opens the catch-up box over one channel's guide of 60 000
// programmes and the season choice of a series declaring 20 000 seasons,
// each built, shown and painted once, and scrolls each to its end. Reports
// the time to open (wall and UI-thread CPU) and the memory kept once the box
// or dialog is gone. Budget: opening within one frame (16 ms).

#include "bench_util.h"
#include "ui/ui_resources.h"
#include "ui/virtual_list_view.h"
#include "views/channels/catch_up_page.h"
#include "views/channels/program_list.h"
#include "views/contents/season_list_dialog.h"

#include <QApplication>
#include <QDateTime>
#include <QScrollBar>

namespace {
QString loadAverage() {
    std::ifstream f("/proc/loadavg");
    std::string a, b, c;
    f >> a >> b >> c;
    return QString::fromStdString(a + " " + b + " " + c);
}

template <typename Open> void measure(const char* what, Open open) {
    std::vector<double> wall, cpu;
    double kept = 0;
    for (int run = 0; run < 7; ++run) {
        QApplication::processEvents();
        const double before = bench::rssMbExact();
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = bench::threadCpuMs();
        QWidget* w = open();
        w->show();
        w->repaint();
        wall.push_back(bench::msSince(t0));
        cpu.push_back(bench::threadCpuMs() - c0);
        if (auto* list = w->findChild<VirtualListView*>()) {
            list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
            list->viewport()->repaint();
        }
        delete w;
        QApplication::processEvents();
        kept = bench::rssMbExact() - before;
    }
    const bench::Stats s = bench::stats(wall), c = bench::stats(cpu);
    std::printf("%-28s open: median %.1f ms (worst %.1f), UI thread CPU %.1f ms; memory kept after close %.1f MB\n",
                what, s.median, s.max, c.median, kept);
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initUiResources();
    constexpr int kPrograms = 60000, kSeasons = 20000;

    auto channel = std::make_shared<ChannelModel>(QStringLiteral("1"), QStringLiteral("Big Guide"), QString(),
                                                  QString(), QStringLiteral("ts"), QStringLiteral("1"), QString(),
                                                  false, false);
    ProgramList guide;
    const qint64 start = QDateTime::currentSecsSinceEpoch() - 30 * 24 * 3600;
    for (int i = 0; i < kPrograms; ++i) {
        const qint64 t = start + qint64(i) * 15 * 60;
        guide.append(std::make_shared<ProgramModel>(
            QString::number(i), QString::fromLatin1(QByteArray("Programme ").append(QByteArray::number(i)).toBase64()),
            QString::number(t), QString::number(t + 15 * 60), true));
    }
    channel->programs = guide;
    channel->currentProgram = guide[kPrograms / 2];
    QStringList seasons;
    for (int i = 1; i <= kSeasons; ++i)
        seasons << QStringLiteral("Season %1").arg(i);

    std::printf("bench_channels_big_lists (load %s)\n", qPrintable(loadAverage()));
    measure("catch-up, 60 000 programmes", [&] { return new CatchUpBox(channel, [](int) {}); });
    measure("seasons, 20 000", [&] { return new SeasonListDialog(seasons); });
    std::printf("peak RSS %ld MB\n", bench::peakRssMb());
    return 0;
}
