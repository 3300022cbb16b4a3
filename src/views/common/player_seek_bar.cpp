/*
 * Paints the played part of a stream and turns mouse drags into seeks. Press, move and release
 * store the pointer as a fraction of the track in dragFraction_, which painting prefers over the
 * engine's position while dragging_ is set. seekToDragPoint converts that fraction to a position,
 * and seekClock_ with dragSeekDue_ spaces out the seeks made during a drag.
 */
#include "views/common/player_seek_bar.h"

#include "player/player_engine.h"
#include "repositories/util_repository.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

PlayerSeekBar::PlayerSeekBar(PlayerEngine* engine, QWidget* parent)
    : QWidget(parent), engine_(engine), theme_(UtilRepository::setPlayerTheme()) {
    setObjectName(QStringLiteral("seekBar"));
    setFixedHeight(20);
    setCursor(Qt::PointingHandCursor);
    // Reached by the control bar's arrows; a click leaves no focus here.
    setFocusPolicy(Qt::NoFocus);
}

QRectF PlayerSeekBar::trackRect() const {
    // Room for the thumb at both ends.
    const double inset = theme_.seekBarThumbSize / 2.0;
    const double t = theme_.seekBarThickness;
    // With a thumb of 16, a thickness of 4 and a widget of 216 by 20, the track starts at (8, 8)
    // and is 200 wide. The width never goes below 0 in a very narrow widget.
    return {inset, (height() - t) / 2.0, std::max(0.0, width() - 2 * inset), t};
}

double PlayerSeekBar::fractionAt(double x) const {
    const QRectF track = trackRect();
    if (track.width() <= 0) return 0;
    return std::clamp((x - track.left()) / track.width(), 0.0, 1.0);
}

double PlayerSeekBar::shownFraction() const {
    // While dragging, the thumb stays under the pointer instead of jumping back to a position the
    // engine has yet to reach.
    if (dragging_) return dragFraction_;
    if (!engine_ || engine_->duration() <= 0) return 0;
    return std::clamp(double(engine_->position()) / double(engine_->duration()), 0.0, 1.0);
}

void PlayerSeekBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF track = trackRect();
    const double r = track.height() / 2;
    p.setBrush(theme_.seekBarRemaining);
    p.drawRoundedRect(track, r, r);
    const double f = shownFraction();
    QRectF played = track;
    played.setWidth(track.width() * f);
    p.setBrush(theme_.seekBarPlayed);
    p.drawRoundedRect(played, r, r);
    if (engine_ && engine_->duration() > 0) {
        const double s = theme_.seekBarThumbSize;
        const QPointF thumb(played.right(), track.center().y());
        if (hasFocus()) {
            // The keys are on the bar (Left/Right seek): a white ring round the thumb.
            p.setBrush(Qt::white);
            p.drawEllipse(thumb, s / 2 + 3, s / 2 + 3);
        }
        p.setBrush(theme_.seekBarThumb);
        p.drawEllipse(thumb, s / 2, s / 2);
    }
}

void PlayerSeekBar::seekToDragPoint() {
    if (engine_ && engine_->duration() > 0) engine_->seek(qint64(dragFraction_ * double(engine_->duration())));
    // Each seek restarts the interval and cancels a waiting one, which it has just made needless.
    seekClock_.start();
    dragSeekDue_ = false;
}

void PlayerSeekBar::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !engine_ || engine_->duration() <= 0) return;
    dragging_ = true;
    dragFraction_ = fractionAt(e->position().x());
    // A press only moves the thumb. The invalid clock lets the first move seek at once.
    seekClock_.invalidate();
    update();
}

void PlayerSeekBar::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_) return;
    dragFraction_ = fractionAt(e->position().x());
    update();
    // The picture follows the drag, at most one seek per interval: the
    // mouse moves far more often than a stream can seek.
    if (!seekClock_.isValid() || seekClock_.elapsed() >= dragSeekMs) {
        seekToDragPoint();
    } else if (!dragSeekDue_) {
        dragSeekDue_ = true;
        QPointer<PlayerSeekBar> self(this);
        // If 40 ms have passed, the timer waits the other 110. Moves made meanwhile only update
        // dragFraction_, so the seek goes to the latest point.
        QTimer::singleShot(dragSeekMs - int(seekClock_.elapsed()), this, [self] {
            if (self && self->dragging_ && self->dragSeekDue_) self->seekToDragPoint();
        });
    }
}

void PlayerSeekBar::mouseReleaseEvent(QMouseEvent* e) {
    if (!dragging_ || e->button() != Qt::LeftButton) return;
    // Cleared first, so a timer still waiting does nothing; the final seek below ignores the
    // interval.
    dragging_ = false;
    dragFraction_ = fractionAt(e->position().x());
    seekToDragPoint();
    update();
}
