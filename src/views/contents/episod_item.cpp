/*
 * Paints one episode button from the model's roles: background, border and progress strip first,
 * then the title on top, cut to fit.
 */
#include "views/contents/episod_item.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/record_delegate.h"
#include "views/contents/episod_strip_model.h"
#include "views/contents/progress_shares.h"

#include <QPainter>
#include <QPainterPath>

void EpisodItem::paint(QPainter* p, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const {
    p->save();
    // A name of stacked combining marks draws far outside its line: not
    // over the neighbouring rows.
    p->setClipRect(option.rect, Qt::IntersectClip);
    p->setRenderHint(QPainter::Antialiasing);
    // In a 255 × 40 row at the origin the box runs from 0.5 to 249.5 across and from 0.5 to 39.5
    // down; the rest of the width is the gap.
    const QRectF box(option.rect.left() + 0.5, option.rect.top() + 0.5, buttonWidth - 1,
                     option.rect.height() - 1);
    const bool hovered = RecordDelegate::isHovered(option, index);
    const bool selected = index.data(EpisodStripModel::SelectedRole).toBool();
    QPainterPath path;
    path.addRoundedRect(box, 6, 6);
    p->fillPath(path, hovered ? AppColors::orange : AppColors::black(0.38));
    p->strokePath(path, QPen(selected ? AppColors::orange : QColor(Qt::transparent), 1.5));
    // Makes the ends of the progress strip follow the rounded corners.
    p->setClipPath(path);
    paintProgressShares(*p, QRectF(box.left(), box.bottom() - 3, box.width(), 3),
                        index.data(EpisodStripModel::ProgressRole).toDouble());
    p->setClipping(false);
    p->setPen(Qt::white);
    p->setFont(AppFonts::bodyMedium());
    // 249 - 16 leaves 233 for the text, at least 8 free on each side once centred.
    const QString text = p->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(),
                                                     Qt::ElideRight, int(box.width()) - 16);
    p->drawText(box, Qt::AlignCenter, text);
    p->restore();
}
