// bench_start's floor: a Qt program that links Qt Widgets alone, shows one
// empty 1280 × 720 window, prints the moment of its first paint (flushed) as
// bench_start reads the player's marks, and ends.

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace {
class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::black);
        if (marked_) return;
        marked_ = true;
        QTimer::singleShot(0, this, [] {
            timespec ts{};
            clock_gettime(CLOCK_MONOTONIC, &ts);
            std::fprintf(stderr, "ilo-mark window %lld\n",
                         static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000);
            std::fflush(stderr);
            QCoreApplication::quit();
        });
    }

private:
    bool marked_ = false;
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow w;
    w.resize(1280, 720);
    w.show();
    return app.exec();
}
