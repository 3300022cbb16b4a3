/*
 * Keeps its own copy of the row vector beside the base model's, to detect an unchanged list and to
 * find a row by id. The selected role is answered here, other roles by the base model.
 */
#include "views/channels/channel_list_model.h"

bool ChannelListModel::show(const ChannelList& channels, std::vector<int> rows) {
    // Compares the buffer address and size, not the records, so the cost stays constant for long
    // lists.
    const bool sameRecords =
        records().constData() == channels.constData() && records().size() == channels.size();
    if (sameRecords && rows == rows_) return false;
    rows_ = rows;
    setRecords(channels, std::move(rows));
    return true;
}
void ChannelListModel::setSelected(int row) {
    if (row == selected_) return;
    const int old = selected_;
    selected_ = row;
    for (int r : {old, row})
        if (r >= 0 && r < rowCount()) recordChanged(r);
}

int ChannelListModel::rowOfId(const QString& id) const {
    for (int r = 0; r < int(rows_.size()); ++r)
        if (records()[rows_[r]]->id == id) return r;
    return -1;
}

QVariant ChannelListModel::data(const QModelIndex& index, int role) const {
    if (role == SelectedRole) return index.row() == selected_;
    return IndexedListModel::data(index, role);
}
