/*
 * Takes a row's size, highlight and paint area from the view in option.widget, with plain Qt
 * values as the fallback for other widgets.
 */
#include "ui/record_delegate.h"

#include "ui/virtual_grid_view.h"

QSize RecordDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (const auto* view = qobject_cast<const VirtualListView*>(option.widget))
        if (view->rowSize().isValid()) return view->rowSize();
    // Reached for another kind of view, and also when the view's row size is invalid.
    return QStyledItemDelegate::sizeHint(option, index);
}

qreal RecordDelegate::hoverValue(const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (const auto* view = qobject_cast<const VirtualListView*>(option.widget)) return view->hoverValue(index);
    // Nothing animates here, so the value jumps between the two ends.
    return option.state.testFlag(QStyle::State_MouseOver) ? 1.0 : 0.0;
}

QRect RecordDelegate::paintRect(const QStyleOptionViewItem& option) {
    if (const auto* grid = qobject_cast<const VirtualGridView*>(option.widget)) return grid->cellRect(option.rect);
    return option.rect;
}
