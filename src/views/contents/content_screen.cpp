/*
 * Turns the catalogue state into a category column and a poster grid. State changes, a finished
 * index, a chosen category and a new sort all end in rebuild(), which reads the state afresh and
 * shows either the spinner or the filtered, sorted rows. Filtering needs an index of the current
 * list; indexReady() supplies it or starts making it, and rebuild() runs again when it is done.
 * User choices are kept in chosen_, shown_ and sort_, the search text in the catalogue state.
 */
#include "views/contents/content_screen.h"

#include "blocs/content/content_bloc.h"
#include "core/drop_off_thread.h"
#include "core/language_text.h"
#include "repositories/storage_repository.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/dialog_await.h"
#include "ui/focus_nav.h"
#include "ui/labels.h"
#include "ui/loading_pages.h"
#include "ui/navigator.h"
#include "ui/paint_mark.h"
#include "ui/shown_updates.h"
#include "ui/ui_util.h"
#include "ui/virtual_grid_view.h"
#include "ui/virtual_list_view.h"
#include "views/common/category_column.h"
#include "views/common/category_list_model.h"
#include "views/common/content_search.h"
#include "views/common/parental_lock.h"
#include "views/common/themed_background.h"
#include "views/contents/button_list_dialog.h"
#include "views/contents/content_detail_screen.h"
#include "views/contents/content_grid_model.h"
#include "views/contents/content_index_cache.h"
#include "views/contents/content_item.h"
#include "widgets/back_btn.h"
#include "widgets/normal_btn.h"
#include "widgets/search_view.h"

#include <QEvent>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {
const CategoryList& categoriesOf(const ContentState& s, ContentsType kind) {
    return kind == ContentsType::movie ? s.movieCategories : s.seriesCategories;
}
const ContentList& itemsOf(const ContentState& s, ContentsType kind) {
    return kind == ContentsType::movie ? s.movies : s.series;
}
} // namespace

// The locked categories are read once here, so a lock set later does not show in a screen that is
// already open.
ContentScreen::ContentScreen(ContentDeps deps, ContentsType kind, QWidget* parent)
    : ScreenBase(parent), deps_(deps), kind_(kind), locked_(deps.storage->getLockedCategories(kind)),
      categoryModel_(new CategoryListModel(this)), gridModel_(new ContentGridModel(this)),
      itemDelegate_(new ContentItem(this)) {
    setObjectName(QStringLiteral("contentScreen"));
    auto* page = new QWidget;
    pages_ = new LoadingPages(page);
    // C++ leaves open which of the two builders runs first, so neither may use a widget that the
    // other creates.
    browsePage_ = pages_->addColumn(buildHeader(), buildBody(), QMargins(20, 15, 20, 10), 15);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(themedBackground(page, deps_.blocs.theme));

    // A finished index matters only while this screen waits for one of its own kind; otherwise the
    // signal is ignored.
    if (ContentIndexCache* cache = ContentIndexCache::of(deps_.blocs.content)) {
        connect(cache, &ContentIndexCache::built, this, [this](ContentsType kind) {
            if (kind == kind_ && !indexing_.isEmpty()) rebuild();
        });
    }
    // The grid shows its kind's list, categories and marks, filtered by the
    // search text; a count by category is made again only when the list or
    // its marks changed, not for a search.
    const ContentChanges shown = ContentChange::Loading | ContentChangesOf::kind(kind_) | ContentChange::Search;
    // Any bit besides Search raises flagStates_, which makes the next rebuild() count again. A
    // search alone leaves it at 1 and keeps the counts; a search together with a changed mark
    // makes it 2.
    updates_ = new ShownUpdates(this, [this](unsigned what) {
        if (ContentChanges::fromInt(what) & ~ContentChanges(ContentChange::Search)) ++flagStates_;
        rebuild();
    });
    // Masked first, so that changes which concern only the other kind do not wake this screen.
    connect(deps_.blocs.content, &ContentBloc::changed, this, [this, shown](ContentChanges what) {
        if (what & shown) updates_->changed((what & shown).toInt());
    });
    // Last, because it needs the pages, views and models made above.
    rebuild();
}

ContentScreen::~ContentScreen() { dropOffThread(std::move(index_)); }

