#include "widgets/check_item.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/material_icons.h"
#include "widgets/hover_animator.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int hMargin = 5, vMargin = 3, hPadding = 20;
}

CheckItem::CheckItem(const QString& title, bool checked, const QColor& color, std::function<void()> action,
                     QWidget* parent)
    : QWidget(parent), title_(title), checked_(checked), color_(color.isValid() ? color : QColor(Qt::white)),
      action_(std::move(action)), fill_(new HoverAnimator(this, AppColors::white(0.10))) {
    setFixedHeight(50 + 2 * vMargin);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void CheckItem::setChecked(bool c) {
    checked_ = c;
    update();
}

QColor CheckItem::currentFill() const { return fill_->value().value<QColor>(); }
QColor CheckItem::targetFill() const { return fill_->target().value<QColor>(); }

void CheckItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(hMargin + 0.5, vMargin + 0.5, -hMargin - 0.5, -vMargin - 0.5);
    p.setPen(checked_ ? QPen(AppColors::amber, 1) : Qt::NoPen);
    p.setBrush(currentFill());
    p.drawRoundedRect(box, 4, 4);

    const QRectF inner = box.adjusted(hPadding, 0, -hPadding, 0);
    const QRectF icon(inner.right() - 24, inner.center().y() - 12, 24, 24);
    MaterialIcons::paint(p, icon, checked_ ? QStringLiteral("check_box") : QStringLiteral("check_box_outline_blank"),
                         checked_ ? AppColors::blueAccent : QColor(Qt::white), 24);
    const QRectF text(inner.left(), inner.top(), icon.left() - 20 - inner.left(), inner.height());
    p.setFont(AppFonts::bodyLarge());
    p.setPen(color_);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(AppFonts::bodyLarge()).elidedText(title_, Qt::ElideRight, int(text.width())));
}

void CheckItem::enterEvent(QEnterEvent*) {
    hovered_ = true;
    fill_->animateTo(AppColors::white(0.24));
}

void CheckItem::leaveEvent(QEvent*) {
    hovered_ = false;
    fill_->animateTo(AppColors::white(0.10));
}

void CheckItem::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && action_) action_();
}

void CheckItem::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) && action_) {
        action_();
        return;
    }
    QWidget::keyPressEvent(e);
}
