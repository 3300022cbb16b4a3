/*
 * Adds a highlighted row to the indexed list model and skips resets that would change nothing.
 */
#include "views/contents/content_grid_model.h"

QVariant ContentGridModel::data(const QModelIndex& index, int role) const {
    if (role == HighlightedRole) return index.row() == highlighted_;
    return IndexedListModel::data(index, role);
}

bool ContentGridModel::show(const ContentList& records, std::vector<int> rows) {
    if (records == this->records() && rows == shown_) return false;
    // Copied first, because the next line moves rows into the base model.
    shown_ = rows;
    setRecords(records, std::move(rows));
    return true;
}

ContentList ContentGridModel::shownRecords() const {
    ContentList out;
    for (int r = 0; r < rowCount(); ++r)
        out.append(record(r));
    return out;
}

void ContentGridModel::setHighlighted(int row) {
    if (row == highlighted_) return;
    const int old = highlighted_;
    highlighted_ = row;
    // Going from -1 to 3 repaints row 3 only, since -1 is no row.
    for (int r : {old, row})
        if (r >= 0 && r < rowCount()) Q_EMIT dataChanged(index(r), index(r), {HighlightedRole});
}