// True means index_ now belongs to items. False means the work is under way and rebuild() will be
// called when it ends, so the caller must not touch index_ for this list.
bool ContentScreen::indexReady(const ContentList& items) {
    if (index_ && index_->items() == items) return true;
    // A list of 4999 titles is indexed right here, one of 5000 goes on to the worker. The exchange
    // puts the new index in place and hands the old one to dropOffThread.
    if (items.size() < ContentIndexCache::indexOnWorkerFrom) {
        dropOffThread(std::exchange(index_, std::make_shared<ContentIndex>(items)));
        return true;
    }
    // The app indexes a published list at once: usually it is ready by the
    // time the screen opens, else the screen waits for it behind the spinner.
    if (ContentIndexCache* cache = ContentIndexCache::of(deps_.blocs.content)) {
        if (std::optional<ContentIndexCache::Built> built = cache->ready(kind_, items)) {
            indexing_.clear();
            // The exchange must come before the flag counts: it empties built->index, and the next
            // line reads the list through index_.
            dropOffThread(std::exchange(index_, std::move(built->index)));
            CategoryListModel::addFlagCounts(index_->items(), &built->counts);
            readyCounts_ = std::move(built->counts);
            return true;
        }
        // rebuild() may come by several times during the wait, for example on each search change;
        // the same list must not be started twice.
        if (indexing_ == items && !indexing_.isEmpty()) return false;
        indexing_ = items;
        cache->prepare(kind_, items);
        return false;
    }
    if (indexing_ == items && !indexing_.isEmpty()) return false;
    indexing_ = items;
    // The counts by category are made there too: they are a pass over the
    // list. The flags are counted here when the result comes: the UI thread
    // changes them in place, so the worker must not read them.
    struct Built {
        std::shared_ptr<ContentIndex> index;
        QHash<QString, int> counts;
    };
    // The screen owns the watcher, so closing the screen also ends the connection and a late
    // result calls nothing on it.
    auto* watcher = new QFutureWatcher<Built>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        Built built = watcher->result();
        // A newer list may be on its way meanwhile: only the latest counts.
        if (built.index->items() != indexing_) {
            // If list B arrived while A was being indexed, indexing_ is B: the result for A is
            // dropped here, and B's own watcher does the rebuild.
            dropOffThread(std::move(built.index));
            return;
        }
        indexing_.clear();
        dropOffThread(std::exchange(index_, std::move(built.index)));
        CategoryListModel::addFlagCounts(index_->items(), &built.counts);
        readyCounts_ = std::move(built.counts);
        rebuild();
    });
    // The job holds its own copy of the list and no pointer to the screen, so it can finish after
    // the screen is gone.
    watcher->setFuture(QtConcurrent::run([items] {
        auto index = std::make_shared<ContentIndex>(items);
        index->prepareOrders();
        return Built{std::move(index), CategoryListModel::countByCategory(items)};
    }));
    return false;
}

QWidget* ContentScreen::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new BackBtn([this] { goBack(); }));
    const QString title = kind_ == ContentsType::movie ? getText(QStringLiteral("movies"), QStringLiteral("Movies"))
                                                       : getText(QStringLiteral("series"), QStringLiteral("Series"));
    auto* titleLabel = makeLabel(title.toUpper(), AppFonts::withSize(AppFonts::titleLarge(), 25), AppColors::orange);
    titleLabel->setObjectName(QStringLiteral("contentTitle"));
    row->addWidget(titleLabel);
    row->addStretch(1);
    row->addWidget(makeLabel(getText(QStringLiteral("sort_ty"), QStringLiteral("Sort By")) + QStringLiteral(": "),
                             AppFonts::bodyLarge(), Qt::white));
    // The caption stays "Default" whatever the choice; the dialog shows it.
    sortButton_ = new NormalBtn({.title = getText(QStringLiteral("default"), QStringLiteral("Default")),
                                 .width = 80,
                                 .height = 35,
                                 .radius = 6,
                                 .color = AppColors::black(0.38),
                                 .borderColor = Qt::white,
                                 .action = [this] { setSort(); }});
    sortButton_->setObjectName(QStringLiteral("sortButton"));
    row->addWidget(sortButton_);
    row->addSpacing(10);
    // rebuild() filters by the state's searchTitle, not by reading this widget.
    search_ = contentSearch(*deps_.blocs.content, kind_);
    search_->setFixedWidth(300);
    row->addWidget(search_);
    return header;
}

