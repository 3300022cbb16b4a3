#include "widgets/default_image_widget.h"

#include "ui/app_colors.h"
#include "ui/ui_resources.h"

#include <QPainter>

namespace {
const QPixmap& picture(const char* name) {
    // Two pictures, loaded once each.
    static QPixmap logo1(assetImage(QStringLiteral("logo1.png")));
    static QPixmap logo(assetImage(QStringLiteral("logo.png")));
    return qstrcmp(name, "logo1.png") == 0 ? logo1 : logo;
}

void drawFitted(QPainter& p, const QRectF& area, const QPixmap& pm, bool fitWidth) {
    if (pm.isNull() || area.isEmpty()) return;
    QSizeF s = pm.size();
    s.scale(area.size(), Qt::KeepAspectRatio);
    if (fitWidth && s.width() < area.width() && pm.width() > 0) {
        // "Fit the width", unless that would overflow the height.
        const QSizeF byWidth(area.width(), area.width() * pm.height() / pm.width());
        if (byWidth.height() <= area.height()) s = byWidth;
    }
    const QRectF target(area.center() - QPointF(s.width() / 2, s.height() / 2), s);
    p.drawPixmap(target, pm, QRectF(pm.rect()));
}
} // namespace

DefaultImageWidget::DefaultImageWidget(const QColor& background, int padding, QWidget* parent)
    : QWidget(parent), background_(background), padding_(padding) {}

void DefaultImageWidget::paint(QPainter& p, const QRectF& rect, const QColor& background, int padding) {
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect, background);
    drawFitted(p, rect.adjusted(padding, padding, -padding, -padding), picture("logo1.png"), true);
    p.restore();
}

void DefaultImageWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, rect(), background_, padding_);
}

ContentDefaultImage::ContentDefaultImage(QWidget* parent) : QWidget(parent) {}

void ContentDefaultImage::paint(QPainter& p, const QRectF& rect) {
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect, AppColors::placeholderGrey);
    const qreal m = qMin(rect.width(), rect.height()) * 0.15;
    drawFitted(p, rect.adjusted(m, m, -m, -m), picture("logo.png"), false);
    p.restore();
}

void ContentDefaultImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, rect());
}
