/*
 * Sets up the list view of a category column and leads its clicks on: row to category, through the
 * parental lock, then to choose. The view is returned without a parent, so the caller has to place
 * it.
 */
#include "views/common/category_column.h"

#include "ui/ui_util.h"
#include "ui/virtual_list_view.h"
#include "views/common/category_item.h"
#include "views/common/category_list_model.h"
#include "views/common/parental_lock.h"

#include <QPointer>

VirtualListView* makeCategoryColumn(CategoryListModel* model, ContentsType kind, UtilRepository& util, QWidget* screen,
                                    std::function<void(int row)> choose) {
    auto* view = new VirtualListView;
    view->setObjectName(QStringLiteral("categoryView"));
    view->setFocusPolicy(Qt::StrongFocus); // the keys walk the categories too
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->viewport()->setAttribute(Qt::WA_Hover); // the rows turn orange under the pointer
    UiUtil::setTransparentBackground(view);
    view->setRowSize(QSize(1, CategoryItem::rowHeight));
    UiUtil::setScrollBehavior(view);
    view->setModel(model);
    view->setItemDelegate(new CategoryItem(kind, view));
    QPointer<QWidget> alive(screen);
    // With screen as the context, the connection ends when the screen is destroyed. model and util
    // are captured without a guard and must outlive it.
    QObject::connect(view, &QListView::clicked, screen, [model, &util, alive, choose](const QModelIndex& i) {
        const CategoryPtr c = model->category(i.row());
        if (!c || !alive) return;
        // The callback keeps a plain row number, because a QModelIndex is not meant to be stored.
        const int row = i.row();
        runBehindLock(isAdult(c->title), alive, util, [alive, choose, row] {
            if (alive) choose(row);
        });
    });
    return view;
}