QWidget* ContentScreen::buildBody() {
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    categoryView_ =
        makeCategoryColumn(categoryModel_, kind_, *deps_.util, this, [this](int row) { chooseCategory(row); });
    // Stretch 1 here against 3 for the grid gives the categories about a quarter of the width.
    row->addWidget(categoryView_, 1);

    gridView_ = new VirtualGridView;
    gridView_->setObjectName(QStringLiteral("gridView"));
    UiUtil::setTransparentBackground(gridView_);
    gridView_->verticalScrollBar()->setSingleStep(40);
    gridView_->setModel(gridModel_);
    gridView_->setItemDelegate(itemDelegate_);
    // The grid's highlight is the focus on a poster (moved by the keys or
    // by the pointer entering a cell); none while the focus is elsewhere.
    connect(gridView_, &VirtualListView::hoveredRowChanged, gridModel_, &ContentGridModel::setHighlighted);
    connect(gridView_, &QListView::clicked, this, [this](const QModelIndex& i) { selectItem(i.row()); });
    row->addWidget(gridView_, 3);
    PaintMark::watch(gridView_->viewport(), kind_ == ContentsType::movie ? "movies-grid" : "series-grid",
                     [this] { return gridModel_->rowCount() > 0; });
    return body;
}

int ContentScreen::highlightedIndex() const { return gridModel_->highlighted(); }

bool ContentScreen::isLoading() const { return pages_->isLoading(); }

int ContentScreen::columns() const { return UiUtil::isFullScreen(this) ? 6 : 5; }

void ContentScreen::resizeEvent(QResizeEvent* e) {
    ScreenBase::resizeEvent(e);
    layoutGrid();
}

// Cheap to call at each resize and rebuild, as it returns when nothing changed. The columns are
// compared too because the delegate starts out as not large: in a window its size alone would
// already match and the grid would never be set up.
void ContentScreen::layoutGrid() {
    const bool large = UiUtil::isFullScreen(this);
    if (itemDelegate_->large() == large && gridView_->grid().columns == columns()) return;
    itemDelegate_->setLarge(large);
    gridView_->setPosterGrid(large);
}

// The order matters: no list is read while the state is loading, and nothing below the index check
// may run without an index of the current list.
void ContentScreen::rebuild() {
    const ContentState& s = deps_.blocs.content->state();
    if (s.status == ContentProcessStatus::LOADING) {
        pages_->showLoading();
        return;
    }
    const ContentList& items = itemsOf(s, kind_);
    if (!indexReady(items)) {
        pages_->showLoading();
        return;
    }
    pages_->setCurrentIndex(browsePage_);

    // Locked categories go first, so row numbers, chosen_ included, count only what the column
    // shows. With categories A, B, C, D and B locked, the third row is D.
    CategoryList shownCategories;
    for (const auto& c : categoriesOf(s, kind_))
        if (!locked_.contains(c->id)) shownCategories.append(c);
    // Until the user chooses, the third row: "all" of a panel, the first own
    // category of an M3U playlist. With fewer rows nothing is shown.
    if (chosen_ < 0) shown_ = shownCategories.size() >= 3 ? shownCategories[2] : nullptr;
    // countedAt_ starts at 0 and flagStates_ at 1, so the first pass always counts. Later passes
    // count only after flagStates_ has moved on.
    if (countedAt_ == flagStates_) {
        categoryModel_->setRowsKeepingCounts(shownCategories);
    } else {
        // The worker's counts are good for one use: the exchange empties readyCounts_, and a later
        // change of marks counts the items anew.
        if (readyCounts_)
            categoryModel_->setRowsAndCounts(shownCategories, *std::exchange(readyCounts_, std::nullopt));
        else
            categoryModel_->setRows(shownCategories, items);
        countedAt_ = flagStates_;
    }
    categoryModel_->setSelected(chosen_);

    // Without a shown category the rows stay empty, and so does the grid.
    std::vector<int> rows;
    if (shown_) rows = index_->filterAndSortRows(shown_->id, s.searchTitle, sort_);
    if (!gridModel_->show(index_->items(), std::move(rows)))
        gridView_->viewport()->update(); // flags may have changed in place
    layoutGrid();
    // Once the posters are there, the focus starts on the first one.
    takeStartFocus();
}

