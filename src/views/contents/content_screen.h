#pragma once
// Movies or series by category: a header (back, title, sort, search), the
// category column and the poster grid. The screen owns no catalogue data: on
// each change of what it shows (its kind's categories, items and marks, the
// search text) it takes them from the catalogue state, and filters and sorts
// them itself; hidden under another screen, it catches up when shown.

#include "records/category_model.h"
#include "records/content_index.h"
#include "records/contents_type.h"
#include "ui/screen_base.h"
#include "views/common/content_deps.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <optional>

class CategoryListModel;
class ContentGridModel;
class ContentItem;
class LoadingPages;
class NormalBtn;
class SearchView;
class ShownUpdates;
class VirtualGridView;
class VirtualListView;

class ContentScreen : public ScreenBase {
    Q_OBJECT
public:
    ContentScreen(ContentDeps deps, ContentsType kind, QWidget* parent = nullptr);
    ~ContentScreen() override;

    ContentsType contentType() const { return kind_; }
    const QStringList& lockedCategoryIds() const { return locked_; }
    CategoryPtr shownCategory() const { return shown_; }
    int chosenCategoryIndex() const { return chosen_; }
    int highlightedIndex() const;
    int sortChoice() const { return int(sort_); }
    // Whether the category column holds the focus.
    bool categoriesFocused() const;
    bool isLoading() const;
    bool canNavigate() const { return navigationAllowed_; }

    CategoryListModel* categoryModel() const { return categoryModel_; }
    ContentGridModel* gridModel() const { return gridModel_; }
    VirtualListView* categoryView() const { return categoryView_; }
    VirtualGridView* gridView() const { return gridView_; }
    NormalBtn* sortButton() const { return sortButton_; }
    SearchView* searchView() const { return search_; }
    // Columns of the grid: 6 in the large layout, 5 otherwise.
    int columns() const;

    // A category row was chosen (the row asks for the PIN of an adult title
    // before calling this).
    void chooseCategory(int row);
    // A poster was clicked: the PIN when its title is adult (unless the shown
    // category's is), then the detail screen.
    void selectItem(int row);
    // The sort dialog's captions in choice order (not translated).
    static QStringList sortCaptions();
    // Opens the sort dialog; its answer sets the sort.
    void setSort();
    void applySort(int choice);

protected:
    bool keyDown(int key, QKeyEvent* e) override;
    // The first poster; the categories while the grid is empty.
    QWidget* startFocus() const override;
    void goBack() override;
    void resizeEvent(QResizeEvent* e) override;
    // Tab flips the panes here instead of walking the focus chain.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void rebuild();
    // Whether index_ is the state's list's, else starts indexing it.
    bool indexReady(const ContentList& items);
    void layoutGrid();
    void goToDetail(const ContentPtr& item);
    void scrollGridToTop();
    QWidget* buildHeader();
    QWidget* buildBody();

    ContentDeps deps_;
    ContentsType kind_;
    QStringList locked_;
    CategoryPtr shown_;
    int chosen_ = -1;
    ContentSort sort_ = ContentSort::Default;
    bool navigationAllowed_ = true;
    ShownUpdates* updates_ = nullptr;
    // The category counts need a pass over every item: only when the list
    // or its flags may have changed, not on each keystroke or sort.
    // flagStates_ numbers the updates that may have (not searches); the
    // counts shown were made at countedAt_.
    quint64 flagStates_ = 1;
    quint64 countedAt_ = 0;
    // Counts for the list the worker indexed: by category from the worker,
    // the flag counts added on the UI thread when the result came.
    std::optional<QHash<QString, int>> readyCounts_;
    // The search and sort index of the state's item list, rebuilt when the
    // list holds other records. A big list is indexed on a worker (its sort
    // orders too) while the spinner shows; indexing_ is the list being indexed.
    std::shared_ptr<ContentIndex> index_;
    ContentList indexing_;

    LoadingPages* pages_ = nullptr;
    int browsePage_ = 0;
    CategoryListModel* categoryModel_;
    ContentGridModel* gridModel_;
    ContentItem* itemDelegate_;
    VirtualListView* categoryView_ = nullptr;
    VirtualGridView* gridView_ = nullptr;
    NormalBtn* sortButton_ = nullptr;
    SearchView* search_ = nullptr;
};
