#pragma once
// One poster cell of the content grid: the poster (cropped to cover), the
// title band (orange when highlighted), the progress tenths over the band's
// top edge and the watched / favourite marks. Pictures are asked of the
// grid's model only when a cell is painted, decoded at the poster's size, so
// only visible cells load.

#include "ui/record_delegate.h"

#include <QHash>
#include <QPixmap>

class ContentItem : public RecordDelegate {
    Q_OBJECT
public:
    using RecordDelegate::RecordDelegate;

    static int posterHeight(bool large) { return large ? 180 : 150; }
    static int bandHeight(bool large) { return large ? 60 : 50; }
    static constexpr int highlightGrowth = 15;
    // The card inside a cell: 10 in from the sides, the poster and the band
    // from the top; a highlighted card is 15 taller (its band grows), and
    // nothing else moves.
    static QRectF cardRect(const QRectF& cell, bool large, bool highlighted);

    void setLarge(bool large) { large_ = large; }
    bool large() const { return large_; }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    const QPixmap& glow(QSizeF card, qreal dpr) const;

    bool large_ = false;
    mutable QHash<QSize, QPixmap> glows_;
};
