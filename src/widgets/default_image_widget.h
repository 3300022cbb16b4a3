#pragma once
// Placeholder pictures: the logo in place of a missing channel logo, and the
// logo on dark grey for the player's channel information.

#include <QColor>
#include <QPixmap>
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

class ContentDefaultImage : public QWidget {
    Q_OBJECT
public:
    explicit ContentDefaultImage(QWidget* parent = nullptr);
    static void paint(QPainter& p, const QRectF& rect);

protected:
    void paintEvent(QPaintEvent*) override;
};
