/*
 * Shows a rating as ten icons followed by its number, choosing each icon from the star's position
 * and the rating.
 */
#include "views/contents/rating_stars.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/material_icons.h"

#include <QPainter>
#include <cmath>

RatingStars::RatingStars(double rating, QWidget* parent) : QWidget(parent), rating_(rating) {
    setFixedHeight(24);
    setMinimumWidth(sizeHint().width());
}

// Surrounding spaces are ignored, and text such as "inf" parses but still ends as 0.
double RatingStars::readRating(const QString& text) {
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

RatingStars::Star RatingStars::starAt(double rating, int i) {
    // The negated test makes a NaN rating show empty stars.
    if (!(rating > i)) return Star::Empty;
    // For star 7, a rating of 7.5 gives a half (7 >= 7.0) and 7.6 a full one (7 < 7.1).
    if (i >= rating - 0.5) return Star::Half;
    return Star::Full;
}

void RatingStars::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 10; ++i) {
        const QRectF r(i * 22, 2, 20, 20);
        switch (starAt(rating_, i)) {
        case Star::Empty:
            MaterialIcons::paint(p, r, QStringLiteral("star"), Qt::gray, 20);
            break;
        case Star::Half:
            MaterialIcons::paint(p, r, QStringLiteral("star_half"), AppColors::amber, 20);
            break;
        case Star::Full:
            MaterialIcons::paint(p, r, QStringLiteral("star"), AppColors::amber, 20);
            break;
        }
    }
    p.setPen(Qt::white);
    p.setFont(AppFonts::bodyLarge());
    // Ten stars 22 pixels apart and a gap of 6 put the text at 226.
    p.drawText(QRectF(10 * 22 + 6, 0, width() - 226, height()), Qt::AlignVCenter | Qt::AlignLeft,
               ratingText(rating_));
}
