/*
 * Serves the category rows, with the counts held apart in a hash by category id, so that counts
 * can change without a model reset.
 */
#include "views/common/category_list_model.h"

QVariant CategoryListModel::data(const QModelIndex& index, int role) const {
    const CategoryPtr c = category(index.row());
    if (!c) return {};
    switch (role) {
    case Qt::DisplayRole: return c->title;
    case CountRole: return count(index.row());
    case SelectedRole: return index.row() == selected_;
    default: return {};
    }
}

void CategoryListModel::setRowsAndCounts(CategoryList rows, QHash<QString, int> counts) {
    // Stored before any signal goes out, as views read the counts again in response.
    counts_ = std::move(counts);
    if (rows == rows_) {
        if (!rows_.isEmpty()) Q_EMIT dataChanged(index(0), index(int(rows_.size()) - 1), {CountRole});
        return;
    }
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void CategoryListModel::setRowsKeepingCounts(CategoryList rows) {
    if (rows == rows_) return;
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void CategoryListModel::setSelected(int row) {
    if (row == selected_) return;
    const int old = selected_;
    selected_ = row;
    // Either row may be -1 or past the end: the selection is a bare row number that new rows do
    // not adjust.
    for (int r : {old, row})
        if (r >= 0 && r < rows_.size()) Q_EMIT dataChanged(index(r), index(r), {SelectedRole});
}

int CategoryListModel::count(int row) const {
    const CategoryPtr c = category(row);
    return c ? counts_.value(c->id, 0) : 0;
}
