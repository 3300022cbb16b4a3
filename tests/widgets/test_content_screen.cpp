// The movie and series grid: which categories show (hidden ones left out, the
// third one shown first), the items each category, search and sort give, the
// highlight rules, the adult rules in front of the detail screen, the sort
// dialog, and Escape clearing the search.

#include "catalogue_fixture.h"
#include "core/app_values.h"
#include "core/service_registry.h"
#include "focus_walk.h"
#include "repositories/storage_repository.h"
#include "ui/ui_resources.h"
#include "views/common/category_list_model.h"
#include "views/contents/content_detail_screen.h"
#include "views/contents/content_grid_model.h"
#include "views/contents/content_index_cache.h"
#include "views/contents/content_screen.h"
#include "widgets/lock_input_widget.h"
#include "widgets/normal_btn.h"
#include "widgets/pin_code_widget.h"
#include "widgets/search_view.h"

#include "ui/app_colors.h"
#include "ui/virtual_grid_view.h"
#include "views/contents/content_item.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>

namespace {
QStringList titles(const ContentGridModel* m) {
    QStringList out;
    for (const auto& c : m->shownRecords())
        out << c->title;
    return out;
}
QStringList ids(const CategoryListModel* m) {
    QStringList out;
    for (const auto& c : m->rows())
        out << c->id;
    return out;
}
} // namespace

class TestContentScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<CatalogueFixture> f;

    // An Xtream-like catalogue: three virtual categories, then the panel's.
    // Category 11 is hidden by the parental lock.
    static ContentState catalogue() {
        ContentState s;
        s.status = ContentProcessStatus::LOADED;
        s.movieCategories = {category("continue-watching", "Continue Watching"),
                             category("favorites", "Favorites"),
                             category("all", "All"),
                             category("10", "Action"),
                             category("11", "Drama"),
                             category("12", "Adult Zone")};
        s.movies = {
            movie({"1", "10", "Lone STAR", "30", "7.5", 0.4}),
            movie({.id = "2", .categoryId = "11", .title = "Stars", .addedAt = "10", .rating = "", .liked = true}),
            movie({.id = "3", .categoryId = "10", .title = "Sta r", .addedAt = "20", .rating = "0.5", .watched = true}),
            movie({"4", "10", "XXX Night", "40", "9"}), movie({"5", "12", "Hot Nights", "50", "3.0"})};
        return s;
    }

    ContentScreen* open(ContentState s, ContentsType kind = ContentsType::movie) {
        f->publish(std::move(s));
        return f->push(new ContentScreen(f->deps(), kind));
    }

    void search(const QString& text) {
        f->content->searchTitle(text);
        QTRY_COMPARE(f->content->state().status, ContentProcessStatus::SEARCHED);
    }

