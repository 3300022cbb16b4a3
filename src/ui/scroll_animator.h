#pragma once
// Animates a scroll bar to a value: "scroll to item" in lists and strips.
// A new target replaces the running animation; the user grabbing the list
// (drag, wheel, scroll bar) stops it through stop().

#include <QEasingCurve>
#include <QObject>
#include <QPointer>

class QScrollBar;
class QVariantAnimation;

class ScrollAnimator : public QObject {
    Q_OBJECT
public:
    explicit ScrollAnimator(QObject* parent = nullptr);

    // Moves bar from its value to target (clamped to its range) over ms
    // with the curve; ms <= 0 jumps at once.
    void animate(QScrollBar* bar, int target, int ms, const QEasingCurve& curve);
    void stop();
    bool isRunning() const;
    // Where the running animation ends (the bar's value when idle).
    int target() const;

Q_SIGNALS:
    void finished();

private:
    QVariantAnimation* anim_;
    QPointer<QScrollBar> bar_;
    int target_ = 0;
};
