#pragma once
// A VirtualListView laid out as a grid of equal cells: a fixed number of
// columns whose width follows the view's width, a gap between cells in both
// directions, rows scrolled per pixel.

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
    // The size of a cell without its gap (what a delegate paints).
    QSize cellSize() const { return cell_; }
    // The cell inside an item rectangle: the gap is on the right and below.
    QRect cellRect(const QRect& itemRect) const { return QRect(itemRect.topLeft(), cell_); }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void updateCells();

    Grid grid_;
    QSize cell_;
};