private Q_SLOTS:
    void initTestCase() { initUiResources(); }
    void init() {
        f = std::make_unique<CatalogueFixture>();
        f->storage().saveStringData(QStringLiteral("locked-channels"), QStringLiteral("11"));
    }
    void cleanup() { f.reset(); }

    void hiddenCategoryLeftOutButItsItemsReachable() {
        ContentScreen* screen = open(catalogue());
        QCOMPARE(ids(screen->categoryModel()), QStringList({"continue-watching", "favorites", "all", "10", "12"}));
        // The third row is shown, but no row is marked as chosen.
        QCOMPARE(screen->shownCategory()->id, QStringLiteral("all"));
        QCOMPARE(screen->chosenCategoryIndex(), -1);
        QCOMPARE(screen->categoryModel()->selected(), -1);
        QCOMPARE(titles(screen->gridModel()).size(), 5);

        // What each row shows; "Stars" of the hidden category stays reachable
        // through the virtual ones.
        const QList<std::pair<int, QStringList>> rows = {
            {0, {"Lone STAR"}},
            {1, {"Stars"}},
            {2, {"Lone STAR", "Stars", "Sta r", "XXX Night", "Hot Nights"}},
            {3, {"Lone STAR", "Sta r", "XXX Night"}}};
        for (const auto& [row, expected] : rows) {
            screen->chooseCategory(row);
            QCOMPARE(titles(screen->gridModel()), expected);
            QCOMPARE(screen->categoryModel()->selected(), row);
        }
        // The row counts follow the same tests.
        QCOMPARE(screen->categoryModel()->count(0), 1);
        QCOMPARE(screen->categoryModel()->count(2), 5);
        QCOMPARE(screen->categoryModel()->count(3), 3);
    }

    void m3uShowsItsFirstOwnCategory() {
        ContentState s = catalogue();
        s.movieCategories = {category("continue-watching", "Continue Watching"), category("favorites", "Favorites"),
                             category("10", "Action"), category("12", "Adult Zone")};
        ContentScreen* screen = open(s);
        QCOMPARE(screen->shownCategory()->id, QStringLiteral("10"));
        QCOMPARE(titles(screen->gridModel()), QStringList({"Lone STAR", "Sta r", "XXX Night"}));

        // Fewer than three rows once some are hidden: nothing to show.
        s.movieCategories = {category("continue-watching", "Continue Watching"), category("11", "Drama")};
        f->content->publish(s);
        auto* other = open(s);
        QVERIFY(!other->shownCategory());
        QCOMPARE(other->gridModel()->rowCount(), 0);
    }

    void searchFollowsTheStateAndIgnoresCase() {
        ContentScreen* screen = open(catalogue());
        search(QStringLiteral("star"));
        QCOMPARE(titles(screen->gridModel()), QStringList({"Lone STAR", "Stars"}));
        search(QString());
        QCOMPARE(screen->gridModel()->rowCount(), 5);
    }

    void sorts_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("default") << 0 << QStringList({"Lone STAR", "Stars", "Sta r", "XXX Night", "Hot Nights"});
        QTest::newRow("added, oldest first")
            << 1 << QStringList({"Stars", "Sta r", "Lone STAR", "XXX Night", "Hot Nights"});
        QTest::newRow("a-z") << 2 << QStringList({"Hot Nights", "Lone STAR", "Sta r", "Stars", "XXX Night"});
        QTest::newRow("z-a") << 3 << QStringList({"XXX Night", "Stars", "Sta r", "Lone STAR", "Hot Nights"});
        // An empty rating counts as 0, after 0.5.
        QTest::newRow("rating") << 4 << QStringList({"XXX Night", "Lone STAR", "Hot Nights", "Sta r", "Stars"});
    }
    void sorts() {
        QFETCH(int, choice);
        QFETCH(QStringList, expected);
        ContentScreen* screen = open(catalogue());
        screen->setSort();
        DialogVeil* veil = f->host->veil();
        QVERIFY(veil);
        auto buttons = veil->findChildren<NormalBtn*>();
        QCOMPARE(buttons.size(), 5);
        // The current choice is filled amber.
        QCOMPARE(buttons[0]->color(), AppColors::amber);
        QTest::mouseClick(buttons[choice], Qt::LeftButton);
        QTRY_VERIFY(!f->host->veil());
        QCOMPARE(screen->sortChoice(), choice);
        QCOMPARE(titles(screen->gridModel()), expected);
        // The caption does not follow the choice.
        QCOMPARE(screen->sortButton()->titleLabel()->text(), QStringLiteral("Default"));
    }

    // Under another screen the grid does nothing at a publication; shown
    // again, it takes all that changed meanwhile at once.
    void hiddenScreenWaitsUntilShown() {
        ContentScreen* screen = open(catalogue());
        const QStringList all = titles(screen->gridModel());
        const int favorites = screen->categoryModel()->count(1);
        f->push(new QWidget);
        QVERIFY(!screen->isVisible());
        search(QStringLiteral("star"));
        ContentState liked = f->content->state();
        liked.movies[0]->liked = true;
        liked.status = ContentProcessStatus::LIKED;
        f->publish(liked);
        QCOMPARE(titles(screen->gridModel()), all);
        QCOMPARE(screen->categoryModel()->count(1), favorites);

        f->host->nav.pop();
        QVERIFY(screen->isVisible());
        QCOMPARE(titles(screen->gridModel()), QStringList({"Lone STAR", "Stars"}));
        QCOMPARE(screen->categoryModel()->count(1), favorites + 1);
    }

    void highlightRules() {
        ContentScreen* screen = open(catalogue());
        QApplication::setActiveWindow(screen->window());
        // The focus starts on the first poster of the shown category.
        QTRY_VERIFY(screen->gridView()->hasFocus());
        QCOMPARE(screen->highlightedIndex(), 0);
        QVERIFY(screen->gridModel()->index(0).data(ContentGridModel::HighlightedRole).toBool());
        // Tab flips to the categories (the grid's highlight goes) and back
        // into the grid on its first poster.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(screen->highlightedIndex(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(screen->categoriesFocused());
        QCOMPARE(screen->highlightedIndex(), -1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(!screen->categoriesFocused());
        QCOMPARE(screen->highlightedIndex(), 0);
        // Choosing a sort (from the sort button) or a category (from the
        // column) removes it; back in the grid it starts on a poster again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        screen->sortButton()->setFocus();
        screen->applySort(2);
        QCOMPARE(screen->highlightedIndex(), -1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(screen->gridView()->hasFocus());
        QVERIFY(screen->highlightedIndex() >= 0);
        screen->categoryView()->setFocus();
        screen->chooseCategory(3);
        QCOMPARE(screen->highlightedIndex(), -1);
    }

    // The screen by keys alone: where each sequence leaves the focus, and
    // that no step leaves it on something hidden or disabled.
    void walkByKeys_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("sortDisabled");
        QTest::addColumn<QString>("focused");
        using K = QList<int>;
        QTest::newRow("start on the first poster") << K{} << false << "gridView:0";
        QTest::newRow("along the posters") << K{Qt::Key_Right, Qt::Key_Right} << false << "gridView:2";
        QTest::newRow("the grid's end holds") << K{Qt::Key_End, Qt::Key_Right, Qt::Key_Down} << false << "gridView:4";
        QTest::newRow("left into the categories") << K{Qt::Key_Left} << false << "categoryView:2";
        QTest::newRow("categories walk down")
            << K{Qt::Key_Left, Qt::Key_Down, Qt::Key_Down} << false << "categoryView:4";
        QTest::newRow("back right to the same poster")
            << K{Qt::Key_Right, Qt::Key_Left, Qt::Key_Left, Qt::Key_Right} << false << "gridView:0";
        QTest::newRow("up to the header") << K{Qt::Key_Up} << false << "backBtn";
        QTest::newRow("along the header") << K{Qt::Key_Up, Qt::Key_Right} << false << "sortButton";
        QTest::newRow("a disabled sort button is passed over") << K{Qt::Key_Up, Qt::Key_Right} << true << "searchInput";
        QTest::newRow("search, then down to the results")
            << K{Qt::Key_Up, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down} << false << "gridView:0";
        QTest::newRow("nothing above the header") << K{Qt::Key_Up, Qt::Key_Up} << false << "backBtn";
    }
    void walkByKeys() {
        QFETCH(QList<int>, keys);
        QFETCH(bool, sortDisabled);
        QFETCH(QString, focused);
        ContentScreen* screen = open(catalogue());
        screen->sortButton()->setEnabled(!sortDisabled);
        QApplication::setActiveWindow(screen->window());
        QTRY_COMPARE(focusName(screen), QStringLiteral("gridView:0"));
        const QString broken = pressAll(screen, keys);
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
        QCOMPARE(focusName(screen), focused);
    }

    // The search box: Escape empties it first and keeps it; empty, Backspace
    // and Escape are Back.
    void searchByKeys() {
        ContentScreen* screen = open(catalogue());
        QApplication::setActiveWindow(screen->window());
        QLineEdit* edit = screen->searchView()->lineEdit();
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClicks(edit, QStringLiteral("st"));
        QTRY_COMPARE(f->content->state().searchTitle, QStringLiteral("st"));
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(edit->text(), QString());
        QTRY_COMPARE(f->content->state().searchTitle, QString());
        QVERIFY(edit->hasFocus());
        QCOMPARE(f->host->nav.top(), screen);
        QTest::keyClicks(edit, QStringLiteral("s"));
        QTest::keyClick(edit, Qt::Key_Backspace); // deletes the letter
        QCOMPARE(f->host->nav.top(), screen);
        QTest::keyClick(edit, Qt::Key_Backspace); // empty: Back
        QTRY_VERIFY(f->host->nav.top() != screen);
    }

    void flagChangeRepaintsWithoutReset() {
        ContentScreen* screen = open(catalogue());
        QSignalSpy resets(screen->gridModel(), &QAbstractItemModel::modelReset);
        f->content->liked(ContentsType::movie, QStringLiteral("3"), true);
        QTRY_COMPARE(f->content->state().status, ContentProcessStatus::LIKED);
        QCOMPARE(resets.size(), 0);
        // The favourites follow the flag changed in place.
        screen->chooseCategory(1);
        QCOMPARE(titles(screen->gridModel()), QStringList({"Stars", "Sta r"}));
        QCOMPARE(resets.size(), 1);
        // A search keystroke that changes nothing in the grid does not reset it.
        search(QStringLiteral("s"));
        QCOMPARE(resets.size(), 1);
    }

    void adultRulesInFrontOfTheDetailScreen() {
        ContentScreen* screen = open(catalogue());
        // "all" is not adult: the adult title asks for the PIN.
        screen->selectItem(3);
        DialogVeil* veil = f->host->veil();
        QVERIFY(veil);
        auto* pin = veil->findChild<PinCodeWidget*>();
        QVERIFY(pin);
        QTest::keyClicks(pin->input()->lineEdit(), QStringLiteral("1111"));
        pin->checkPin();
        QCOMPARE(pin->errorText(), QStringLiteral("Please Introduce Correct PIN"));
        QCOMPARE(pin->input()->text(), QString());
        QCOMPARE(f->host->nav.top(), screen);
        QTest::keyClicks(pin->input()->lineEdit(), QStringLiteral("8537"));
        pin->checkPin();
        QTRY_VERIFY(f->host->top<ContentDetailScreen>());
        QCOMPARE(f->host->top<ContentDetailScreen>()->content()->title, QStringLiteral("XXX Night"));
        f->host->nav.pop();
        QCOMPARE(f->host->nav.top(), screen);
        QTRY_VERIFY(screen->canNavigate());

        // Inside the adult category the PIN was asked when it was chosen.
        screen->chooseCategory(4);
        screen->selectItem(0);
        QVERIFY(!f->host->veil());
        QVERIFY(f->host->top<ContentDetailScreen>());
    }

    void adultCategoryRowAsksForThePin() {
        ContentScreen* screen = open(catalogue());
        QVERIFY(QTest::qWaitForWindowExposed(&f->host->nav));
        QListView* view = screen->categoryView();
        const QRect adultRow = view->visualRect(screen->categoryModel()->index(4));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, adultRow.center());
        DialogVeil* veil = f->host->veil();
        QVERIFY(veil);
        // Cancel runs nothing.
        QTest::mouseClick(veil->findChild<PinCodeWidget*>()->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!f->host->veil());
        QCOMPARE(screen->chosenCategoryIndex(), -1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, adultRow.center());
        auto* pin = f->host->veil()->findChild<PinCodeWidget*>();
        QTest::keyClicks(pin->input()->lineEdit(), QStringLiteral("8537"));
        QTest::keyClick(pin->input()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(screen->chosenCategoryIndex(), 4);
        QCOMPARE(titles(screen->gridModel()), QStringList({"Hot Nights"}));
    }

    void oneDetailScreenAtATime() {
        ContentScreen* screen = open(catalogue());
        screen->selectItem(0);
        screen->selectItem(1);
        QCOMPARE(f->host->nav.depth(), 3);
    }

    void loadingShowsOnlyTheIndicator() {
        ContentScreen* screen = open(catalogue());
        QVERIFY(!screen->isLoading());
        ContentState s;
        s.status = ContentProcessStatus::LOADING;
        f->content->publish(s);
        QVERIFY(screen->isLoading());
        f->content->publish(catalogue());
        QVERIFY(!screen->isLoading());
    }

    // A big list is indexed off the UI thread: the spinner shows meanwhile,
    // and when the list is replaced during that, only the newer one is shown.
    void bigListsShowOnceIndexed() {
        auto big = [](const char* prefix, int n) {
            ContentState s = catalogue();
            s.movies.clear();
            for (int i = 0; i < n; ++i)
                s.movies << movie({.id = QString::number(i),
                                   .categoryId = "10",
                                   .title = QStringLiteral("%1 %2").arg(QLatin1String(prefix)).arg(n - i)});
            return s;
        };
        ContentScreen* screen = open(big("Old", 6000));
        QVERIFY(screen->isLoading());
        f->content->publish(big("New", 7000));
        QVERIFY(screen->isLoading());
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(screen->gridModel()->rowCount(), 7000);
        QCOMPARE(titles(screen->gridModel()).first(), QStringLiteral("New 7000"));

        screen->applySort(2); // A - Z: the orders were made on the worker too
        QCOMPARE(titles(screen->gridModel()).first(), QStringLiteral("New 1"));
        search(QStringLiteral("new 69"));
        QCOMPARE(screen->gridModel()->rowCount(), 111); // 69, 690-699, 6900-6999

        // The counts were made with the index, and a search leaves them; a
        // flag changed in place counts once its state comes.
        QCOMPARE(screen->categoryModel()->count(1), 0);
        QCOMPARE(screen->categoryModel()->count(2), 7000);
        QCOMPARE(screen->categoryModel()->count(3), 7000);
        ContentState liked = f->content->state();
        liked.movies[5]->liked = true;
        liked.status = ContentProcessStatus::LIKED;
        f->content->publish(liked);
        QCOMPARE(screen->categoryModel()->count(1), 1);
        QCOMPARE(screen->gridModel()->rowCount(), 111);
    }

    // With the app's index cache, a big list is indexed when it is published:
    // a screen opened afterwards shows its grid at once, with the counts and
    // orders a screen of its own would have made. A list reordered in place
    // (as the latest screen orders the state's list) is indexed again, not
    // served from the index of the old order.
    void bigListIndexedWhenPublished() {
        ContentIndexCache* cache = ContentIndexCache::attach(f->content.get());
        QCOMPARE(ContentIndexCache::of(f->content.get()), cache);
        ContentState s = catalogue();
        s.movies.clear();
        for (int i = 0; i < 6000; ++i)
            s.movies << movie(
                {.id = QString::number(i), .categoryId = "10", .title = QStringLiteral("M %1").arg(i), .liked = i < 3});
        f->publish(s);
        QTRY_VERIFY(cache->ready(ContentsType::movie, f->content->state().movies));
        auto* screen = f->push(new ContentScreen(f->deps(), ContentsType::movie));
        QVERIFY(!screen->isLoading());
        QCOMPARE(screen->gridModel()->rowCount(), 6000);
        QCOMPARE(titles(screen->gridModel()).first(), QStringLiteral("M 0"));
        QCOMPARE(screen->categoryModel()->count(1), 3); // favourites: flags counted on the UI thread
        QCOMPARE(screen->categoryModel()->count(3), 6000);
        screen->applySort(3); // Z - A
        QCOMPARE(titles(screen->gridModel()).first(), QStringLiteral("M 999"));
        screen->applySort(0);

        auto& state = const_cast<ContentState&>(f->content->state());
        for (qsizetype i = 0; i < state.movies.size() / 2; ++i)
            state.movies.swapItemsAt(i, state.movies.size() - 1 - i);
        ContentState reordered = state;
        reordered.status = ContentProcessStatus::WATCHED;
        f->publish(reordered);
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(titles(screen->gridModel()).first(), QStringLiteral("M 5999"));

        // A screen that orders the state's list in place as the state comes
        // does so before the list is indexed: the index is of that order.
        f->publish(s);
        for (qsizetype i = 0; i < state.movies.size() / 2; ++i)
            state.movies.swapItemsAt(i, state.movies.size() - 1 - i);
        QTRY_VERIFY(cache->ready(ContentsType::movie, f->content->state().movies));
    }

    // The worker counts by category only: the flags, which the UI thread
    // changes in place while it runs, are counted on the UI thread. (Run
    // under ThreadSanitizer, this shows any read of them on the worker.)
    void flagsChangedWhileIndexing() {
        ContentState s = catalogue();
        s.movies.clear();
        for (int i = 0; i < 20000; ++i)
            s.movies << movie({.id = QString::number(i), .categoryId = "10", .title = QStringLiteral("M %1").arg(i)});
        const ContentList movies = s.movies;
        ContentScreen* screen = open(s);
        QVERIFY(screen->isLoading());
        // Whenever the event loop runs (and the worker's result can come),
        // exactly 7 are liked; in between, all of them flip.
        while (screen->isLoading()) {
            for (const auto& m : movies)
                m->liked = true;
            for (qsizetype i = 7; i < movies.size(); ++i)
                movies[i]->liked = false;
            QTest::qWait(1);
        }
        QCOMPARE(screen->categoryModel()->count(1), 7);
        QCOMPARE(screen->categoryModel()->count(3), 20000);
    }

    // A card is its poster (150, 180 large) and its band; the highlighted
    // one grows 15 into the room below, with the poster where it was.
    void posterCardSizes_data() {
        QTest::addColumn<bool>("large");
        QTest::addColumn<bool>("highlighted");
        QTest::addColumn<int>("cardHeight");
        QTest::newRow("small") << false << false << 150 + 50;
        QTest::newRow("small, highlighted") << false << true << 150 + 50 + 15;
        QTest::newRow("large") << true << false << 180 + 60;
        QTest::newRow("large, highlighted") << true << true << 180 + 60 + 15;
    }
    void posterCardSizes() {
        QFETCH(bool, large);
        QFETCH(bool, highlighted);
        QFETCH(int, cardHeight);
        const QRectF cell(0, 0, 200, VirtualGridView::posterGrid(large).cellHeight);
        const QRectF card = ContentItem::cardRect(cell, large, highlighted);
        QCOMPARE(card.top(), 0.0);
        QCOMPARE(int(card.height()), cardHeight);
        QCOMPARE(card.width(), 180.0);
        QVERIFY(card.bottom() <= cell.bottom());
    }

    void escapeClosesAndClearsTheSearch() {
        ContentScreen* screen = open(catalogue());
        search(QStringLiteral("night"));
        QCOMPARE(screen->gridModel()->rowCount(), 2);
        QPointer<ContentScreen> alive(screen);
        QTest::keyClick(screen, Qt::Key_Escape);
        QTRY_VERIFY(!alive);
        QTRY_COMPARE(f->content->state().searchTitle, QString());
    }

    void gridColumnsFollowTheLayout_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("columns");
        QTest::newRow("720") << 720 << 5;
        QTest::newRow("900") << 900 << 6;
    }
    void gridColumnsFollowTheLayout() {
        QFETCH(int, height);
        QFETCH(int, columns);
        f->newWindow(height);
        ContentState s = catalogue();
        for (int i = 0; i < 10; ++i)
            s.movies << movie({QString::number(100 + i), "10", QStringLiteral("Extra %1").arg(i)});
        ContentScreen* screen = open(s);
        QVERIFY(QTest::qWaitForWindowExposed(&f->host->nav));
        QCOMPARE(screen->columns(), columns);
        QListView* grid = screen->gridView();
        // The first row holds `columns` cells; the next cell starts a new row.
        const int y0 = grid->visualRect(screen->gridModel()->index(0)).top();
        QCOMPARE(grid->visualRect(screen->gridModel()->index(columns - 1)).top(), y0);
        QVERIFY(grid->visualRect(screen->gridModel()->index(columns)).top() > y0);
    }
};

QTEST_MAIN(TestContentScreen)
#include "test_content_screen.moc"
