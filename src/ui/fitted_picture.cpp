/*
 * Works out the largest size that keeps the picture's proportions inside the area, then paints the
 * whole pixmap there.
 */
#include "ui/fitted_picture.h"

#include <QPainter>

void drawFittedPicture(QPainter& p, const QRectF& area, const QPixmap& pm, bool fitWidth) {
    if (pm.isNull() || area.isEmpty()) return;
    QSizeF s = pm.size();
    // A 400x200 picture in a 100x100 area becomes 100x50, which leaves 25 free above and below.
    s.scale(area.size(), Qt::KeepAspectRatio);
    if (fitWidth && s.width() < area.width() && pm.width() > 0) {
        // "Fit the width", unless that would overflow the height.
        const QSizeF byWidth(area.width(), area.width() * pm.height() / pm.width());
        if (byWidth.height() <= area.height()) s = byWidth;
    }
    const QRectF target(area.center() - QPointF(s.width() / 2, s.height() / 2), s);
    p.drawPixmap(target, pm, QRectF(pm.rect()));
}
