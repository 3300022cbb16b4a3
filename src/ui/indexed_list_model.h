#pragma once
// Long lists and grids over a state's shared records.
//
// How to use (a screen's folder holds its model, delegate and screen):
//
//   using ContentListModel = IndexedListModel<ContentModel>;   // or derive
//   auto* model = new ContentListModel(this);
//   model->setRecords(state.movies);                 // shares the list, no copy
//   model->setRows(index.filterAndSortRows(cat, search, sort)); // one reset
//   model->recordChanged(ptr.get());                 // a flag changed: one row repaints
//
//   auto* grid = new VirtualGridView(this);          // or VirtualListView for rows
//   grid->setPosterGrid(UiUtil::isFullScreen(this)); // 5 or 6 columns, cell sizes
//   grid->setModel(model);
//   grid->setItemDelegate(new ContentItem(grid));    // a RecordDelegate subclass
//   grid->scrollToRow(0, 100, QEasingCurve::InBounce);
//   connect(grid, &QListView::clicked, ...);         // a drag never clicks
//
// In the delegate's paint():
//   const ContentPtr& item = ContentListModel::recordAt(index);
//   QPixmap poster = RecordListModel::of(index)->picture(index, item->icon, posterSize);
//   if (poster.isNull()) paint the placeholder;      // the row repaints when it comes
//   qreal hover = hoverValue(option, index);         // 0..1, animated by the view
//
// The model never copies the records: its rows are an index vector into the
// state's list (QList shares its data), so a search or a sort swaps the
// vector with one reset instead of inserting 150 000 rows, and a flag change
// is one dataChanged for one row, never a reset.

#include "ui/record_list_model.h"

#include <QList>
#include <QVariant>
#include <memory>

template <class Record> class IndexedListModel : public RecordListModel {
public:
    using Ptr = std::shared_ptr<Record>;
    using List = QList<Ptr>;

    explicit IndexedListModel(QObject* parent = nullptr) : RecordListModel(parent) {}

    // The records the rows index into; every record is shown unless rows
    // are given.
    void setRecords(List records) {
        resetWith([&] { records_ = std::move(records); }, nullptr);
    }
    void setRecords(List records, std::vector<int> rows) {
        resetWith([&] { records_ = std::move(records); }, &rows);
    }
    const List& records() const { return records_; }

    // The record at row; a null pointer outside the rows.
    const Ptr& record(int row) const {
        const int i = sourceIndex(row);
        return i < 0 ? nullRecord() : records_[i];
    }
    // The record of an index of any IndexedListModel<Record>.
    static const Ptr& recordAt(const QModelIndex& index) {
        const auto* model = dynamic_cast<const IndexedListModel*>(index.model());
        return model ? model->record(index.row()) : nullRecord();
    }

    // The indexes of the records that pass keep, in order: rows for setRows().
    template <class Keep> std::vector<int> rowsWhere(Keep&& keep) const {
        std::vector<int> out;
        for (int i = 0; i < int(records_.size()); ++i)
            if (keep(*records_[i])) out.push_back(i);
        return out;
    }

    using RecordListModel::recordChanged;
    // A flag of this record changed: repaints its row when it is shown.
    void recordChanged(const Record* record) {
        if (!record) return;
        for (int i = 0; i < int(records_.size()); ++i)
            if (records_[i].get() == record) {
                recordChanged(rowOfSource(i));
                return;
            }
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const Ptr& r = record(index.row());
        if (!r || index.model() != this) return {};
        if (role == RecordRole) return QVariant::fromValue(r);
        if constexpr (requires { r->title; }) {
            if (role == Qt::DisplayRole) return r->title.toString();
        }
        return {};
    }

protected:
    int sourceCount() const override { return int(records_.size()); }

private:
    static const Ptr& nullRecord() {
        static const Ptr none;
        return none;
    }

    List records_;
};
