#pragma once
// A borderless button that shows one Material icon on a faint round
// highlight while hovered or focused.

#include "ui/hover_button.h"

#include <QColor>
#include <QPixmap>

class IconButton : public HoverButton {
    Q_OBJECT
public:
    IconButton(const QString& iconName, int size, const QColor& color, QWidget* parent = nullptr);
    QString iconName() const { return iconName_; }

protected:
    void paintEvent(QPaintEvent*) override;
    QSize sizeHint() const override;

private:
    QString iconName_;
    int size_;
    QPixmap pixmap_;
};
