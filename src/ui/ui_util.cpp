#include "ui/ui_util.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

// Scrolls a list by dragging it with the left mouse button.
class DragScroller : public QObject {
public:
    explicit DragScroller(QAbstractScrollArea* area) : QObject(area), area_(area) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::LeftButton) {
                pressPos_ = last_ = me->position().toPoint();
                pressed_ = true;
                dragging_ = false;
            }
            return false;
        }
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (!pressed_ || !(me->buttons() & Qt::LeftButton)) return false;
            const QPoint pos = me->position().toPoint();
            if (!dragging_ && (pos - pressPos_).manhattanLength() < QApplication::startDragDistance()) return false;
            dragging_ = true;
            const QPoint d = pos - last_;
            last_ = pos;
            area_->horizontalScrollBar()->setValue(area_->horizontalScrollBar()->value() - d.x());
            area_->verticalScrollBar()->setValue(area_->verticalScrollBar()->value() - d.y());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const bool wasDragging = dragging_;
            pressed_ = dragging_ = false;
            return wasDragging; // a drag is not a click
        }
        default:
            return false;
        }
    }

private:
    QAbstractScrollArea* area_;
    QPoint pressPos_, last_;
    bool pressed_ = false;
    bool dragging_ = false;
};

} // namespace

namespace UiUtil {

bool isFullScreenHeight(int windowHeight) { return windowHeight > 720; }

bool isFullScreen(const QWidget* context) {
    return context && isFullScreenHeight(context->window()->height());
}

void setScrollBehavior(QAbstractScrollArea* area) {
    if (!area || area->property("iloDragScroll").toBool()) return;
    area->setProperty("iloDragScroll", true);
    if (auto* view = qobject_cast<QAbstractItemView*>(area)) {
        // Item-by-item scrolling would make a drag jump in whole rows.
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    }
    area->viewport()->installEventFilter(new DragScroller(area));
}

} // namespace UiUtil
