/*
 * Draws two icon marks from two flags, either as a widget or, through the static paint, straight
 * into another painter's rectangle.
 */
#include "views/contents/liked_watchd_widget.h"

#include "ui/app_colors.h"
#include "ui/material_icons.h"

#include <QPainter>

LikedWatchdWidget::LikedWatchdWidget(bool liked, bool watched, QWidget* parent)
    : QWidget(parent), liked_(liked), watched_(watched) {
    // Clicks pass through to whatever lies beneath the marks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(40);
}

void LikedWatchdWidget::setMarks(bool liked, bool watched) {
    liked_ = liked;
    watched_ = watched;
    update();
}

void LikedWatchdWidget::paint(QPainter& p, const QRectF& rect, bool liked, bool watched) {
    const QColor off(0, 0, 0, 0);
    // In a rectangle 120 wide the eye spans 10 to 30 and the star 90 to 110, the eye 18 pixels
    // lower.
    MaterialIcons::paint(p, QRectF(rect.left() + 10, rect.top() + 20, 20, 20), QStringLiteral("visibility"),
                         watched ? AppColors::amber : off, 20);
    MaterialIcons::paint(p, QRectF(rect.right() - 10 - 20, rect.top() + 2, 20, 20), QStringLiteral("star"),
                         liked ? AppColors::amber : off, 20);
}

void LikedWatchdWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, rect(), liked_, watched_);
}
