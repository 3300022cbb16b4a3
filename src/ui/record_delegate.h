#pragma once
// A small base for the delegates of VirtualListView / VirtualGridView: the
// hover value from the view, the cell a grid paints in, and the row size as
// the size hint.

#include <QStyledItemDelegate>

class RecordDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // 0..1: how hovered the row is (animated when the view animates hover).
    static qreal hoverValue(const QStyleOptionViewItem& option, const QModelIndex& index);
    static bool isHovered(const QStyleOptionViewItem& option, const QModelIndex& index) {
        return hoverValue(option, index) >= 1.0;
    }
    // Where to paint: the grid's cell without its gap, else the row.
    static QRect paintRect(const QStyleOptionViewItem& option);
};
