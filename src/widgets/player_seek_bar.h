#pragma once
// The seek bar of the control bar: the position within the duration, and a
// seek to where the user clicks or lets go after dragging. Redrawn on the
// indicator's once-a-second beat and while dragged, not at the engine's
// position rate. A stream without a duration (live) cannot be sought here.

#include "player/player_theme.h"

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

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    double fractionAt(double x) const;
    QRectF trackRect() const;

    QPointer<PlayerEngine> engine_;
    PlayerTheme theme_;
    bool dragging_ = false;
    double dragFraction_ = 0;
};
