#pragma once
// The clickable base of every button and item: a QAbstractButton (clicked(),
// focus, Space) that also presses on Return and Enter, runs an optional
// action on every click, and animates a hover progress from 0 to 1 over
// 200 ms that subclasses paint from.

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

    bool hovered() const { return hovered_; }
    // 0 at rest, 1 fully hovered; animated between the two.
    qreal hoverProgress() const;

protected:
    // Called when the pointer enters or leaves, before the animation starts.
    virtual void hoverChanged(bool) {}

    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    // a + (b - a) * t, channel by channel (alpha too).
    static QColor mix(const QColor& a, const QColor& b, qreal t);

private:
    void setHovered(bool h);

    std::function<void()> action_;
    HoverAnimator* hover_;
    bool hovered_ = false;
};
