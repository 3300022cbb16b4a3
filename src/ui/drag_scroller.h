#pragma once
// Scrolls a scroll area by dragging its viewport with the left mouse button.
// A press that moves less than the platform's drag distance stays a click;
// once it moves further it is a drag, and the release never counts as a click
// (item views never see it, so they emit no clicked()). Wheel and scroll bars
// keep working as before.

#include <QObject>
#include <QPoint>

class QAbstractScrollArea;

class DragScroller : public QObject {
    Q_OBJECT
public:
    // Installs itself on area's viewport; owned by the area. Installing twice
    // is harmless (the second call returns the first scroller).
    static DragScroller* install(QAbstractScrollArea* area);

    bool isDragging() const { return dragging_; }

Q_SIGNALS:
    // A drag crossed the threshold (for views that stop an animation then).
    void dragStarted();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    explicit DragScroller(QAbstractScrollArea* area);
    void cancelPress(QObject* viewport);

    QAbstractScrollArea* area_;
    QPoint pressPos_, last_;
    bool pressed_ = false;
    bool dragging_ = false;
    bool sendingRelease_ = false; // our own synthetic release passes through
};
