#include "ui/paint_mark.h"

#include "core/start_marks.h"

#include <QEvent>
#include <QTimer>

namespace {
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* w, const char* name, std::function<bool()> shown)
        : QObject(w), name_(name), shown_(std::move(shown)) {}

    bool eventFilter(QObject* o, QEvent* e) override {
        // The paint is about to run; the window is flushed when it returns
        // to the event loop, so the mark waits for that.
        if (e->type() == QEvent::Paint && !done_ && (!shown_ || shown_())) {
            done_ = true;
            const char* name = name_;
            QTimer::singleShot(0, [name] { StartMarks::mark(name); });
            o->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    const char* name_;
    std::function<bool()> shown_;
    bool done_ = false;
};
} // namespace

void PaintMark::watch(QWidget* w, const char* name, std::function<bool()> shown) {
    if (!w || !StartMarks::enabled()) return;
    w->installEventFilter(new PaintWatch(w, name, std::move(shown)));
}
