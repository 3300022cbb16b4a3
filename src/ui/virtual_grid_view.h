#pragma once
// A VirtualListView laid out as a grid of equal cells: a fixed number of
// columns whose width follows the view's width, a gap between cells in both
// directions, rows scrolled per pixel.
//
// The grid lays itself out by whole lines instead of item by item: row r sits
// on line r / columns, column r % columns, so placing a row, finding the row
// at a point and sizing the scroll range are arithmetic. A new set of rows (a
// search over 150 000 titles) costs nothing beyond the rows painted; only the
// rows on screen ever get a rectangle.

#include "ui/virtual_list_view.h"

class VirtualGridView : public VirtualListView {
    Q_OBJECT
public:
    struct Grid {
        int columns = 5;
        int gap = 5;
        int cellHeight = 225;
    };
    // The poster grid: 6 columns, gap 10, cells of a 180 poster + 90 in the
    // large layout; 5 columns, gap 5, cells of a 150 poster + 75 otherwise.
    static Grid posterGrid(bool large);

    explicit VirtualGridView(QWidget* parent = nullptr);

    void setGrid(const Grid& grid);
    void setPosterGrid(bool large) { setGrid(posterGrid(large)); }
    const Grid& grid() const { return grid_; }
    // A row painted after all others, whose delegate may paint `overflow`
    // below its cell (a highlighted tile growing over the row beneath); -1
    // for none.
    void setRaisedRow(int row, int overflow);
    int raisedRow() const { return raisedRow_; }
    // The size of a cell without its gap (what a delegate paints).
    QSize cellSize() const { return cell_; }
    // The cell inside an item rectangle: the gap is on the right and below.
    QRect cellRect(const QRect& itemRect) const { return QRect(itemRect.topLeft(), cell_); }

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void updateGeometries() override;
    void scrollViewport(int dx, int dy) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    // Left and Right within a line, Up and Down by a line (Down from a line
    // above the last one lands at least on the last row), a page by the
    // lines on screen; -1 at the grid's edges.
    int rowAfterKey(int row, int key) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;

private:
    int rowCount() const;
    int lineCount() const;
    int lineHeight() const { return rowSize().height(); }
    // The rows whose cells meet rect (viewport coordinates); (0, -1) when none.
    std::pair<int, int> rowsIn(const QRect& rect) const;
    // Applies new cell sizes, keeping the row at the top of the view in place.
    void updateCells();

    Grid grid_;
    QSize cell_;
    int raisedRow_ = -1;
    int raisedOverflow_ = 0;
    int laidColumns_ = 1;   // the columns the scroll position was last laid out for
    int ownSingleStep_ = 0; // the wheel step we set; a screen's own setting wins
};
