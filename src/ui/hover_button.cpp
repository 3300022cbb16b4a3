#include "ui/hover_button.h"

#include "ui/hover_animator.h"

#include <QKeyEvent>
#include <QKeySequence>

HoverButton::HoverButton(std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), action_(std::move(action)), hover_(new HoverAnimator(this, 0.0)) {
    // Reached by the keyboard, but a click does not leave the focus here:
    // Enter would press the button again (un-favourite what was just added,
    // reopen the dialog just closed). The click's focus goes to the screen.
    setFocusPolicy(Qt::TabFocus);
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

void HoverButton::enterEvent(QEnterEvent* e) {
    setHovered(true);
    QAbstractButton::enterEvent(e);
}

void HoverButton::leaveEvent(QEvent* e) {
    setHovered(false);
    QAbstractButton::leaveEvent(e);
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
