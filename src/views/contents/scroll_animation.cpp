/*
 * Glides a scroll bar to a value over a set time. Each animation is a child of its bar, which is
 * how a later call finds and stops it and why it never outlives the bar.
 */
#include "views/contents/scroll_animation.h"

#include <QPropertyAnimation>
#include <QScrollBar>

QPropertyAnimation* animateScrollTo(QScrollBar* bar, int value, int durationMs, QEasingCurve::Type curve) {
    if (!bar) return nullptr;
    // A new move replaces one still running on the same bar.
    for (auto* running : bar->findChildren<QPropertyAnimation*>(QString(), Qt::FindDirectChildrenOnly))
        running->stop();
    auto* anim = new QPropertyAnimation(bar, "value", bar);
    anim->setDuration(durationMs);
    anim->setStartValue(bar->value());
    anim->setEndValue(value);
    anim->setEasingCurve(curve);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
    return anim;
}
