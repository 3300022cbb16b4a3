#include "views/contents/content_item.h"

#include "records/content_model.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "views/contents/content_grid_model.h"
#include "views/contents/liked_watchd_widget.h"
#include "views/contents/progress_shares.h"
#include "widgets/default_image_widget.h"
#include "widgets/network_image.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

QRectF ContentItem::cardRect(const QRectF& cell, bool large, bool highlighted) {
    // The poster and its band from the top of the cell; the highlighted card
    // reaches 15 further down, into the room the cell keeps below it.
    const qreal height = posterHeight(large) + bandHeight(large) + (highlighted ? highlightGrowth : 0);
    return QRectF(cell.left() + 10, cell.top(), qMax<qreal>(0, cell.width() - 20), height);
}

namespace {
// Room around the card for its glow: the outer ring is 4 out, 2 wide.
constexpr int kGlowMargin = 6;
} // namespace

// The glow: a soft white ring around the card, four antialiased strokes.
// Stroked once per card size, not for every cell at every paint.
const QPixmap& ContentItem::glow(QSizeF card, qreal dpr) const {
    const QSize key = (card * dpr).toSize();
    auto it = glows_.find(key);
    if (it != glows_.end()) return *it;
    if (glows_.size() > 8) glows_.clear(); // a few sizes: large/small, highlighted or not
    QPixmap pm((QSizeF(card.width() + 2 * kGlowMargin, card.height() + 2 * kGlowMargin) * dpr).toSize());
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(Qt::NoBrush);
    const QRectF at(QPointF(kGlowMargin, kGlowMargin), card);
    for (int i = 4; i >= 1; --i) {
        g.setPen(QPen(AppColors::white(0.24 / i), 2));
        g.drawRoundedRect(at.adjusted(-i, -i, i, i), 8 + i, 8 + i);
    }
    g.end();
    return *glows_.insert(key, pm);
}

void ContentItem::paint(QPainter* p, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    const ContentPtr& item = ContentGridModel::recordAt(index);
    if (!item) return;
    const bool highlighted = index.data(ContentGridModel::HighlightedRole).toBool();
    const QRectF card = cardRect(QRectF(paintRect(option)), large_, highlighted);
    // The poster keeps its size; the highlight grows the band.
    const QRectF poster(card.left(), card.top(), card.width(), posterHeight(large_));
    const QRectF title(card.left(), poster.bottom(), card.width(), card.bottom() - poster.bottom());

    p->save();
    // A name of stacked combining marks draws far outside its line: not
    // over the neighbouring rows.
    p->setClipRect(option.rect, Qt::IntersectClip);
    p->setRenderHint(QPainter::Antialiasing);
    const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    p->drawPixmap(card.topLeft() - QPointF(kGlowMargin, kGlowMargin), glow(card.size(), dpr));
    QPainterPath clip;
    clip.addRoundedRect(card, 8, 8);
    p->setClipPath(clip);

    const QPixmap pm = RecordListModel::of(index)->picture(index, item->icon, poster.size().toSize());
    if (!pm.isNull())
        NetworkImage::drawPicture(*p, poster, pm, NetworkImage::Fit::Cover, 0);
    else
        DefaultImageWidget::paint(*p, poster, Qt::gray, 20);

    p->fillRect(title, highlighted ? AppColors::orange : AppColors::black(0.87));
    paintProgressShares(*p, QRectF(title.left(), title.top(), title.width(), 5), item->progress);

    p->setPen(Qt::white);
    p->setFont(AppFonts::withSize(AppFonts::titleMedium(), large_ ? 15 : 13));
    // The title stays where it was; the highlight only adds room under it.
    const QRectF textRect =
        QRectF(title.left(), title.top(), title.width(), bandHeight(large_)).adjusted(6, 5, -6, -2);
    const QFontMetrics fm = p->fontMetrics();
    QString text = item->title;
    if (fm.boundingRect(textRect.toRect(), Qt::TextWordWrap | Qt::AlignCenter, text).height() >
        2 * fm.lineSpacing())
        text = fm.elidedText(text, Qt::ElideRight,
                             int(textRect.width() * 2 - fm.averageCharWidth() * 3));
    QTextOption opt(Qt::AlignCenter);
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    p->drawText(textRect, text, opt);
    p->setClipping(false);

    LikedWatchdWidget::paint(*p, card, item->liked, item->watched);
    p->restore();
}
