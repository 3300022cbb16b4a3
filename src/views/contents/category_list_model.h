#pragma once
// The rows of a category column: the categories shown, how many items each
// holds in the catalogue state, and which one the user chose.

#include "records/category_model.h"
#include "records/content_model.h"

#include <QAbstractListModel>
#include <QHash>

class CategoryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { CountRole = Qt::UserRole + 1, SelectedRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override;

    // New rows and counts; one reset when the categories changed, else one
    // repaint of every row.
    void setRows(CategoryList rows, const ContentList& items);
    const CategoryList& rows() const { return rows_; }
    CategoryPtr category(int row) const {
        return row >= 0 && row < rows_.size() ? rows_[row] : nullptr;
    }
    void setSelected(int row);
    int selected() const { return selected_; }
    int count(int row) const;

    // The number of items per category id, the virtual ids included.
    static QHash<QString, int> countItems(const ContentList& items);

private:
    CategoryList rows_;
    QHash<QString, int> counts_;
    int selected_ = -1;
};
