#include "ui/filled_box.h"

#include "ui/shapes.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// The top corners rounded, the bottom ones square (a title bar over a rounded box).
QPainterPath topRoundedRect(const QRectF& r, qreal radius) {
    QPainterPath path;
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + radius);
    path.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
    path.lineTo(r.right() - radius, r.top());
    path.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
    path.lineTo(r.bottomRight());
    path.closeSubpath();
    return path;
}
} // namespace

void FilledBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool border = o_.borderColor.alpha() > 0 && o_.borderWidth > 0;
    if (o_.radius <= 0 && !border) {
        p.fillRect(rect(), o_.color);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    // A border is drawn on its middle line, so the box shrinks by half of it.
    const qreal inset = border ? o_.borderWidth / 2 : 0;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (o_.corners == Corners::all) {
        p.setPen(border ? QPen(o_.borderColor, o_.borderWidth) : QPen(Qt::NoPen));
        p.setBrush(o_.color);
        p.drawRoundedRect(r, o_.radius, o_.radius);
        return;
    }
    const QPainterPath path =
        o_.corners == Corners::top ? topRoundedRect(r, o_.radius) : rightRoundedRect(r, o_.radius);
    p.fillPath(path, o_.color);
    if (border) p.strokePath(path, QPen(o_.borderColor, o_.borderWidth));
}
