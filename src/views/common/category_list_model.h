#pragma once
// The rows of a category column: the categories shown, how many items each
// holds in the catalogue state, and which one the user chose.

#include "records/category_ids.h"
#include "records/category_model.h"
#include "records/channel_model.h"
#include "records/content_model.h"

#include <QAbstractListModel>
#include <QHash>

class CategoryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { CountRole = Qt::UserRole + 1, SelectedRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    QVariant data(const QModelIndex& index, int role) const override;

    // New rows and counts; one reset when the categories changed, else one
    // repaint of every row.
    void setRows(CategoryList rows, const ContentList& items) { setRowsAndCounts(std::move(rows), countItems(items)); }
    void setRows(CategoryList rows, const ChannelList& items) { setRowsAndCounts(std::move(rows), countItems(items)); }
    // New rows and counts counted elsewhere (see countItems).
    void setRowsAndCounts(CategoryList rows, QHash<QString, int> counts);
    // New rows, the counts as they were (the items did not change).
    void setRowsKeepingCounts(CategoryList rows);
    const CategoryList& rows() const { return rows_; }
    CategoryPtr category(int row) const { return row >= 0 && row < rows_.size() ? rows_[row] : nullptr; }
    void setSelected(int row);
    int selected() const { return selected_; }
    int count(int row) const;

    // The number of items per category id, the virtual ids included.
    template <class List> static QHash<QString, int> countItems(const List& items) {
        QHash<QString, int> counts = countByCategory(items);
        addFlagCounts(items, &counts);
        return counts;
    }
    // The part of countItems that reads only what never changes on a record
    // (its category): safe on a worker thread while the UI thread works.
    template <class List> static QHash<QString, int> countByCategory(const List& items) {
        // Counted by the records' own texts; a QString per category, not per item.
        QHash<RecordText, int> byId;
        for (const auto& it : items)
            ++byId[it->categoryId];
        QHash<QString, int> counts;
        counts.reserve(byId.size() + 4);
        for (auto i = byId.cbegin(); i != byId.cend(); ++i)
            counts.insert(i.key().toString(), i.value());
        // "all" last, so a real category with a virtual id cannot change it.
        counts.insert(QString(CategoryIds::all), int(items.size()));
        return counts;
    }
    // The counts of the flags (progress, watched, liked), which the UI
    // thread changes in place: counted on the UI thread only. They replace
    // whatever a real category with a virtual id counted.
    template <class List> static void addFlagCounts(const List& items, QHash<QString, int>* counts) {
        int progress = 0, watched = 0, liked = 0;
        for (const auto& it : items) {
            if constexpr (requires { it->progress; }) progress += it->progress > 0;
            watched += it->watched;
            liked += it->liked;
        }
        counts->insert(QString(CategoryIds::continueWatching), progress);
        counts->insert(QString(CategoryIds::recent), watched);
        counts->insert(QString(CategoryIds::favorites), liked);
    }

private:
    CategoryList rows_;
    QHash<QString, int> counts_;
    int selected_ = -1;
};
