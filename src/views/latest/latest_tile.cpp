#include "views/latest/latest_tile.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"

#include <QPainter>
#include <QPainterPath>

LatestTile::LatestTile(std::function<int()> hovered, QObject* parent)
    : RecordDelegate(parent), hovered_(std::move(hovered)) {}

QRectF LatestTile::cardRect(const QRectF& cell, bool large, bool hovered) {
    // The grid keeps no room for the hover: the hovered tile reaches 15 below
    // its cell (the grid paints it last, over the row beneath).
    const qreal height = imageHeight(large) + captionHeight(large) - 8 + (hovered ? hoverLift : 0);
    return QRectF(cell.left() + 4, cell.top() + 4, cell.width() - 8, height);
}

void LatestTile::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool hovered = hovered_ && hovered_() == index.row();
    const QRectF cell(paintRect(option));
    const QRectF card = cardRect(cell, large_, hovered);
    const QRectF image(card.left(), card.top(), card.width(), imageHeight(large_) - 8);
    const QRectF caption(card.left(), image.bottom(), card.width(), card.bottom() - image.bottom());

    p->save();
    // A name of stacked combining marks draws far outside its line: not
    // over the neighbouring rows.
    p->setClipRect(option.rect, Qt::IntersectClip);
    p->setRenderHint(QPainter::Antialiasing);
    for (int i = 3; i >= 1; --i) {
        p->setPen(QPen(AppColors::white(0.18 / i), 2));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(card.adjusted(-i, -i, i, i), 6 + i, 6 + i);
    }
    QPainterPath clip;
    clip.addRoundedRect(card, 6, 6);
    p->setClipPath(clip);
    paintImage(*p, image, index);
    if (hovered) p->fillRect(caption, AppColors::orange);
    p->setPen(Qt::white);
    p->setFont(AppFonts::withSize(AppFonts::titleMedium(), large_ ? 15 : 13));
    // The title stays where it was; the hover only adds room under it.
    const QRectF textRect =
        QRectF(caption.left(), caption.top(), caption.width(), captionHeight(large_)).adjusted(6, 0, -6, 0);
    p->drawText(textRect, Qt::AlignCenter,
                p->fontMetrics().elidedText(title(index), Qt::ElideRight, int(textRect.width())));
    p->restore();
}
