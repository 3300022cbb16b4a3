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

    // 0..1: how highlighted the row is (the view's focus or hover highlight,
    // animated when the view animates it). Any delegate of a VirtualListView
    // paints its highlight from this.
    static qreal hoverValue(const QStyleOptionViewItem& option, const QModelIndex& index);
    static bool isHovered(const QStyleOptionViewItem& option, const QModelIndex& index) {
        return hoverValue(option, index) >= 1.0;
    }

protected:
    // Where to paint: the grid's cell without its gap, else the row.
    static QRect paintRect(const QStyleOptionViewItem& option);
};