QWidget* ContentScreen::startFocus() const {
    return gridModel_->rowCount() > 0 ? static_cast<QWidget*>(gridView_) : categoryView_;
}

bool ContentScreen::categoriesFocused() const { return FocusNav::isHolder(categoryView_); }

// Setting chosen_ ends the automatic choice of the third row. The current row and the highlight
// are cleared before the rebuild because their numbers belong to the previous category's rows.
void ContentScreen::chooseCategory(int row) {
    const CategoryPtr c = categoryModel_->category(row);
    if (!c) return;
    chosen_ = row;
    shown_ = c;
    gridView_->setCurrentIndex(QModelIndex());
    gridModel_->setHighlighted(-1);
    rebuild();
    QPointer<ContentScreen> self(this);
    // Runs from the event loop, after the rebuild below the old scroll position is done.
    QTimer::singleShot(100, this, [self] {
        if (self) self->scrollGridToTop();
    });
}

void ContentScreen::scrollGridToTop() { gridView_->scrollToRow(0, 100, QEasingCurve::InBounce); }

// An adult title in an ordinary category asks for the PIN; the same title in an adult category
// does not. The callback keeps the item rather than its row, as rows may change before it runs.
void ContentScreen::selectItem(int row) {
    const ContentPtr item = gridModel_->record(row);
    if (!item) return;
    // Inside an adult category the PIN was asked when it was chosen.
    const bool locked = !(shown_ && isAdult(shown_->title)) && isAdult(item->title);
    QPointer<ContentScreen> self(this);
    runBehindLock(locked, this, *deps_.util, [self, item] {
        if (self) self->goToDetail(item);
    });
}

// navigationAllowed_ stays false from the push until its callback runs, so a second click cannot
// open a second detail screen. The navigator is checked first: returning after clearing the flag
// would leave it false for good.
void ContentScreen::goToDetail(const ContentPtr& item) {
    if (!navigationAllowed_) return;
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    navigationAllowed_ = false;
    QPointer<ContentScreen> self(this);
    nav->push(new ContentDetailScreen(deps_, kind_, item), [self] {
        if (self) self->navigationAllowed_ = true;
    });
}

// Opening the dialog does not wait for the answer; it comes through finished, and a negative
// choice leaves the sort as it is.
void ContentScreen::setSort() {
    DialogVeil* veil = ButtonListDialog::open(this, sortCaptions(), int(sort_), 10);
    QPointer<ContentScreen> self(this);
    connect(veil, &DialogVeil::finished, this, [self](int choice) {
        if (self && choice >= 0) self->applySort(choice);
    });
}

// The position of a caption is cast to ContentSort, so this order and that of the enum must stay
// the same.
QStringList ContentScreen::sortCaptions() {
    return {QStringLiteral("Default"), QStringLiteral("Added"), QStringLiteral("A - Z"), QStringLiteral("Z - A"),
            QStringLiteral("Rating")};
}

// The range check guards the cast. Sorting moves the posters, so the old highlight is cleared, but
// flagStates_ stays and the category counts are kept.
void ContentScreen::applySort(int choice) {
    if (choice < 0 || choice > int(ContentSort::Rating)) return;
    sort_ = ContentSort(choice);
    gridView_->setCurrentIndex(QModelIndex());
    gridModel_->setHighlighted(-1);
    rebuild();
}

bool ContentScreen::keyDown(int key, QKeyEvent* e) {
    // Tab flips between the categories and the grid; into the grid it
    // highlights the first poster.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // From anywhere but the categories, such as the search field, Tab leads to the categories.
        // The key counts as handled even when neither pane can take the focus.
        if (categoriesFocused() && FocusNav::canFocus(gridView_)) {
            gridView_->setFocus(Qt::TabFocusReason);
            gridView_->setCurrentRow(0);
        } else if (FocusNav::canFocus(categoryView_)) {
            categoryView_->setFocus(Qt::TabFocusReason);
        }
        return true;
    }
    return ScreenBase::keyDown(key, e);
}

void ContentScreen::goBack() {
    // The search text lives in the catalogue state, not in this screen, so leaving it there would
    // filter the next screen that reads it.
    deps_.blocs.content->clearSearch();
    ScreenBase::goBack();
}
