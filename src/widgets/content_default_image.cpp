/*
 * Fills a rectangle with grey and fits the logo inside it; paintEvent hands the widget's own
 * rectangle to the static paint.
 */
#include "widgets/content_default_image.h"

#include "ui/app_colors.h"
#include "ui/fitted_picture.h"
#include "ui/ui_resources.h"

#include <QPainter>

ContentDefaultImage::ContentDefaultImage(QWidget* parent) : QWidget(parent) {}

void ContentDefaultImage::paint(QPainter& p, const QRectF& rect) {
    static const QPixmap logo(assetImage(QStringLiteral("logo.png"))); // loaded once
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect, AppColors::placeholderGrey);
    // A 200 by 100 box gets a margin of 15 on every edge, leaving 170 by 70.
    const qreal m = qMin(rect.width(), rect.height()) * 0.15;
    drawFittedPicture(p, rect.adjusted(m, m, -m, -m), logo);
    p.restore();
}

void ContentDefaultImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, rect());
}
