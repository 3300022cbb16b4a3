#include "views/home/home_icon_btn.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/ui_resources.h"
#include "widgets/hover_animator.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include "ui/shapes.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal radius = 14;
const QColor restFill = AppColors::black(0.35);

QColor mix(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}
} // namespace

HomeIconBtn::HomeIconBtn(const QString& title, const QString& icon, bool selected, std::function<void()> action,
                         QWidget* parent)
    : QWidget(parent), title_(title), icon_(assetImage(icon)), selected_(selected), action_(std::move(action)),
      hover_(new HoverAnimator(this, 0.0)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setLarge(false);
}

void HomeIconBtn::setTitle(const QString& title) {
    title_ = title;
    update();
}

void HomeIconBtn::setSelected(bool selected) {
    selected_ = selected;
    update();
}

void HomeIconBtn::setLarge(bool large) {
    large_ = large;
    setFixedHeight((large ? 64 : 58) + 2 * glowMargin);
    update();
}

int HomeIconBtn::targetIconHeight() const { return (large_ ? 40 : 35) + (hovered_ ? 5 : 0); }
int HomeIconBtn::targetTitleSize() const { return (large_ ? 23 : 20) + (hovered_ ? 2 : 0); }
QColor HomeIconBtn::targetFill() const { return hovered_ ? AppColors::orange : restFill; }
QColor HomeIconBtn::currentFill() const { return mix(restFill, AppColors::orange, progress()); }
qreal HomeIconBtn::progress() const { return hover_->value().toDouble(); }

void HomeIconBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal t = progress();
    const QRectF bar = QRectF(rect()).adjusted(0, glowMargin, -glowMargin, -glowMargin);

    if (t > 0) {
        // A faint white glow around the item, widening as the hover settles in.
        for (int i = glowMargin; i >= 1; --i) {
            QColor g = AppColors::white(0.035 * t * (glowMargin - i + 1) / glowMargin);
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawPath(rightRoundedRect(bar.adjusted(0, -i, i, i), radius + i));
        }
    }
    const QPainterPath shape = rightRoundedRect(bar, radius);
    p.fillPath(shape, currentFill());
    if (selected_) {
        p.setPen(QPen(AppColors::orange, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(rightRoundedRect(bar.adjusted(0.5, 0.5, -0.5, -0.5), radius));
    } else if (hasFocus() && t == 0) {
        p.setPen(QPen(AppColors::white(0.35), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(rightRoundedRect(bar.adjusted(0.5, 0.5, -0.5, -0.5), radius));
    }

    const qreal baseIcon = large_ ? 40 : 35;
    const qreal iconH = baseIcon + 5 * t;
    const qreal left = bar.left() + 34;
    if (!icon_.isNull()) {
        const qreal iconW = iconH * icon_.width() / icon_.height();
        p.drawPixmap(QRectF(left + (baseIcon + 5 - iconW) / 2, bar.center().y() - iconH / 2, iconW, iconH), icon_,
                     QRectF(icon_.rect()));
    }
    const qreal textLeft = left + baseIcon + 5 + 20;
    QFont f = AppFonts::titleMedium();
    f.setPixelSize(qRound((large_ ? 23 : 20) + 2 * t));
    p.setFont(f);
    p.setPen(Qt::white);
    const QRectF textRect(textLeft, bar.top(), bar.right() - textLeft - 12, bar.height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               QFontMetrics(f).elidedText(title_, Qt::ElideRight, int(textRect.width())));
}

void HomeIconBtn::enterEvent(QEnterEvent*) {
    hovered_ = true;
    hover_->animateTo(1.0);
}

void HomeIconBtn::leaveEvent(QEvent*) {
    hovered_ = false;
    hover_->animateTo(0.0);
}

void HomeIconBtn::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        Q_EMIT pressed();
        if (action_) action_();
    }
}

void HomeIconBtn::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        Q_EMIT pressed();
        if (action_) action_();
        return;
    }
    QWidget::keyPressEvent(e);
}
