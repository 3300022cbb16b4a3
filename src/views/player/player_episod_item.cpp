/*
 * Paints an episode card in layers: a glow, then picture and title band clipped to the rounded
 * card, then the border. The sizes build on each other, from cardSize() through boxSize() to
 * sizeHint(), so the list's rows and the painted card agree. The highlighted row is set from
 * outside, while the hover is worked out at each paint.
 */
#include "views/player/player_episod_item.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/image_cache.h"
#include "views/player/player_episod_model.h"
#include "widgets/content_default_image.h"
#include "widgets/network_image.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {
// Both the margin round a card at rest and the padding of the title in its band.
constexpr int kInner = 5;
const QColor kBand(0x57, 0x3B, 0x38);

// The title centred on at most two lines, the second elided.
void drawTitle(QPainter& p, const QRectF& box, const QString& title) {
    const QFontMetricsF fm(p.font());
    QTextLayout layout(title, p.font());
    layout.beginLayout();
    QStringList lines;
    for (int n = 0; n < 2; ++n) {
        QTextLine line = layout.createLine();
        // A title that fits on one line ends here, and that line alone is centred.
        if (!line.isValid()) break;
        // The width must be set before textLength() is read, as it decides where the line breaks.
        line.setLineWidth(box.width());
        const bool last = n == 1;
        // The second line takes all the remaining text, not just what fits, so that the eliding
        // has something to cut and shows the dots.
        QString text = title.mid(line.textStart(), last ? -1 : line.textLength());
        if (last) text = fm.elidedText(text.simplified(), Qt::ElideRight, box.width());
        lines << text.trimmed();
    }
    layout.endLayout();
    const double h = lines.size() * fm.height();
    // With a line height of 20 in a box 50 high, two lines start 5 down and a single one 15 down.
    double y = box.top() + (box.height() - h) / 2;
    for (const QString& l : lines) {
        p.drawText(QRectF(box.left(), y, box.width(), fm.height()), Qt::AlignCenter, l);
        y += fm.height();
    }
}
} // namespace

PlayerEpisodItem::PlayerEpisodItem(bool large, QObject* parent)
    : RecordDelegate(parent), large_(large) {}

QSize PlayerEpisodItem::cardSize(bool large) {
    return large ? QSize(200, 180) : QSize(180, 110);
}

QSize PlayerEpisodItem::boxSize(bool large) {
    return cardSize(large) + QSize(2 * kInner, 2 * kInner);
}

// Card, inner margins and side margins: 200 + 10 + 6 = 216 wide and 190 high when large, else 196
// × 120.
QSize PlayerEpisodItem::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return boxSize(large_) + QSize(2 * sideMargin, 0);
}

void PlayerEpisodItem::paint(QPainter* p, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const EpisodPtr e = index.data(PlayerEpisodModel::EpisodRole).value<EpisodPtr>();
    if (!e) return;
    const bool hovered = isHovered(option, index);
    const bool selected = index.row() == selected_;
    const QRect box(option.rect.topLeft() + QPoint(sideMargin, 0), boxSize(large_));
    // The margin drops to 0 under the mouse: the card grows by 10 each way.
    const QRectF card = QRectF(box).adjusted(hovered ? 0 : kInner, hovered ? 0 : kInner,
                                             hovered ? 0 : -kInner, hovered ? 0 : -kInner);
    p->save();
    // A name of stacked combining marks draws far outside its line: not
    // over the neighbouring rows.
    p->setClipRect(option.rect, Qt::IntersectClip);
    p->setRenderHint(QPainter::Antialiasing);
    // A soft white glow around the card (the shadow).
    p->setPen(Qt::NoPen);
    p->setBrush(AppColors::white(0.12));
    p->drawRoundedRect(card.adjusted(-2, -2, 2, 2), 8, 8);
    p->setBrush(AppColors::white(0.24));
    p->drawRoundedRect(card.adjusted(-1, -1, 1, 1), 7, 7);

    QPainterPath clip;
    clip.addRoundedRect(card, 6, 6);
    // Replaces the row's clip, and only after the glow is drawn, which lies outside the card and
    // would be cut away.
    p->setClipPath(clip);
    const double band = large_ ? 60 : 50;
    // The band keeps its height and the picture takes the rest: a small card has 110 - 50 = 60 at
    // rest and 120 - 50 = 70 when hovered.
    const QRectF picture(card.left(), card.top(), card.width(), qMax(0.0, card.height() - band));
    // An episode without an icon never asks the cache; a null pixmap, for either reason, gets the
    // default image.
    const QPixmap pm = e->icon.isEmpty() ? QPixmap() : ImageCache::instance().get(e->icon);
    if (pm.isNull())
        ContentDefaultImage::paint(*p, picture);
    else
        NetworkImage::drawPicture(*p, picture, pm, NetworkImage::Fit::Fill, 0);
    const QRectF bandRect(card.left(), picture.bottom(), card.width(),
                          card.bottom() - picture.bottom());
    p->fillRect(bandRect, kBand);
    p->setFont(AppFonts::bodyLarge());
    p->setPen(Qt::white);
    drawTitle(*p, bandRect.adjusted(kInner, kInner, -kInner, -kInner), e->title);
    // The rounded clip is lifted so that it does not trim the border.
    p->setClipping(false);

    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(selected ? AppColors::amber : QColor(Qt::transparent), 1));
    // Moved in by half the pen's width, so the line of 1 lies wholly inside the card's edge.
    p->drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p->restore();
}
