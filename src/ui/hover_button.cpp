#include "ui/hover_button.h"

#include "ui/focus_nav.h"
#include "ui/hover_animator.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>

HoverButton::HoverButton(std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), action_(std::move(action)), hover_(new HoverAnimator(this, 0.0)) {
    // The pointer and a click give the focus too: the highlight is where
    // the pointer was, and Enter presses what is highlighted.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    FocusNav::watch();
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_) action_();
    });
}

void HoverButton::setText(const QString& text) {
    QAbstractButton::setText(text);
    // Our buttons take no mnemonics: drop the one setText grabbed.
    setShortcut(QKeySequence());
}

qreal HoverButton::hoverProgress() const { return hover_->value().toDouble(); }

void HoverButton::setHovered(bool h) {
    if (h == hovered_) return;
    hovered_ = h;
    hoverChanged(h);
    hover_->animateTo(h ? 1.0 : 0.0);
}

bool HoverButton::event(QEvent* e) {
    if (e->type() == FocusNav::highlightEvent()) {
        if (followsFocus()) setHovered(FocusNav::isHolder(this));
        return true;
    }
    return QAbstractButton::event(e);
}

void HoverButton::enterEvent(QEnterEvent* e) {
    // A button under a still pointer when a screen appears must not take the
    // highlight from the screen's start: only a real move gives the focus.
    if (!followsFocus()) setHovered(true);
    QAbstractButton::enterEvent(e);
}

void HoverButton::leaveEvent(QEvent* e) {
    if (!followsFocus()) setHovered(false);
    QAbstractButton::leaveEvent(e);
}

void HoverButton::mouseMoveEvent(QMouseEvent* e) {
    if (followsFocus() && FocusNav::pointerMoved(e) && isEnabled() && !hasFocus())
        FocusNav::give(this, Qt::MouseFocusReason);
    QAbstractButton::mouseMoveEvent(e);
}

void HoverButton::keyPressEvent(QKeyEvent* e) {
    // QAbstractButton presses on Space only; Return and Enter press too. A
    // held key repeats nothing.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (!e->isAutoRepeat()) click();
        e->accept();
        return;
    }
    // Arrows belong to the screen or the dialog around the button, which
    // move the focus their own way. (QAbstractButton would walk the whole
    // window, and in a button group it would click the next choice.)
    if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down || e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) {
        e->ignore();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

QColor HoverButton::mix(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}
