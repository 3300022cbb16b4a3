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

    static int bandHeight(bool large) { return large ? 60 : 50; }
    // The card inside a cell: 10 in from the sides, lifted 15 off the
    // bottom when highlighted.
    static QRectF cardRect(const QRectF& cell, bool highlighted);

    void setLarge(bool large) { large_ = large; }
    bool large() const { return large_; }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    const QPixmap& glow(QSizeF card, qreal dpr) const;

    bool large_ = false;
    mutable QHash<QSize, QPixmap> glows_;
};
