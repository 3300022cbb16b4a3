#pragma once
// The poster grid's rows: an index vector into the catalogue state's item
// list, in the screen's filtered and sorted order. A new filter or sort swaps
// the vector in one reset; the highlight (an index the screen owns) moves
// with two row updates.

#include "records/content_model.h"
#include "ui/indexed_list_model.h"

class ContentGridModel : public IndexedListModel<ContentModel> {
    Q_OBJECT
public:
    enum Roles { HighlightedRole = PictureRole + 1 };

    using IndexedListModel::IndexedListModel;

    QVariant data(const QModelIndex& index, int role) const override;

    // Shows rows of records; false (and nothing reset) when both are what
    // the grid shows already.
    bool show(const ContentList& records, std::vector<int> rows);
    const std::vector<int>& shownRows() const { return shown_; }
    // The shown records in order (tests, small lists).
    ContentList shownRecords() const;

    int highlighted() const { return highlighted_; }
    void setHighlighted(int row);

private:
    std::vector<int> shown_;
    int highlighted_ = -1;
};
