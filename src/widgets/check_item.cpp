#include "widgets/check_item.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/material_icons.h"

#include <QPainter>

namespace {
constexpr int hMargin = 5, vMargin = 3, hPadding = 20;

// Translucent white disappears on the white light dialog (the track
// pickers): there the row is a faint grey box with a grey outline and a dark
// empty check box instead.
struct Look {
    QColor rest, hover, outline, emptyBox;
};
const Look darkLook{AppColors::white(0.10), AppColors::white(0.24), Qt::transparent, Qt::white};
const Look lightLook{AppColors::black(0.04), AppColors::black(0.10), AppColors::black(0.26), AppColors::black(0.54)};

// The light dialog's body is the one white surface rows are placed on.
bool insideLightDialog(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (p->objectName() == QLatin1String("lightDialog")) return true;
    return false;
}

const Look& lookOf(const QWidget* w) { return insideLightDialog(w) ? lightLook : darkLook; }
} // namespace

CheckItem::CheckItem(Options o, QWidget* parent)
    : HoverButton(std::move(o.action), parent), color_(o.color.isValid() ? o.color : QColor(Qt::white)) {
    setText(o.title);
    setCheckable(true);
    setChecked(o.checked);
    // A row of a choice list keeps the focus when clicked, so that the arrows
    // move on from the row chosen (a plain button hands it to the screen).
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(50 + 2 * vMargin);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

bool CheckItem::onLight() const { return insideLightDialog(this); }

QColor CheckItem::currentFill() const {
    const Look& look = lookOf(this);
    return mix(look.rest, look.hover, hoverProgress());
}
QColor CheckItem::targetFill() const {
    const Look& look = lookOf(this);
    return hovered() ? look.hover : look.rest;
}

void CheckItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Look& look = lookOf(this);
    const QRectF box = QRectF(rect()).adjusted(hMargin + 0.5, vMargin + 0.5, -hMargin - 0.5, -vMargin - 0.5);
    const QColor focusLine = onLight() ? AppColors::black(0.54) : AppColors::white(0.35);
    const QColor outline = isChecked() ? AppColors::amber : hasFocus() ? focusLine : look.outline;
    p.setPen(outline.alpha() ? QPen(outline, 1) : QPen(Qt::NoPen));
    p.setBrush(currentFill());
    p.drawRoundedRect(box, 4, 4);

    const QRectF inner = box.adjusted(hPadding, 0, -hPadding, 0);
    const QRectF icon(inner.right() - 24, inner.center().y() - 12, 24, 24);
    MaterialIcons::paint(p, icon, isChecked() ? QStringLiteral("check_box") : QStringLiteral("check_box_outline_blank"),
                         isChecked() ? AppColors::blueAccent : look.emptyBox, 24);
    const QRectF textRect(inner.left(), inner.top(), icon.left() - 20 - inner.left(), inner.height());
    const QFont font = AppFonts::bodyLarge();
    p.setFont(font);
    p.setPen(color_);
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font).elidedText(text(), Qt::ElideRight, int(textRect.width())));
}
