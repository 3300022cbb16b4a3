#pragma once
// The clickable base of every button and item: a QAbstractButton (clicked(),
// focus, Space) that also presses on Return and Enter, runs an optional
// action on every click, and animates a highlight progress from 0 to 1 over
// 200 ms that subclasses paint from.
//
// The highlight is the focus (see focus_nav.h): the button is highlighted
// while it holds the focus, and the pointer moving over it gives it the
// focus, so the keys go on from the button the pointer was on. A button set
// to Qt::NoFocus (the player's, which the keys drive otherwise) is
// highlighted while the pointer is over it, as before.

#include <QAbstractButton>
#include <functional>

class HoverAnimator;

class HoverButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit HoverButton(std::function<void()> action = {}, QWidget* parent = nullptr);

    // The caption, shown as given. It hides QAbstractButton::setText, which
    // would turn an "&" in a provider's name into a keyboard shortcut.
    void setText(const QString& text);

    // Whether it is highlighted (the focus, or the pointer over a button
    // that takes no focus).
    bool hovered() const { return hovered_; }
    // 0 at rest, 1 fully highlighted; animated between the two.
    qreal hoverProgress() const;

protected:
    // Called when the highlight comes or goes, before the animation starts.
    virtual void hoverChanged(bool) {}

    bool event(QEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    // a + (b - a) * t, channel by channel (alpha too).
    static QColor mix(const QColor& a, const QColor& b, qreal t);

private:
    void setHovered(bool h);
    bool followsFocus() const { return focusPolicy() != Qt::NoFocus; }

    std::function<void()> action_;
    HoverAnimator* hover_;
    bool hovered_ = false;
};
