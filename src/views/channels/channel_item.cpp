/*
 * Paints a channel row from left to right in one pass. A working rectangle starts as the rounded
 * box, and the number, the logo and the optional star each cut their share from it, so the title
 * gets whatever width is left and is elided to fit. The order of the steps therefore decides the
 * layout. Painter state is saved at the start and restored at the end, and an index without a
 * channel paints nothing.
 */
#include "views/channels/channel_item.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/material_icons.h"
#include "views/channels/channel_list_model.h"
#include "widgets/default_image_widget.h"

#include <QPainter>
#include <QPainterPath>

void ChannelItem::paint(QPainter* p, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    const ChannelPtr& channel = ChannelListModel::recordAt(index);
    if (!channel) return;
    const bool selected = index.data(ChannelListModel::SelectedRole).toBool();
    // The half pixels make room for the border, whose 1 px pen is centred on the edge: a 56 px row
    // leaves a 49 px box, and half a pixel of pen on either side makes it 50.
    const QRectF box = QRectF(option.rect).adjusted(5.5, 3.5, -5.5, -3.5);

    p->save();
    // A name of stacked combining marks draws far outside its line: not
    // over the neighbouring rows.
    p->setClipRect(option.rect, Qt::IntersectClip);
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(box, 6, 6);
    p->fillPath(path, isHovered(option, index) ? AppColors::orange : AppColors::black(0.38));
    if (selected) p->strokePath(path, QPen(Qt::white, 1));

    QRectF inner = box.adjusted(20, 0, -10, 0);
    p->setPen(Qt::white);
    p->setFont(AppFonts::titleSmall());
    // The playlist's own channel number when it gives one, else the position.
    const QString number = QString::number(
        channel->extras && channel->extras->number >= 0 ? channel->extras->number : index.row() + 1);
    // Measured with the font set above, so a longer number pushes the logo and the title to the
    // right.
    const qreal numberWidth = p->fontMetrics().horizontalAdvance(number);
    p->drawText(QRectF(inner.left(), inner.top(), numberWidth, inner.height()),
                Qt::AlignVCenter | Qt::AlignLeft, number);
    inner.setLeft(inner.left() + numberWidth + 10);

    const QRectF logo(inner.left(), inner.center().y() - logoSize / 2.0, logoSize, logoSize);
    const QPixmap pm =
        RecordListModel::of(index)
            ? RecordListModel::of(index)->picture(index, channel->icon, QSize(logoSize, logoSize))
            : QPixmap();
    if (!pm.isNull())
        p->drawPixmap(logo, pm, QRectF(pm.rect())); // stretched, as the logo box asks
    else
        DefaultImageWidget::paint(*p, logo, Qt::gray, 3);
    inner.setLeft(logo.right() + 10);

    if (channel->liked) {
        // With the inner right edge at 300, the star spans 260 to 280 and the title ends at 240;
        // without a star it ends at 280.
        const QRectF star(inner.right() - 40, inner.center().y() - 10, 20, 20);
        MaterialIcons::paint(*p, star, QStringLiteral("star"), AppColors::orange, 20);
        inner.setRight(star.left() - 20);
    } else {
        inner.setRight(inner.right() - 20);
    }
    p->setFont(AppFonts::titleMedium());
    p->drawText(inner, Qt::AlignVCenter | Qt::AlignLeft,
                p->fontMetrics().elidedText(channel->title, Qt::ElideRight, int(inner.width())));
    p->restore();
}
