#pragma once
// The rows of the channel column: an index vector over the catalogue's
// channels (see ChannelFilter) and the chosen row.

#include "records/channel_model.h"
#include "ui/indexed_list_model.h"

class ChannelListModel : public IndexedListModel<ChannelModel> {
    Q_OBJECT
public:
    enum Roles { SelectedRole = RecordRole + 10 };

    using IndexedListModel::IndexedListModel;

    // New records and rows: one reset, and only when either changed (then
    // true). Flags change in place: the caller repaints the view otherwise;
    // a dataChanged over 20 000 rows would cost a frame.
    bool show(const ChannelList& channels, std::vector<int> rows);
    const std::vector<int>& shownRows() const { return rows_; }
    void setSelected(int row);
    int selected() const { return selected_; }
    // The row showing the channel with this id; -1 when none does.
    int rowOfId(const QString& id) const;

    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<int> rows_;
    int selected_ = -1;
};
