#include "ui/after_layout_mixin.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {
class FirstLayoutWatcher : public QObject {
public:
    FirstLayoutWatcher(QWidget* w, std::function<void()> fn) : QObject(w), widget_(w), fn_(std::move(fn)) {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == widget_ && e->type() == QEvent::Show && !scheduled_) {
            scheduled_ = true;
            widget_->removeEventFilter(this);
            // Queued behind the layout requests that showing the widget
            // posted. The watcher is the widget's child: a widget gone in the
            // meantime takes the step with it.
            QTimer::singleShot(0, this, [this] {
                auto fn = std::move(fn_);
                deleteLater();
                if (fn) fn();
            });
        }
        return false;
    }

private:
    QWidget* widget_;
    std::function<void()> fn_;
    bool scheduled_ = false;
};
} // namespace

AfterLayoutMixin::AfterLayoutMixin(QWidget* self) {
    install(self, [this] { afterFirstLayout(); });
}

void AfterLayoutMixin::install(QWidget* w, std::function<void()> fn) {
    if (w) new FirstLayoutWatcher(w, std::move(fn));
}
