#pragma once
// Animates a value (a colour, a size) towards a target over 200 ms and
// repaints the owner on every step: the hover looks of buttons and items.

#include <QVariantAnimation>
#include <QWidget>

class HoverAnimator : public QObject {
public:
    static constexpr int durationMs = 200;

    HoverAnimator(QWidget* owner, QVariant initial) : QObject(owner), owner_(owner), value_(initial), target_(initial) {
        anim_.setDuration(durationMs);
        anim_.setEasingCurve(QEasingCurve::OutCubic);
        QObject::connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            value_ = v;
            owner_->update();
        });
    }

    void animateTo(const QVariant& target) {
        if (target == target_) return;
        target_ = target;
        anim_.stop();
        anim_.setStartValue(value_);
        anim_.setEndValue(target);
        anim_.start();
    }
    // Jumps without animating (construction, tests of final looks).
    void jumpTo(const QVariant& target) {
        anim_.stop();
        value_ = target_ = target;
        owner_->update();
    }

    QVariant value() const { return value_; }
    QVariant target() const { return target_; }

private:
    QWidget* owner_;
    QVariantAnimation anim_;
    QVariant value_;
    QVariant target_;
};
