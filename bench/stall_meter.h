#pragma once
// The longest gap between ticks of a 5 ms timer on the UI thread: how long
// the window could not paint while something ran.
//
//     bench::StallMeter stall;
//     stall.start(); ...work, with the event loop running...; stall.stop()

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

namespace bench {

struct StallMeter {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0, worst = 0;
    StallMeter() {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            worst = std::max(worst, now - last);
            last = now;
        });
    }
    void start() {
        clock.start();
        last = 0;
        worst = 0;
        timer.start();
    }
    // The longest gap, the time since the last tick included.
    qint64 stop() {
        timer.stop();
        return std::max(worst, clock.elapsed() - last);
    }
};

} // namespace bench
