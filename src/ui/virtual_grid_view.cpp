#include "ui/virtual_grid_view.h"

VirtualGridView::Grid VirtualGridView::posterGrid(bool large) {
    return large ? Grid{.columns = 6, .gap = 10, .cellHeight = 180 + 90}
                 : Grid{.columns = 5, .gap = 5, .cellHeight = 150 + 75};
}

VirtualGridView::VirtualGridView(QWidget* parent) : VirtualListView(parent) {
    setFlow(LeftToRight);
    setWrapping(true);
    setResizeMode(Adjust);
    // The scroll bar comes and goes with the rows; a steady one keeps the
    // column width from flipping between two values.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    updateCells();
}

void VirtualGridView::setGrid(const Grid& grid) {
    grid_ = grid;
    grid_.columns = qMax(1, grid_.columns);
    grid_.gap = qMax(0, grid_.gap);
    updateCells();
}

void VirtualGridView::resizeEvent(QResizeEvent* e) {
    updateCells();
    VirtualListView::resizeEvent(e);
}

void VirtualGridView::updateCells() {
    // Each column takes an equal step of the width; the cell is the step
    // less the gap, so the last column's gap is the free strip at the edge.
    // QListView wraps a line once it would reach the last pixel, hence - 1.
    const int step = qMax(1, (viewport()->width() - 1) / grid_.columns);
    const QSize cell(qMax(1, step - grid_.gap), qMax(1, grid_.cellHeight));
    if (cell == cell_ && rowSize() == QSize(step, cell.height() + grid_.gap)) return;
    cell_ = cell;
    setRowSize(QSize(step, cell.height() + grid_.gap));
}
