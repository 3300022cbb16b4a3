#pragma once
// One poster cell of the content grid: the poster (cropped to cover), the
// title band (orange when highlighted), the progress tenths over the band's
// top edge and the watched / favourite marks. Pictures are asked of the image
// cache only when a cell is painted, so only visible cells load.

#include <QStyledItemDelegate>

class ContentItem : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ContentItem(QObject* parent = nullptr);

    // The poster height of the layout: 180 large, 150 otherwise.
    static int posterHeight(bool large) { return large ? 180 : 150; }
    // A cell is the poster plus 90 (large) or 75 high.
    static int cellHeight(bool large) { return posterHeight(large) + (large ? 90 : 75); }
    static int bandHeight(bool large) { return large ? 60 : 50; }

    void setLayout(bool large, QSize cell);
    bool large() const { return large_; }
    QSize cellSize() const { return cell_; }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return cell_; }

    // The card inside a cell: 10 in from the sides, lifted 15 off the
    // bottom when highlighted.
    static QRectF cardRect(const QRectF& cell, bool highlighted);

private:
    bool large_ = false;
    QSize cell_{200, 225};
};
