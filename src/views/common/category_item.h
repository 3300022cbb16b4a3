#pragma once
// One row of a category column: the title (two lines at most) and the number
// of items it holds; orange while hovered, an amber border when chosen. Rows of
// channel categories are rounded all round and end in an arrow; movie and
// series rows are rounded on the right only.

#include "records/contents_type.h"

#include <QStyledItemDelegate>

class CategoryItem : public QStyledItemDelegate {
    Q_OBJECT
public:
    CategoryItem(ContentsType kind, QObject* parent = nullptr);

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static constexpr int rowHeight = 56;

private:
    ContentsType kind_;
};
