/*
 * Runs a callback once, from the event loop, after a widget is first shown. A watcher owned by the
 * widget filters its events, queues the call and then deletes itself.
 */
#include "widgets/after_layout_mixin.h"

#include "ui/ui_scope.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {
class FirstLayoutWatcher : public QObject {
public:
    FirstLayoutWatcher(QWidget* w, std::function<void(UiContext*)> fn) : QObject(w), widget_(w), fn_(std::move(fn)) {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == widget_ && e->type() == QEvent::Show && !scheduled_) {
            scheduled_ = true;
            widget_->removeEventFilter(this);
            // Queued behind the layout requests that showing the widget posted.
            QTimer::singleShot(0, this, [this] {
                QPointer<QWidget> w = widget_;
                // Moved to a local because the callback may delete the widget, and this watcher
                // with it.
                auto fn = std::move(fn_);
                deleteLater();
                if (w && fn) fn(uiContextOf(w));
            });
        }
        return false;
    }

private:
    QWidget* widget_;
    std::function<void(UiContext*)> fn_;
    bool scheduled_ = false;
};
} // namespace

AfterLayoutMixin::AfterLayoutMixin(QWidget* self) {
    // The virtual call is deferred until the derived object is complete; the mixin must still
    // exist when it runs.
    install(self, [this](UiContext* ctx) { afterFirstLayout(ctx); });
}

void AfterLayoutMixin::install(QWidget* w, std::function<void(UiContext*)> fn) {
    if (w) new FirstLayoutWatcher(w, std::move(fn));
}
