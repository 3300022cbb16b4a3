#pragma once
// The tick list of categories to hide for one content kind. OK stores the
// ticked ids under "locked-channels" (one list for all three kinds), Cancel
// stores nothing. The screens read the list when they are next opened.

#include "records/category_model.h"
#include "records/contents_type.h"

#include <QStringList>
#include <QWidget>

class ContentBloc;
class StorageRepository;
class QListWidget;
class NormalBtn;

class LockCategoryList : public QWidget {
    Q_OBJECT
public:
    LockCategoryList(const ContentBloc& content, StorageRepository& storage, ContentsType kind,
                     QWidget* parent = nullptr);

    // The categories offered (the virtual ones are never offered).
    const CategoryList& categories() const { return categories_; }
    const QStringList& editingIds() const { return editing_; }
    QListWidget* list() const { return list_; }
    // A click on row i: ticks or unticks its category.
    void toggle(int row);
    void save();

protected:
    // Space and Enter tick the current row, as a click does.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    StorageRepository& storage_;
    CategoryList categories_;
    QStringList editing_;
    QListWidget* list_;
};
