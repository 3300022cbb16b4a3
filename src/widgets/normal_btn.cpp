#include "widgets/normal_btn.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

NormalBtn::NormalBtn(Options o, QWidget* parent)
    : HoverButton(std::move(o.action), parent), radius_(o.radius), color_(o.color), borderColor_(o.borderColor) {
    setFixedSize(o.width, o.height);
    setText(o.title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(0);
    row->addStretch(1);
    if (o.leading) row->addWidget(o.leading, 0, Qt::AlignVCenter);
    title_ = makeLabel(o.title, o.textStyle ? *o.textStyle : AppFonts::bodyMedium(), Qt::white, Qt::AlignCenter);
    title_->setObjectName(QStringLiteral("title"));
    row->addWidget(title_, 0, Qt::AlignVCenter);
    if (o.trailing) row->addWidget(o.trailing, 0, Qt::AlignVCenter);
    row->addStretch(1);
    // The button takes every press, whatever element is under the pointer.
    for (QWidget* w : {static_cast<QWidget*>(title_), o.leading, o.trailing})
        if (w) w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QColor NormalBtn::currentFill() const { return mix(color_, AppColors::orange, hoverProgress()); }
QColor NormalBtn::targetFill() const { return hovered() ? AppColors::orange : color_; }

void NormalBtn::setTitle(const QString& title) {
    setText(title);
    title_->setText(title);
}

void NormalBtn::setColor(const QColor& color) {
    color_ = color;
    update();
}

void NormalBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(borderColor_, 1));
    p.setBrush(currentFill());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    if (hasFocus()) {
        // The highlight also rings the button white: an orange fill alone is
        // hard to tell from a button chosen in orange (the latest screen's
        // kinds) from across a room.
        QColor ring = AppColors::white(0.9);
        ring.setAlphaF(0.9 * hoverProgress());
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius_, radius_);
    }
}
