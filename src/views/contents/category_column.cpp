/*
 * Builds the list view of a category column and wires its clicks. A click looks up the category in
 * the model, passes through the parental lock when its title counts as adult, and then hands the
 * row to choose.
 */
#include "views/contents/category_column.h"

#include "ui/ui_util.h"
#include "ui/virtual_list_view.h"
#include "views/contents/category_item.h"
#include "views/contents/category_list_model.h"
#include "widgets/parental_lock.h"

#include <QPointer>

VirtualListView* makeCategoryColumn(CategoryListModel* model, ContentsType kind, UtilRepository& util, QWidget* screen,
                                    std::function<void(int row)> choose) {
    auto* view = new VirtualListView;
    view->setObjectName(QStringLiteral("categoryView"));
    view->setFocusPolicy(Qt::NoFocus);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->viewport()->setAttribute(Qt::WA_Hover); // the rows turn orange under the pointer
    view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    view->setRowSize(QSize(1, CategoryItem::rowHeight));
    UiUtil::setScrollBehavior(view);
    view->setModel(model);
    // A view does not own its delegate, so the view is made its parent.
    view->setItemDelegate(new CategoryItem(kind, view));
    QPointer<QWidget> alive(screen);
    QObject::connect(view, &QListView::clicked, screen, [model, &util, alive, choose](const QModelIndex& i) {
        const CategoryPtr c = model->category(i.row());
        if (!c || !alive) return;
        const int row = i.row();
        // The screen may close before the lock lets the choice through, so alive is tested again;
        // the row is kept as a plain number.
        runBehindLock(isAdult(c->title), alive, util, [alive, choose, row] {
            if (alive) choose(row);
        });
    });
    return view;
}
