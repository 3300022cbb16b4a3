#include "views/contents/content_grid_model.h"

QVariant ContentGridModel::data(const QModelIndex& index, int role) const {
    const ContentModel* c = record(index.row());
    if (!c) return {};
    switch (role) {
    case Qt::DisplayRole: return c->title;
    case RecordRole: return QVariant::fromValue(static_cast<const void*>(c));
    case HighlightedRole: return index.row() == highlighted_;
    default: return {};
    }
}

const ContentModel* ContentGridModel::record(int row) const {
    return row >= 0 && row < rows_.size() ? rows_[row].get() : nullptr;
}

ContentPtr ContentGridModel::recordPtr(int row) const {
    return row >= 0 && row < rows_.size() ? rows_[row] : nullptr;
}

void ContentGridModel::setRows(ContentList rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void ContentGridModel::setHighlighted(int row) {
    if (row == highlighted_) return;
    const int old = highlighted_;
    highlighted_ = row;
    for (int r : {old, row})
        if (r >= 0 && r < rows_.size()) Q_EMIT dataChanged(index(r), index(r), {HighlightedRole});
}

void ContentGridModel::refreshAll() {
    if (!rows_.isEmpty()) Q_EMIT dataChanged(index(0), index(int(rows_.size()) - 1));
}
