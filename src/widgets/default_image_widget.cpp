/*
 * Fills a rectangle with the chosen colour and draws the logo inside it; paintEvent passes the
 * stored colour and padding to the static paint.
 */
#include "widgets/default_image_widget.h"

#include "ui/fitted_picture.h"
#include "ui/ui_resources.h"

#include <QPainter>

DefaultImageWidget::DefaultImageWidget(const QColor& background, int padding, QWidget* parent)
    : QWidget(parent), background_(background), padding_(padding) {}

void DefaultImageWidget::paint(QPainter& p, const QRectF& rect, const QColor& background, int padding) {
    static const QPixmap logo(assetImage(QStringLiteral("logo1.png"))); // loaded once
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect, background);
    // The padding does not scale with the box: 10 in a 100 by 60 box leaves 80 by 40.
    drawFittedPicture(p, rect.adjusted(padding, padding, -padding, -padding), logo, true);
    p.restore();
}

void DefaultImageWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, rect(), background_, padding_);
}
