/*
 * Lets the left button drag a scroll area's content. The filter sits on the viewport and follows
 * press, move and release: until the pointer has gone far enough the events pass through, so
 * clicks still work. After that the view's own press is ended, and the moves and the final release
 * are kept from it.
 */
#include "ui/drag_scroller.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

DragScroller* DragScroller::install(QAbstractScrollArea* area) {
    if (!area) return nullptr;
    // The scroller is a direct child of its area, so a repeated call finds it and installs no
    // second filter.
    if (auto* existing = area->findChild<DragScroller*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
    if (auto* view = qobject_cast<QAbstractItemView*>(area)) {
        // Item-by-item scrolling would make a drag jump in whole rows.
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    }
    auto* scroller = new DragScroller(area);
    area->viewport()->installEventFilter(scroller);
    return scroller;
}

DragScroller::DragScroller(QAbstractScrollArea* area) : QObject(area), area_(area) {}

void DragScroller::cancelPress(QObject* viewport) {
    // An item view remembers the pressed row until the release; a release
    // outside every row ends the press without a click or a selection.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-1, -1), QPointF(-1, -1), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // The release sent here passes through eventFilter() too. Without the flag it would count as
    // the end of the drag: swallowed before the view sees it, with pressed_ cleared.
    sendingRelease_ = true;
    QApplication::sendEvent(viewport, &release);
    sendingRelease_ = false;
}

bool DragScroller::eventFilter(QObject* watched, QEvent* e) {
    if (sendingRelease_) return false;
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
        if (!dragging_) {
            // The distance is |dx| + |dy|: with a threshold of 10, a move of (6, 3) is still a
            // click and (6, 4) starts a drag. last_ stays at the press until then, so the first
            // step scrolls the whole way moved so far.
            if ((pos - pressPos_).manhattanLength() < QApplication::startDragDistance()) return false;
            dragging_ = true;
            cancelPress(watched);
            Q_EMIT dragStarted();
        }
        const QPoint d = pos - last_;
        last_ = pos;
        QScrollBar* h = area_->horizontalScrollBar();
        QScrollBar* v = area_->verticalScrollBar();
        // Subtracting makes the content follow the pointer: 15 pixels down lowers the vertical
        // value by 15. setValue() clamps at both ends.
        h->setValue(h->value() - d.x());
        v->setValue(v->value() - d.y());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) return false;
        const bool wasDragging = dragging_;
        pressed_ = dragging_ = false;
        return wasDragging; // a drag is not a click
    }
    default: return false;
    }
}
