/*
 * Paints a home menu item from one progress value, so fill, glow, icon and title size move
 * together as the hover comes and goes. The setters store a state and ask for a repaint; the size
 * mode also fixes the height. The target getters answer from the hover state alone, giving the end
 * values the painting moves towards.
 */
#include "views/home/home_icon_btn.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/shapes.h"
#include "ui/ui_resources.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal radius = 14;
const QColor restFill = AppColors::black(0.35);
} // namespace

HomeIconBtn::HomeIconBtn(Options o, QWidget* parent)
    : HoverButton(std::move(o.action), parent), icon_(assetImage(o.icon)), selected_(o.selected) {
    setText(o.title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setLarge(false);
}

void HomeIconBtn::setTitle(const QString& title) {
    setText(title);
    update();
}

void HomeIconBtn::setSelected(bool selected) {
    selected_ = selected;
    update();
}

void HomeIconBtn::setLarge(bool large) {
    large_ = large;
    // The glow is painted inside the widget, so its margin is added above and below: 58 + 2 * 8 =
    // 74, or 80 when large.
    setFixedHeight((large ? 64 : 58) + 2 * glowMargin);
    update();
}

// These sizes are repeated in paintEvent; change both together.
int HomeIconBtn::targetIconHeight() const { return (large_ ? 40 : 35) + (hovered() ? 5 : 0); }
int HomeIconBtn::targetTitleSize() const { return (large_ ? 23 : 20) + (hovered() ? 2 : 0); }
QColor HomeIconBtn::targetFill() const { return hovered() ? AppColors::orange : restFill; }
QColor HomeIconBtn::currentFill() const { return mix(restFill, AppColors::orange, hoverProgress()); }

void HomeIconBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal t = hoverProgress();
    // No margin on the left: the bar starts flush with the widget's edge.
    const QRectF bar = QRectF(rect()).adjusted(0, glowMargin, -glowMargin, -glowMargin);

    if (t > 0) {
        // A faint white glow around the item, widening as the hover settles in.
        for (int i = glowMargin; i >= 1; --i) {
            p.setPen(Qt::NoPen);
            // The layers overlap, so the glow is brightest next to the bar.
            p.setBrush(AppColors::white(0.035 * t * (glowMargin - i + 1) / glowMargin));
            p.drawPath(rightRoundedRect(bar.adjusted(0, -i, i, i), radius + i));
        }
    }
    p.fillPath(rightRoundedRect(bar, radius), currentFill());
    if (selected_) {
        // Half a pixel inwards keeps the 1 wide line inside the bar.
        p.setPen(QPen(AppColors::orange, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(rightRoundedRect(bar.adjusted(0.5, 0.5, -0.5, -0.5), radius));
    }

    const qreal baseIcon = large_ ? 40 : 35;
    const qreal iconH = baseIcon + 5 * t;
    const qreal left = bar.left() + 34;
    if (!icon_.isNull()) {
        const qreal iconW = iconH * icon_.width() / icon_.height();
        // Centred in a slot of the fully grown size, so the title stays put while the icon grows.
        p.drawPixmap(QRectF(left + (baseIcon + 5 - iconW) / 2, bar.center().y() - iconH / 2, iconW, iconH), icon_,
                     QRectF(icon_.rect()));
    }
    const qreal textLeft = left + baseIcon + 5 + 20;
    // Rounded to whole sizes: 20, 21, 22 during a hover.
    const QFont f = AppFonts::withSize(AppFonts::titleMedium(), qRound((large_ ? 23 : 20) + 2 * t));
    p.setFont(f);
    p.setPen(Qt::white);
    const QRectF textRect(textLeft, bar.top(), bar.right() - textLeft - 12, bar.height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               QFontMetrics(f).elidedText(text(), Qt::ElideRight, int(textRect.width())));
}
