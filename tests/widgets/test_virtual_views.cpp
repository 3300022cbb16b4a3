// Long lists and grids over shared records: only visible rows paint and ask
// for pictures, downloads stay bounded through a fast scroll, a flag change
// repaints one row, a search swaps the rows in one reset, a drag scrolls
// without clicking, and "scroll to row" lands where it should.

#include "picture_server.h"
#include "records/content_index.h"
#include "ui/image_cache.h"
#include "ui/indexed_list_model.h"
#include "ui/record_delegate.h"
#include "ui/virtual_grid_view.h"
#include "ui/virtual_list_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
using ContentListModel = IndexedListModel<ContentModel>;

// Paints a plain row and remembers which rows it painted and which of them
// had their picture.
class ProbeDelegate : public RecordDelegate {
public:
    using RecordDelegate::RecordDelegate;
    // Mutable because paint() is const. The painted set is cleared by the tests before a check,
    // while withPicture keeps growing, so a row counts once it has been painted with its picture
    // at any time.
    mutable QSet<int> painted, withPicture;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painted.insert(index.row());
        const ContentPtr& item = ContentListModel::recordAt(index);
        const QRect r = paintRect(option);
        // Painting is what asks for the picture, so a row that is never painted never starts a
        // download. A null pixmap means that it isn't there yet. The row is noted in withPicture
        // on a later paint.
        const QPixmap pm = RecordListModel::of(index)->picture(index, item->icon, QSize(40, 40));
        if (!pm.isNull()) {
            withPicture.insert(index.row());
            p->drawPixmap(r.topLeft(), pm);
        }
        p->drawText(r, item->title);
    }
};

// The id, the title and the picture path all carry the row number, so a record or a request can be
// traced back to its row. Without a server the icon stays empty and there is no picture to fetch.
ContentList makeMovies(int n, const PictureServer* server) {
    ContentList out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QString icon = server ? server->url(QStringLiteral("/img/p%1.png").arg(i)) : QString();
        out.append(std::make_shared<ContentModel>(QString::number(i), QStringLiteral("1"),
                                                  QStringLiteral("Movie %1").arg(i), icon, QString(), QString(),
                                                  QString::number(i), QString(), QString(), false, false, 0.0));
    }
    return out;
}

// Cuts the 6 characters before the number and the 4 after it. "/img/p42.png" has 12 characters, so
// mid(6, 2) gives "42".
int rowOfPath(const QString& path) { return path.mid(6, path.size() - 10).toInt(); } // "/img/p<row>.png"

// A list (rows of 50) or the normal poster grid, 150 000 rows, on screen.
struct Fixture {
    // Holds either kind of view through the list class. The model is declared after it and so is
    // destroyed first, which a Qt item view copes with.
    std::unique_ptr<VirtualListView> view;
    ContentListModel model;
    // Owned by the view, its parent. Setting a delegate on a view does not pass on ownership, so
    // the parent given in the constructor is what frees it.
    ProbeDelegate* delegate = nullptr;

    Fixture(bool grid, const ContentList& movies) {
        if (grid) {
            auto* g = new VirtualGridView;
            g->setPosterGrid(false);
            view.reset(g);
            view->resize(960, 600);
        } else {
            view = std::make_unique<VirtualListView>();
            view->setRowSize(QSize(400, 50));
            view->resize(400, 600);
        }
        // The records go in before the view gets the model, so the view starts with all rows and
        // sees no reset.
        model.setRecords(movies);
        view->setModel(&model);
        delegate = new ProbeDelegate(view.get());
        view->setItemDelegate(delegate);
        view->show();
    }
    // Shown, with the batched layout of every row done.
    bool ready() {
        if (!QTest::qWaitForWindowExposed(view.get())) return false;
        QScrollBar* bar = view->verticalScrollBar();
        // Starts at a value the scroll range can't have, so at least one wait takes place. The
        // loop ends when the range is the same before and after a 20 ms wait, or after 200 rounds,
        // about 4 seconds.
        int last = -1;
        for (int i = 0; i < 200 && bar->maximum() != last; ++i) {
            last = bar->maximum();
            QTest::qWait(20);
        }
        return true;
    }
    void paintNow() {
        delegate->painted.clear();
        // repaint() paints before it returns, unlike update(). The set then holds exactly the rows
        // of this one paint.
        view->viewport()->repaint();
    }
};

void mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
    // A move event has no button of its own, while a press and a release name the left one. The
    // buttons argument is the state after the event: left while pressed or dragging, none at the
    // release.
    QMouseEvent e(type, pos, w->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
} // namespace

// The image cache is one object for the whole process, so its limit and contents outlive each
// test. The shared setup below brings it back to a known state.
class TestVirtualViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY(cacheDir_.isValid());
        // A new temporary directory keeps pictures from earlier runs out. They would otherwise be
        // found on disk and never be requested from the server.
        ImageCache::instance().setCacheDirectory(cacheDir_.path());
    }
    void init() {
        // Puts back the limit that the fast scroll test lowers to 4.
        ImageCache::instance().setMaxDownloads(6);
        // Downloads left from the previous row must end before the memory is cleared. One that
        // finished later would put its picture back.
        QTRY_COMPARE_WITH_TIMEOUT(ImageCache::instance().downloadsInFlight(), 0, 5000);
        ImageCache::instance().clearMemory();
    }

    void kinds_data() {
        QTest::addColumn<bool>("grid");
        QTest::newRow("list") << false;
        QTest::newRow("grid") << true;
    }

    void visibleRowsOnlyPaintAndFetch_data() { kinds_data(); }
    void visibleRowsOnlyPaintAndFetch() {
        QFETCH(bool, grid);
        // Declared before the fixture, so the server is still there while the view and the model
        // are being destroyed.
        PictureServer server;
        Fixture f(grid, makeMovies(150000, &server));
        QVERIFY(f.ready());
        // Gathers the rows of both scroll positions. The list of requests is held against it at
        // the end.
        QSet<int> shown;
        auto check = [&] {
            f.paintNow();
            const auto [first, last] = f.view->visibleRows();
            QVERIFY(last >= first);
            // A 600-high view holds 12 rows of 50, or 13 when the first and the last are cut. The
            // grid's lines are 230 high, so parts of 4 lines fit at most: 4 × 5 = 20 cells.
            QVERIFY(last - first + 1 <= (grid ? 20 : 13));
            for (int r = first; r <= last; ++r)
                shown.insert(r);
            QSet<int> visible;
            for (int r = first; r <= last; ++r)
                visible.insert(r);
            QCOMPARE(f.delegate->painted, visible);
        };
        check();
        // Jumps to the middle in one step. The rows in between are never on screen and must not be
        // asked for.
        f.view->verticalScrollBar()->setValue(f.view->verticalScrollBar()->maximum() / 2);
        check();
        const auto [first, last] = f.view->visibleRows();
        QVERIFY(first > 70000);
        // Every visible row gets its picture and repaints by itself.
        QTRY_VERIFY_WITH_TIMEOUT(
            ImageCache::instance().downloadsInFlight() == 0 && ImageCache::instance().queuedDownloads() == 0, 5000);
        // There is no paintNow() here: an arriving picture has to cause the repaint of its row by
        // itself.
        QTRY_VERIFY([&] {
            for (int r = first; r <= last; ++r)
                if (!f.delegate->withPicture.contains(r)) return false;
            return true;
        }());
        // And nothing else was fetched.
        for (const QString& path : server.order())
            QVERIFY2(shown.contains(rowOfPath(path)), qPrintable(path));
        // With every picture delivered, no row may still be noted as waiting.
        QCOMPARE(f.model.waitingRows(), 0);
    }

    void fastScrollKeepsDownloadsBounded_data() { kinds_data(); }
    void fastScrollKeepsDownloadsBounded() {
        QFETCH(bool, grid);
        PictureServer server;
        // Slow answers make the requests pile up while the scroll goes on. With instant ones the
        // limits would hardly be reached.
        server.setDelayMs(40);
        auto& cache = ImageCache::instance();
        cache.setMaxDownloads(4);
        Fixture f(grid, makeMovies(150000, &server));
        QVERIFY(f.ready());
        QScrollBar* bar = f.view->verticalScrollBar();
        for (int page = 0; page < 300; ++page) {
            // One full page each time, so the rows of the page before leave the screen, usually
            // with their pictures still on the way.
            bar->setValue(bar->value() + f.view->viewport()->height());
            f.paintNow();
            // Lets finished downloads come in and queued ones start, as they would between two
            // frames.
            QApplication::processEvents();
            QVERIFY(cache.downloadsInFlight() <= 4);
            const auto [first, last] = f.view->visibleRows();
            // Only what is on screen stays queued or waiting.
            QVERIFY(cache.queuedDownloads() <= last - first + 1);
            // Requests of rows that have scrolled away must be dropped. If they were kept, 300
            // pages of 12 rows would leave thousands waiting and the rows on screen would come
            // last.
            QVERIFY(f.model.waitingRows() <= last - first + 1);
        }
        // The peak also covers the moments between the checks in the loop.
        QVERIFY(cache.peakDownloadsInFlight() <= 4);
        const auto [first, last] = f.view->visibleRows();
        // The scroll ends here, and its last rows must still get their pictures: dropping old
        // requests may not drop these. QTRY evaluates the whole lambda again on each try.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (int r = first; r <= last; ++r)
                    if (!f.delegate->withPicture.contains(r)) return false;
                return true;
            }(),
            5000);
    }

    void oneRecordChangedRepaintsOneRow_data() { kinds_data(); }
    void oneRecordChangedRepaintsOneRow() {
        QFETCH(bool, grid);
        // No server, so no picture can arrive and repaint a row behind the test's back.
        const ContentList movies = makeMovies(150000, nullptr);
        Fixture f(grid, movies);
        QVERIFY(f.ready());
        QTest::qWait(100); // the first layout and paints settle
        QSignalSpy resets(&f.model, &QAbstractItemModel::modelReset);
        QSignalSpy layouts(&f.model, &QAbstractItemModel::layoutChanged);
        f.delegate->painted.clear();
        // The list and the model share the records, so the model sees the new flag at once. It
        // can't notice the change by itself, which is why recordChanged() has to follow.
        movies[3]->liked = true;
        f.model.recordChanged(movies[3].get());
        QTRY_VERIFY(!f.delegate->painted.isEmpty());
        // Leaves time for further repaints, so that a neighbour painted a little later would be
        // caught too.
        QTest::qWait(30);
        QCOMPARE(f.delegate->painted, QSet<int>{3});
        // A record not on screen repaints nothing.
        f.delegate->painted.clear();
        f.model.recordChanged(movies[120000].get());
        QTest::qWait(30);
        QVERIFY(f.delegate->painted.isEmpty());
        // A change in one record must not come as a reset or a new layout, which would make the
        // view go through all 150 000 rows.
        QCOMPARE(resets.size(), 0);
        QCOMPARE(layouts.size(), 0);
    }

    void searchSwapsTheRowsInOneReset() {
        const ContentList movies = makeMovies(150000, nullptr);
        ContentListModel model;
        model.setRecords(movies);
        // Built over the same list as the model. The rows it returns are positions in that list,
        // so they mean something only to a model that holds it.
        ContentIndex index(movies);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
        // The titles that contain this text, case aside, are 1499, 14990 to 14999 and 149900 to
        // 149999: 111 of 150 000. The order comes from the index too; the model keeps the rows as
        // they are given.
        model.setRows(index.filterAndSortRows(QStringLiteral("all"), QStringLiteral("movie 1499"), ContentSort::ZToA));
        const ContentList expected =
            index.filterAndSort(QStringLiteral("all"), QStringLiteral("movie 1499"), ContentSort::ZToA);
        // One reset for the whole change. Removing the other rows one by one would send the view a
        // signal for each gap.
        QCOMPARE(resets.size(), 1);
        QCOMPARE(inserts.size() + removes.size(), 0);
        QCOMPARE(model.rowCount(), int(expected.size()));
        for (int r = 0; r < model.rowCount(); ++r)
            QCOMPARE(model.record(r), expected[r]);
        // The records themselves are shared, never copied.
        QCOMPARE(model.records().constData(), movies.constData());
        QCOMPARE(model.data(model.index(0), RecordListModel::RecordRole).value<ContentPtr>(), expected[0]);
        // Stale rows from another list are left out, not read.
        model.setRows({5, -1, 150000, 7});
        // -1 is below the range and 150000 is one past its end. That leaves 5 and 7, closed up, so
        // row 1 is now record 7.
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.record(1), movies[7]);
        // Asking past the last row gives a null record, and an index past it gives an invalid
        // value. Neither reads outside the rows.
        QVERIFY(!model.record(2));
        QVERIFY(!model.data(model.index(5), Qt::DisplayRole).isValid());
        model.showAll();
        QCOMPARE(model.rowCount(), 150000);
    }

    // Moving the scroll bar repaints the rows it brings on screen (the grid
    // lays its rows out itself, so QListView's scrolling cannot move it).
    void scrollingPaintsTheRowsBroughtOnScreen_data() {
        QTest::addColumn<bool>("grid");
        QTest::newRow("list") << false;
        QTest::newRow("grid") << true;
    }
    void scrollingPaintsTheRowsBroughtOnScreen() {
        QFETCH(bool, grid);
        Fixture f(grid, makeMovies(5000, nullptr));
        QVERIFY(f.ready());
        QScrollBar* bar = f.view->verticalScrollBar();
        QTRY_VERIFY(!f.delegate->painted.isEmpty());
        f.delegate->painted.clear();
        // Moves on by three rows or three lines, so the last visible row was not on screen before
        // and can't have been painted earlier.
        bar->setValue(bar->value() + 3 * f.view->rowSize().height());
        const auto [first, last] = f.view->visibleRows();
        // Nothing asks for a repaint here: it has to come from the scroll bar's change alone.
        QTRY_VERIFY(f.delegate->painted.contains(last));
        QVERIFY(first > 0);
    }

    void dragScrollsWithoutClicking_data() {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<int>("move");
        QTest::addColumn<bool>("clicks");
        // Each kind of view gets the same three moves. Two pixels are still a click, while 120 are
        // a drag, which scrolls and must not click.
        for (const bool grid : {false, true}) {
            const char* kind = grid ? "grid: " : "list: ";
            QTest::addRow("%spress and release", kind) << grid << 0 << true;
            QTest::addRow("%stiny wobble", kind) << grid << 2 << true;
            QTest::addRow("%sdrag", kind) << grid << 120 << false;
        }
    }
    void dragScrollsWithoutClicking() {
        QFETCH(bool, grid);
        QFETCH(int, move);
        QFETCH(bool, clicks);
        Fixture f(grid, makeMovies(1000, nullptr));
        QVERIFY(f.ready());
        QSignalSpy clicked(f.view.get(), &QAbstractItemView::clicked);
        QWidget* vp = f.view->viewport();
        const QPoint start(100, 325); // the middle of row 6 (list), a cell of the second line (grid)
        // Read before the press. After a drag the same point lies over another row.
        const int row = f.view->indexAt(start).row();
        mouse(vp, QEvent::MouseButtonPress, start, Qt::LeftButton);
        // Four moves, as from a real pointer. For 120 they are at 30, 60, 90 and 120; for 2 they
        // are at 0, 1, 1 and 2.
        for (int step = 1; step <= 4; ++step)
            mouse(vp, QEvent::MouseMove, start - QPoint(0, move * step / 4), Qt::LeftButton);
        mouse(vp, QEvent::MouseButtonRelease, start - QPoint(0, move), Qt::NoButton);
        QCOMPARE(clicked.size(), clicks ? 1 : 0);
        if (clicks) QCOMPARE(clicked[0][0].value<QModelIndex>().row(), row);
        // The content follows the pointer one to one: 120 pixels up scroll by exactly 120, so
        // nothing is lost to the distance that first tells a drag from a click.
        QCOMPARE(f.view->verticalScrollBar()->value(), clicks ? 0 : move);
        // The view is left in its normal state: the next click is a click.
        clicked.clear();
        // A drag state left over from the first release would swallow this click.
        mouse(vp, QEvent::MouseButtonPress, start, Qt::LeftButton);
        mouse(vp, QEvent::MouseButtonRelease, start, Qt::NoButton);
        QCOMPARE(clicked.size(), 1);
    }

    // A view in the focus model highlights its current row while it holds
    // the focus; the pointer moving makes the row under it current. A view
    // set to take no focus highlights the row under the pointer only.
    void highlightFollowsFocusOrPointer_data() {
        QTest::addColumn<bool>("focusable");
        QTest::newRow("focus model") << true;
        QTest::newRow("no focus: pointer only") << false;
    }
    void highlightFollowsFocusOrPointer() {
        QFETCH(bool, focusable);
        Fixture f(false, makeMovies(100, nullptr));
        if (!focusable) f.view->setFocusPolicy(Qt::NoFocus);
        QVERIFY(f.ready());
        QApplication::setActiveWindow(f.view.get());
        // Counts the changes of the highlighted row. A repeated report of the same row would show
        // up as an extra one.
        QSignalSpy hovered(f.view.get(), &VirtualListView::hoveredRowChanged);
        // Rows are 50 high, so y = 125 lies in row 2, which covers 100 to 149.
        mouse(f.view->viewport(), QEvent::MouseMove, QPoint(10, 125), Qt::NoButton);
        QCOMPARE(f.view->hoveredRow(), 2);
        QCOMPARE(f.view->hoverValue(f.model.index(2)), 1.0);
        QCOMPARE(f.view->hoverValue(f.model.index(3)), 0.0);
        QCOMPARE(f.view->hasFocus(), focusable);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(f.view.get(), &leave);
        // The focus stays where the pointer left it.
        QCOMPARE(f.view->hoveredRow(), focusable ? 2 : -1);
        // In the focus model the one change is to row 2. Otherwise there are two: to row 2, and to
        // none when the pointer leaves.
        QCOMPARE(hovered.size(), focusable ? 1 : 2);
        // What follows is about the focus and the keys, which a view without focus does not take
        // part in.
        if (!focusable) return;
        // The keys move on from there; a move Qt makes up under the still
        // pointer (rows scrolled under it) does not take the highlight back.
        QTest::keyClick(f.view.get(), Qt::Key_Down);
        QCOMPARE(f.view->hoveredRow(), 3);
        // The same point as in the first move, so the pointer has not really moved. Taking it as a
        // move would bring the highlight back to row 2.
        mouse(f.view->viewport(), QEvent::MouseMove, QPoint(10, 125), Qt::NoButton);
        QCOMPARE(f.view->hoveredRow(), 3);
        // The focus elsewhere: no highlight, and the row comes back with it.
        QWidget other;
        other.setFocusPolicy(Qt::StrongFocus);
        other.show();
        QApplication::setActiveWindow(&other);
        other.setFocus();
        QTRY_COMPARE(f.view->hoveredRow(), -1);
        QApplication::setActiveWindow(f.view.get());
        f.view->setFocus();
        // The current row was kept while the focus was away. Just the highlight was gone.
        QTRY_COMPARE(f.view->hoveredRow(), 3);
    }

    // The keys move the current row and scroll it into view; a key that
    // cannot move it goes on to the parent (the screen moves the focus).
    void keysMoveTheCurrentRow_data() {
        // The last column counts the keys handed on. "Down twice" uses both keys and hands on
        // none, while Left and Right mean nothing in a list and both go to the parent.
        QTest::addColumn<bool>("grid");
        QTest::addColumn<int>("from");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("passedOn");
        using K = QList<int>;
        QTest::newRow("list down twice") << false << 0 << K{Qt::Key_Down, Qt::Key_Down} << 2 << 0;
        QTest::newRow("list up at the top") << false << 0 << K{Qt::Key_Up} << 0 << 1;
        QTest::newRow("list left and right") << false << 5 << K{Qt::Key_Left, Qt::Key_Right} << 5 << 2;
        // A page is what fits on screen: 600 / 50 = 12 rows.
        QTest::newRow("list page down") << false << 0 << K{Qt::Key_PageDown} << 12 << 0;
        QTest::newRow("list end, down") << false << 0 << K{Qt::Key_End, Qt::Key_Down} << 99 << 1;
        QTest::newRow("list home") << false << 50 << K{Qt::Key_Home} << 0 << 0;
        // Right goes to 1, and Down adds one line of 5 cells: 1 + 5 = 6.
        QTest::newRow("grid right, down") << true << 0 << K{Qt::Key_Right, Qt::Key_Down} << 6 << 0;
        QTest::newRow("grid left at column 0") << true << 5 << K{Qt::Key_Left} << 5 << 1;
        QTest::newRow("grid right at the last column") << true << 4 << K{Qt::Key_Right} << 4 << 1;
        QTest::newRow("grid up on the first line") << true << 3 << K{Qt::Key_Up} << 3 << 1;
        // 23 rows: the last line holds 20..22; Down from 18 lands on 22.
        QTest::newRow("grid down to a short last line") << true << 18 << K{Qt::Key_Down, Qt::Key_Down} << 22 << 1;
        QTest::newRow("grid end") << true << 0 << K{Qt::Key_End} << 22 << 0;
    }
    void keysMoveTheCurrentRow() {
        QFETCH(bool, grid);
        QFETCH(int, from);
        QFETCH(QList<int>, keys);
        QFETCH(int, row);
        QFETCH(int, passedOn);
        // The parent counts the keys the view hands on.
        struct Parent : QWidget {
            int keys = 0;
            // Handled without calling the base class, so the key event ends here and is counted
            // once.
            void keyPressEvent(QKeyEvent*) override { ++keys; }
        } parent;
        // Declared after the parent, so the fixture deletes the view first and the view leaves the
        // parent's children. In the other order the parent would delete a view that the fixture
        // still owns.
        Fixture f(grid, makeMovies(grid ? 23 : 100, nullptr));
        // A horizontal bar would take height from the viewport, and with it the number of rows in
        // a page.
        f.view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        f.view->setParent(&parent);
        parent.resize(f.view->size());
        parent.show();
        QVERIFY(f.ready());
        QApplication::setActiveWindow(&parent);
        f.view->setFocus();
        f.view->setCurrentRow(from);
        // Making a row current may scroll to it. The keys start from a view at rest.
        QTRY_VERIFY(!f.view->isScrollAnimating());
        for (int key : keys)
            QTest::keyClick(f.view.get(), Qt::Key(key));
        QCOMPARE(f.view->currentIndex().row(), row);
        QCOMPARE(parent.keys, passedOn);
        // The highlight moves with the current row, also for keys that were handed on.
        QCOMPARE(f.view->hoveredRow(), row);
        // The current row ends whole on screen.
        QTRY_VERIFY(!f.view->isScrollAnimating());
        const QRect shown = f.view->visualRect(f.view->currentIndex());
        // bottom() is the last pixel inside the row, so it must be less than the height, not equal
        // to it.
        QVERIFY(shown.top() >= 0 && shown.bottom() < f.view->viewport()->height());
        // OK is a click on it, once per press.
        QSignalSpy clicked(f.view.get(), &QAbstractItemView::clicked);
        QTest::keyClick(f.view.get(), Qt::Key_Return);
        // A held Return sends repeats like this one. It must not click the row again.
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(f.view.get(), &held);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.first().first().toModelIndex().row(), row);
    }

    void scrollToRowAnimates_data() {
        QTest::addColumn<bool>("strip");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("ms");
        // Row 40 starts at 40 × 50 = 2000. Row 995 would start at 49 750, but 1000 rows in a
        // 600-high view can't scroll beyond 49 400, so the target is the end. The strip is
        // scrolled sideways in steps of 190.
        QTest::addColumn<int>("expected"); // -1: the end of the list
        QTest::newRow("list row 40") << false << 40 << 300 << 40 * 50;
        QTest::newRow("list near the end") << false << 995 << 300 << -1;
        QTest::newRow("list at once") << false << 40 << 0 << 40 * 50;
        QTest::newRow("strip episode 5") << true << 5 << 300 << 5 * 190;
    }
    void scrollToRowAnimates() {
        QFETCH(bool, strip);
        QFETCH(int, row);
        QFETCH(int, ms);
        QFETCH(int, expected);
        Fixture f(false, makeMovies(strip ? 20 : 1000, nullptr));
        if (strip) {
            f.view->setFlow(QListView::LeftToRight);
            f.view->setRowSize(QSize(190, 120));
            f.view->resize(1000, 140);
        }
        QVERIFY(f.ready());
        QScrollBar* bar = strip ? f.view->horizontalScrollBar() : f.view->verticalScrollBar();
        // Read after ready(), because the range is final only when all rows are laid out.
        if (expected < 0) expected = bar->maximum();
        f.view->scrollToRow(row, ms, QEasingCurve::InOutCubic);
        // The target is known as soon as the call returns, while the bar may still be on its way.
        QCOMPARE(f.view->scrollTarget(), expected);
        if (ms > 0) {
            QVERIFY(f.view->isScrollAnimating());
            // Catches a jump: an animated scroll must not have arrived when the call returns.
            QVERIFY(bar->value() < expected);
            QTRY_COMPARE(bar->value(), expected);
        } else {
            QCOMPARE(bar->value(), expected);
        }
        QVERIFY(!f.view->isScrollAnimating());
    }

    void dragStopsAScrollAnimation() {
        Fixture f(false, makeMovies(1000, nullptr));
        QVERIFY(f.ready());
        // Two seconds are far longer than the events below take, so the animation would still be
        // running if the drag did not stop it.
        f.view->scrollToRow(500, 2000, QEasingCurve::Linear);
        QWidget* vp = f.view->viewport();
        mouse(vp, QEvent::MouseButtonPress, QPoint(100, 300), Qt::LeftButton);
        mouse(vp, QEvent::MouseMove, QPoint(100, 250), Qt::LeftButton);
        QVERIFY(!f.view->isScrollAnimating());
        mouse(vp, QEvent::MouseButtonRelease, QPoint(100, 250), Qt::NoButton);
    }

    // The mode fixes the columns, the gap and the cell height. The width changes the cell width
    // alone, so even 700 pixels keep 6 columns in the large mode.
    void gridCellsFollowTheWidth_data() {
        QTest::addColumn<bool>("large");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("cellHeight");
        QTest::newRow("normal") << false << 900 << 5 << 5 << 225;
        QTest::newRow("large") << true << 1400 << 6 << 10 << 270;
        QTest::newRow("large, narrow") << true << 700 << 6 << 10 << 270;
    }
    void gridCellsFollowTheWidth() {
        QFETCH(bool, large);
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, gap);
        QFETCH(int, cellHeight);
        VirtualGridView grid;
        grid.setPosterGrid(large);
        ContentListModel model;
        model.setRecords(makeMovies(100, nullptr));
        grid.setModel(&model);
        grid.setItemDelegate(new ProbeDelegate(&grid));
        grid.resize(width, 700);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // One column with its gap. For a viewport of 900 this is 899 / 5 = 179, which leaves 174
        // for the cell. Without the - 1 five columns of 180 would fill the 900 exactly; now they
        // always end short of the edge.
        const int step = (grid.viewport()->width() - 1) / columns;
        QCOMPARE(grid.cellSize(), QSize(step - gap, cellHeight));
        const QRect first = grid.visualRect(model.index(0));
        const QRect lastOfLine = grid.visualRect(model.index(columns - 1));
        const QRect nextLine = grid.visualRect(model.index(columns));
        QCOMPARE(lastOfLine.top(), first.top());
        QCOMPARE(lastOfLine.left(), first.left() + (columns - 1) * step);
        QVERIFY(lastOfLine.left() + grid.cellSize().width() <= grid.viewport()->width());
        QCOMPARE(nextLine.left(), first.left());
        // The gap also stands between the lines, so the next one starts at 225 + 5 = 230 in the
        // normal mode.
        QCOMPARE(nextLine.top(), first.top() + cellHeight + gap);
        // Resizing the view keeps the column count.
        grid.resize(width + 120, 700);
        QApplication::processEvents();
        // The first row after a full line is still at the left edge, so the wider view made its
        // cells wider and did not add a column.
        QCOMPARE(grid.visualRect(model.index(columns)).left(), first.left());
        QCOMPARE(grid.cellSize().width(), (grid.viewport()->width() - 1) / columns - gap);
    }

    // The grid places rows by whole lines: the row under a point, the last
    // partial line, the scroll range and a click all follow from row / columns.
    void gridLinesPlaceRowsAndPoints_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("scrollLine"); // the line scrolled to the top; -1: the end
        QTest::newRow("one partial line") << 3 << 0;
        QTest::newRow("full lines") << 1000 << 0;
        QTest::newRow("partial last line, at the end") << 1003 << -1;
        QTest::newRow("150 000, the middle") << 150000 << 15000;
    }
    void gridLinesPlaceRowsAndPoints() {
        QFETCH(int, rows);
        QFETCH(int, scrollLine);
        Fixture f(true, makeMovies(rows, nullptr));
        QVERIFY(f.ready());
        // The fixture was asked for a grid, so the view behind the list pointer is one and the
        // cast holds.
        auto* grid = static_cast<VirtualGridView*>(f.view.get());
        const int columns = grid->grid().columns;
        const QSize step = grid->rowSize();
        // Rounds up so that a partial line counts: 1003 rows give (1003 + 4) / 5 = 201 lines, the
        // last with 3 cells.
        const int lines = (rows + columns - 1) / columns;
        QScrollBar* bar = grid->verticalScrollBar();
        // A single line is lower than the view. The difference would be negative there, so the
        // range ends at 0.
        QCOMPARE(bar->maximum(), qMax(0, lines * step.height() - grid->viewport()->height()));
        bar->setValue(scrollLine < 0 ? bar->maximum() : scrollLine * step.height());
        const int top = bar->value();
        const auto [first, last] = grid->visibleRows();
        QCOMPARE(first, top / step.height() * columns);
        QVERIFY(last < rows);
        QVERIFY(last >= first);
        if (scrollLine < 0) QCOMPARE(last, rows - 1);
        for (const int row : {first, first + 1, (first + last) / 2, last}) {
            const QRect r = grid->visualRect(f.model.index(row));
            QCOMPARE(r.topLeft(), QPoint(row % columns * step.width(), row / columns * step.height() - top));
            QCOMPARE(r.size(), step);
            // Inside the cell, in its gap and on its last pixel: still this row.
            for (const QPoint p : {r.center(), r.topLeft() + QPoint(grid->cellSize().width() + 1, 3), r.bottomRight()})
                QCOMPARE(grid->indexAt(p).row(), row);
        }
        // Past the last cell of a partial last line, right of the last
        // column, and below the last line there is no row.
        if (rows % columns) {
            // The place right after the last cell would belong to the next row, if there were one.
            // It is tried only when the last line is on screen.
            const QRect lastCell = grid->visualRect(f.model.index(rows - 1));
            if (lastCell.bottom() < grid->viewport()->height())
                QVERIFY(!grid->indexAt(lastCell.center() + QPoint(step.width(), 0)).isValid());
        }
        // The step is rounded down, so a narrow strip can remain to the right of the last column.
        // A point there must not be taken for the first cell of the next line.
        QVERIFY(!grid->indexAt(QPoint(columns * step.width() + 1, 10)).isValid());
        // Holds for content that ends above the lower edge of the view, as with 3 rows. Otherwise
        // there is no point below the last line to try.
        if (lines * step.height() - top < grid->viewport()->height())
            QVERIFY(!grid->indexAt(QPoint(5, lines * step.height() - top + 2)).isValid());
        // A click on a cell is a click on its row.
        QSignalSpy clicked(grid, &QAbstractItemView::clicked);
        const QPoint at = grid->visualRect(f.model.index(last)).center();
        mouse(grid->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(grid->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked[0][0].value<QModelIndex>().row(), last);
    }

    // Switching between 5 and 6 columns (the window goes full screen) keeps
    // the rows the user was looking at on screen, and fewer rows after a
    // search pull the scroll position back into range.
    void gridKeepsItsPlaceAcrossColumnsAndResets() {
        Fixture f(true, makeMovies(150000, nullptr));
        QVERIFY(f.ready());
        auto* grid = static_cast<VirtualGridView*>(f.view.get());
        QScrollBar* bar = grid->verticalScrollBar();
        // A duration of 0 scrolls at once. 90003 is the fourth cell of its line, so the line at
        // the top starts at 90000.
        grid->scrollToRow(90003, 0);
        QCOMPARE(grid->visibleRows().first, 90000);
        // Goes from 5 columns to 6, back to 5 and to 6 again, so an error that grows with each
        // switch would move the row out of view.
        for (const bool large : {true, false, true}) {
            grid->setPosterGrid(large);
            QApplication::processEvents();
            const auto [first, last] = grid->visibleRows();
            QVERIFY2(first <= 90003 && 90003 <= last, qPrintable(QStringLiteral("%1..%2").arg(first).arg(last)));
            QCOMPARE(first % grid->grid().columns, 0);
            // The new position is again a whole number of lines, so no line is cut at the top
            // after the switch.
            QCOMPARE(bar->value() % grid->rowSize().height(), 0);
        }
        grid->resize(1200, 700);
        QApplication::processEvents();
        QVERIFY(grid->visibleRows().first <= 90003 && 90003 <= grid->visibleRows().second);
        // The view is still some 15 000 lines down when 13 rows replace the 150 000, so the old
        // scroll position lies far past the new end.
        f.model.setRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
        QApplication::processEvents();
        // In 6 columns 13 rows make 3 lines of 270 + 10 = 280, together 840. A 700-high viewport
        // leaves a range of 140.
        QCOMPARE(bar->maximum(), 3 * grid->rowSize().height() - grid->viewport()->height());
        // 140 is less than one line, so even at the end part of the first line shows and all 13
        // rows are visible.
        QCOMPARE(grid->visibleRows(), std::make_pair(0, 12));
        f.paintNow();
        QCOMPARE(f.delegate->painted.size(), 13);
    }

private:
    // Lives as long as the test object, because the shared cache keeps using this path through all
    // tests. The directory is removed with it.
    QTemporaryDir cacheDir_;
};

QTEST_MAIN(TestVirtualViews)
#include "test_virtual_views.moc"
