#pragma once
// The seek bar of the control bar: the position within the duration, and a
// seek to where the user clicks, drags (at most one seek per dragSeekMs) and
// lets go. Redrawn on the indicator's once-a-second beat and while dragged,
// not at the engine's position rate. A stream without a duration (live) cannot be sought here.

#include "player/player_theme.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

class PlayerEngine;

class PlayerSeekBar : public QWidget {
    Q_OBJECT
public:
    explicit PlayerSeekBar(PlayerEngine* engine, QWidget* parent = nullptr);

    // The part played (0…1) as drawn now: the drag point while dragging.
    double shownFraction() const;
    bool isDragging() const { return dragging_; }
    // The shortest time between two seeks while the thumb is dragged.
    static constexpr int dragSeekMs = 150;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    double fractionAt(double x) const;
    QRectF trackRect() const;
    void seekToDragPoint();

    QPointer<PlayerEngine> engine_;
    PlayerTheme theme_;
    bool dragging_ = false;
    double dragFraction_ = 0;
    QElapsedTimer seekClock_;  // since the last seek of this drag
    bool dragSeekDue_ = false; // a seek waits for the interval to pass
};
