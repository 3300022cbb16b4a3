/*
 * Replaces the look of scroll bars and passes other controls on to Fusion. subControlRect() holds
 * the geometry: drawComplexControl() paints the thumb where it says, and Qt asks it too when it
 * works out which part the mouse is over, so the painted and the clickable thumb stay the same.
 */
#include "ui/app_style.h"

#include "ui/app_colors.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>

AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_ScrollBarExtent: return scrollBarWidth;
    case PM_ScrollBarSliderMin: return minThumbLength;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QRect AppStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sc,
                               const QWidget* widget) const {
    // The cast gives null for a missing option or one of another type; those go to the base style
    // as well.
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) return QProxyStyle::subControlRect(control, option, sc, widget);

    // The groove is the whole bar; the thumb's length follows the visible
    // share of the content, never shorter than minThumbLength.
    const QRect r = bar->rect;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const int length = horizontal ? r.width() : r.height();
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    // Computed in 64 bits, since both the range and the product can exceed an int. A bar 400 long
    // with range 0 to 1200 and page step 400 gets 400 * 400 / 1600 = 100.
    int thumb = range > 0 ? int(qint64(length) * bar->pageStep / (range + bar->pageStep)) : length;
    // The inner qMin keeps the lower bound from passing the upper one: in a bar shorter than
    // minThumbLength the thumb fills the bar.
    thumb = qBound(qMin(minThumbLength, length), thumb, length);
    // The thumb travels over length - thumb, so at the maximum it ends exactly at the bar's end.
    // In the example above, position 600 gives a start of 150, with page areas of 150 on either
    // side.
    const int start =
        sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - thumb, bar->upsideDown);
    auto along = [&](int from, int size) {
        return horizontal ? QRect(r.left() + from, r.top(), size, r.height())
                          : QRect(r.left(), r.top() + from, r.width(), size);
    };
    switch (sc) {
    case SC_ScrollBarGroove: return r;
    case SC_ScrollBarSlider: return along(start, thumb);
    case SC_ScrollBarSubPage: return along(0, start);
    case SC_ScrollBarAddPage: return along(start + thumb, length - start - thumb);
    default: // no arrow buttons
        return {};
    }
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                  const QWidget* widget) const {
    if (control != CC_ScrollBar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // A transparent groove and a rounded translucent white thumb.
    const QRectF thumb = subControlRect(control, option, SC_ScrollBarSlider, widget);
    if (thumb.isEmpty()) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(AppColors::scrollThumb);
    // Half the shorter side makes the ends semicircles: radius 4 on a bar 8 wide.
    const qreal radius = qMin(thumb.width(), thumb.height()) / 2.0;
    painter->drawRoundedRect(thumb, radius, radius);
    painter->restore();
}

int AppStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const {
    // A click beside the thumb pages, as before; no context menu on the bar.
    if (hint == SH_ScrollBar_ContextMenu) return false;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
