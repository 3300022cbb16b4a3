#include "widgets/normal_btn.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "widgets/hover_animator.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

NormalBtn::NormalBtn(const QString& title, int width, int height, qreal radius, const QColor& color, QWidget* leading,
                     QWidget* trailing, const QColor& borderColor, std::optional<QFont> textStyle,
                     std::function<void()> action, QWidget* parent)
    : QWidget(parent), radius_(radius), color_(color), borderColor_(borderColor), action_(std::move(action)),
      fill_(new HoverAnimator(this, color)) {
    setFixedSize(width, height);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(0);
    row->addStretch(1);
    if (leading) row->addWidget(leading, 0, Qt::AlignVCenter);
    title_ = new QLabel(title);
    title_->setObjectName(QStringLiteral("title"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setFont(textStyle ? *textStyle : AppFonts::bodyMedium());
    title_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(title_, 0, Qt::AlignVCenter);
    if (trailing) row->addWidget(trailing, 0, Qt::AlignVCenter);
    row->addStretch(1);
    for (QWidget* w : {leading, trailing})
        if (w) w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QColor NormalBtn::currentFill() const { return fill_->value().value<QColor>(); }
QColor NormalBtn::targetFill() const { return fill_->target().value<QColor>(); }

void NormalBtn::setTitle(const QString& title) { title_->setText(title); }

void NormalBtn::setColor(const QColor& color) {
    color_ = color;
    if (!hovered_) fill_->animateTo(color);
}

void NormalBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(borderColor_, 1));
    p.setBrush(currentFill());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    if (hasFocus() && !hovered_) {
        // Keyboard users need to see where they are.
        p.setPen(QPen(AppColors::white(0.6), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), radius_, radius_);
    }
}

void NormalBtn::enterEvent(QEnterEvent*) { setHovered(true); }
void NormalBtn::leaveEvent(QEvent*) { setHovered(false); }

void NormalBtn::setHovered(bool h) {
    hovered_ = h;
    fill_->animateTo(h ? AppColors::orange : color_);
}

void NormalBtn::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) activate();
}

void NormalBtn::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        activate();
        return;
    }
    QWidget::keyPressEvent(e);
}

void NormalBtn::activate() {
    Q_EMIT pressed();
    if (action_) action_();
}
