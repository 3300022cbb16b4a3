#pragma once
// The placeholder of a missing picture in the player (a channel logo, an
// episode's still): the logo, a margin of 15 % of the shorter side around
// it, on dark grey.

#include <QWidget>

class ContentDefaultImage : public QWidget {
    Q_OBJECT
public:
    explicit ContentDefaultImage(QWidget* parent = nullptr);
    // Paints the same picture into rect (for item delegates).
    static void paint(QPainter& p, const QRectF& rect);

protected:
    void paintEvent(QPaintEvent*) override;
};
