#include "widgets/check_item.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/material_icons.h"

#include <QPainter>

namespace {
constexpr int hMargin = 5, vMargin = 3, hPadding = 20;
const QColor restFill = AppColors::white(0.10);
const QColor hoverFill = AppColors::white(0.24);
} // namespace

CheckItem::CheckItem(Options o, QWidget* parent)
    : HoverButton(std::move(o.action), parent), color_(o.color.isValid() ? o.color : QColor(Qt::white)) {
    setText(o.title);
    setCheckable(true);
    setChecked(o.checked);
    setFixedHeight(50 + 2 * vMargin);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QColor CheckItem::currentFill() const { return mix(restFill, hoverFill, hoverProgress()); }
QColor CheckItem::targetFill() const { return hovered() ? hoverFill : restFill; }

void CheckItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(hMargin + 0.5, vMargin + 0.5, -hMargin - 0.5, -vMargin - 0.5);
    p.setPen(isChecked() ? QPen(AppColors::amber, 1) : hasFocus() ? QPen(AppColors::white(0.35), 1) : Qt::NoPen);
    p.setBrush(currentFill());
    p.drawRoundedRect(box, 4, 4);

    const QRectF inner = box.adjusted(hPadding, 0, -hPadding, 0);
    const QRectF icon(inner.right() - 24, inner.center().y() - 12, 24, 24);
    MaterialIcons::paint(p, icon, isChecked() ? QStringLiteral("check_box") : QStringLiteral("check_box_outline_blank"),
                         isChecked() ? AppColors::blueAccent : QColor(Qt::white), 24);
    const QRectF textRect(inner.left(), inner.top(), icon.left() - 20 - inner.left(), inner.height());
    const QFont font = AppFonts::bodyLarge();
    p.setFont(font);
    p.setPen(color_);
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font).elidedText(text(), Qt::ElideRight, int(textRect.width())));
}
