/*
 * Paints an icon pixmap, made once in the constructor, over a disc that fades with the base
 * class's highlight progress. The base's animator asks for a repaint on every step, so painting
 * only reads state. The base gets no action, so clicks are heard through clicked().
 */
#include "ui/icon_button.h"

#include "ui/app_colors.h"
#include "ui/material_icons.h"

#include <QPainter>

namespace {
constexpr int padding = 6;
}

IconButton::IconButton(const QString& iconName, int size, const QColor& color, QWidget* parent)
    : HoverButton({}, parent), iconName_(iconName), size_(size),
      pixmap_(MaterialIcons::pixmap(iconName, size, color, 2.0)) {
    // sizeHint() reads size_, already set by now: 24 gives 36 by 36.
    setFixedSize(sizeHint());
}

QSize IconButton::sizeHint() const { return {size_ + 2 * padding, size_ + 2 * padding}; }

void IconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal highlight = hoverProgress();
    if (highlight > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::white(0.14 * highlight));
        p.drawEllipse(QRectF(rect()));
        // Seen from a sofa too: an orange ring while it holds the focus.
        if (hasFocus()) {
            QColor ring = AppColors::orange;
            ring.setAlphaF(highlight);
            p.setPen(QPen(ring, 2));
            p.setBrush(Qt::NoBrush);
            // Half of the 2-wide pen falls outside its line, so an inset of 1 keeps the ring from
            // being clipped.
            p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
    }
    const QRectF target((width() - size_) / 2.0, (height() - size_) / 2.0, size_, size_);
    p.drawPixmap(target, pixmap_, QRectF(pixmap_.rect()));
}
