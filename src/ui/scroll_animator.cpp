/*
 * Drives a scroll bar with one reused QVariantAnimation. animate() ends the previous run, clamps
 * the target, then jumps or starts; each tick writes through a QPointer, so a bar deleted midway
 * is skipped.
 */
#include "ui/scroll_animator.h"

#include <QScrollBar>
#include <QVariantAnimation>

ScrollAnimator::ScrollAnimator(QObject* parent) : QObject(parent), anim_(new QVariantAnimation(this)) {
    connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        if (bar_) bar_->setValue(v.toInt());
    });
    connect(anim_, &QVariantAnimation::finished, this, &ScrollAnimator::finished);
}

void ScrollAnimator::animate(QScrollBar* bar, int target, int ms, const QEasingCurve& curve) {
    anim_->stop();
    bar_ = bar;
    if (!bar) return;
    target_ = qBound(bar->minimum(), target, bar->maximum());
    // In a range of 0 to 100, target 140 becomes 100. A bar already there emits finished() before
    // animate() returns.
    if (ms <= 0 || target_ == bar->value()) {
        bar->setValue(target_);
        Q_EMIT finished();
        return;
    }
    anim_->setStartValue(bar->value());
    anim_->setEndValue(target_);
    anim_->setDuration(ms);
    anim_->setEasingCurve(curve);
    anim_->start();
}

void ScrollAnimator::stop() { anim_->stop(); }

bool ScrollAnimator::isRunning() const { return anim_->state() == QAbstractAnimation::Running; }

int ScrollAnimator::target() const { return isRunning() || !bar_ ? target_ : bar_->value(); }
