#pragma once
// Painter paths shared by several widgets.

#include <QPainterPath>
#include <QRectF>

// A rectangle whose two right corners are rounded (panels and bars that grow
// out of the window's left edge).
inline QPainterPath rightRoundedRect(const QRectF& r, qreal radius) {
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - radius, r.top());
    path.arcTo(QRectF(r.right() - 2 * radius, r.top(), 2 * radius, 2 * radius), 90, -90);
    path.lineTo(r.right(), r.bottom() - radius);
    path.arcTo(QRectF(r.right() - 2 * radius, r.bottom() - 2 * radius, 2 * radius, 2 * radius), 0, -90);
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    return path;
}
