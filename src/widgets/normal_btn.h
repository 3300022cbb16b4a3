#pragma once
// The general button: a rounded box in a colour (orange while hovered) with an
// optional leading element, the centred title and an optional trailing element.
//
//     new NormalBtn({.title = getText("ok", "OK"), .width = 120, .height = 40,
//                    .radius = 8, .color = AppColors::dialogGrey,
//                    .action = [this] { save(); }});

#include "ui/hover_button.h"

#include <QColor>
#include <QFont>
#include <functional>
#include <optional>

class QLabel;

class NormalBtn : public HoverButton {
    Q_OBJECT
public:
    struct Options {
        QString title;
        int width = 0;
        int height = 0;
        qreal radius = 0;
        QColor color = Qt::transparent;
        QWidget* leading = nullptr;  // owned by the button from now on
        QWidget* trailing = nullptr; // ditto
        QColor borderColor = Qt::transparent;
        std::optional<QFont> textStyle; // the body medium style when none
        std::function<void()> action;
    };

    explicit NormalBtn(Options options, QWidget* parent = nullptr);

    QColor color() const { return color_; }
    // The fill being painted now, and the one it is animating towards.
    QColor currentFill() const;
    QColor targetFill() const;
    QLabel* titleLabel() const { return title_; }
    void setTitle(const QString& title);
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    qreal radius_;
    QColor color_;
    QColor borderColor_;
    QLabel* title_;
};
