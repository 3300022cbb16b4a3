/*
 * Paints the whole widget in one colour; a radius of zero or less skips rounding and antialiasing.
 */
#include "widgets/filled_box.h"

#include <QPainter>

void FilledBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (radius_ <= 0) {
        p.fillRect(rect(), color_);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    p.drawRoundedRect(rect(), radius_, radius_);
}
