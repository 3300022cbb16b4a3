#pragma once
// The poster grid's rows: the shown items, shared records of the catalogue
// state in the screen's filtered and sorted order. A new filter or sort swaps
// the whole row list in one reset; the highlight (an index the screen owns)
// moves with two row updates.

#include "records/content_model.h"

#include <QAbstractListModel>

class ContentGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { RecordRole = Qt::UserRole + 1, HighlightedRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    QVariant data(const QModelIndex& index, int role) const override;

    void setRows(ContentList rows);
    const ContentList& rows() const { return rows_; }
    const ContentModel* record(int row) const;
    ContentPtr recordPtr(int row) const;

    int highlighted() const { return highlighted_; }
    void setHighlighted(int row);
    // Repaints every row in place (flags of shared records changed).
    void refreshAll();

private:
    ContentList rows_;
    int highlighted_ = -1;
};
