#pragma once
// The placeholder of a missing channel logo: the logo fitted to the width
// inside a padding, on a background colour.

#include <QColor>
#include <QWidget>

class DefaultImageWidget : public QWidget {
    Q_OBJECT
public:
    DefaultImageWidget(const QColor& background, int padding, QWidget* parent = nullptr);
    // Paints the same picture into rect (for item delegates).
    static void paint(QPainter& p, const QRectF& rect, const QColor& background, int padding);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor background_;
    int padding_;
};
