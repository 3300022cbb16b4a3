#include "views/contents/content_item.h"

#include "records/content_model.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/image_cache.h"
#include "views/contents/content_grid_model.h"
#include "views/contents/progress_shares.h"
#include "widgets/default_image_widget.h"
#include "widgets/liked_watchd_widget.h"
#include "widgets/network_image.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

ContentItem::ContentItem(QObject* parent) : QStyledItemDelegate(parent) {}

void ContentItem::setLayout(bool large, QSize cell) {
    large_ = large;
    cell_ = cell;
}

QRectF ContentItem::cardRect(const QRectF& cell, bool highlighted) {
    return cell.adjusted(10, 0, -10, highlighted ? -15 : 0);
}

void ContentItem::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* item = static_cast<const ContentModel*>(index.data(ContentGridModel::RecordRole).value<const void*>());
    if (!item) return;
    const bool highlighted = index.data(ContentGridModel::HighlightedRole).toBool();
    // The cell is the view's rect less the grid gap, which the view keeps
    // between cells as spacing.
    const QRectF card = cardRect(QRectF(option.rect), highlighted);
    const qreal band = bandHeight(large_);
    const QRectF poster(card.left(), card.top(), card.width(), card.height() - band);
    const QRectF title(card.left(), poster.bottom(), card.width(), band);

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The glow: a soft white ring around the card.
    for (int i = 4; i >= 1; --i) {
        p->setPen(QPen(AppColors::white(0.24 / i), 2));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(card.adjusted(-i, -i, i, i), 8 + i, 8 + i);
    }
    QPainterPath clip;
    clip.addRoundedRect(card, 8, 8);
    p->setClipPath(clip);

    const QPixmap pm = ImageCache::instance().get(item->icon);
    if (!pm.isNull()) NetworkImage::drawPicture(*p, poster, pm, NetworkImage::Fit::Cover, 0);
    else DefaultImageWidget::paint(*p, poster, Qt::gray, 20);

    p->fillRect(title, highlighted ? AppColors::orange : AppColors::black(0.87));
    paintProgressShares(*p, QRectF(title.left(), title.top(), title.width(), 5), item->progress);

    p->setPen(Qt::white);
    p->setFont(AppFonts::withSize(AppFonts::titleMedium(), large_ ? 15 : 13));
    const QRectF textRect = title.adjusted(6, 5, -6, -2);
    const QFontMetrics fm = p->fontMetrics();
    QString text = item->title;
    if (fm.boundingRect(textRect.toRect(), Qt::TextWordWrap | Qt::AlignCenter, text).height() > 2 * fm.lineSpacing())
        text = fm.elidedText(text, Qt::ElideRight, int(textRect.width() * 2 - fm.averageCharWidth() * 3));
    QTextOption opt(Qt::AlignCenter);
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    p->drawText(textRect, text, opt);
    p->setClipping(false);

    LikedWatchdWidget::paint(*p, card, item->liked, item->watched);
    p->restore();
}
