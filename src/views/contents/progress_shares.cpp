/*
 * Splits a progress fraction into whole tenths and fills a rectangle with them in two colours.
 */
#include "views/contents/progress_shares.h"

#include "ui/app_colors.h"

#include <QPainter>
#include <cmath>

ProgressShares progressShares(double progress) {
    // Written as a negation so that NaN, like zero and below, gives no parts.
    if (!(progress > 0)) return {};
    return {int(std::floor(progress * 10)), int(std::floor((1 - progress) * 10))};
}

void paintProgressShares(QPainter& p, const QRectF& rect, double progress) {
    const ProgressShares s = progressShares(progress);
    const int total = s.amber + s.grey;
    // For 0.35 the parts are 3 and 6, so amber takes 3/9 of the width.
    if (total <= 0) return;
    // The two parts share the full width in proportion to their tenths.
    const qreal amberWidth = rect.width() * s.amber / total;
    p.fillRect(QRectF(rect.left(), rect.top(), amberWidth, rect.height()), AppColors::amber);
    p.fillRect(
        QRectF(rect.left() + amberWidth, rect.top(), rect.width() - amberWidth, rect.height()),
        Qt::gray);
}
