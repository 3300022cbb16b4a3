#include "ui/virtual_grid_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <limits>

VirtualGridView::Grid VirtualGridView::posterGrid(bool large) {
    return large ? Grid{.columns = 6, .gap = 10, .cellHeight = 180 + 90}
                 : Grid{.columns = 5, .gap = 5, .cellHeight = 150 + 75};
}

VirtualGridView::VirtualGridView(QWidget* parent) : VirtualListView(parent) {
    // Flow and wrapping only tell the base which way the grid scrolls; the
    // layout below never runs QListView's own.
    setFlow(LeftToRight);
    setWrapping(true);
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

int VirtualGridView::rowCount() const { return model() ? model()->rowCount(rootIndex()) : 0; }

int VirtualGridView::lineCount() const { return (rowCount() + grid_.columns - 1) / grid_.columns; }

void VirtualGridView::updateCells() {
    // Each column takes an equal step of the width; the cell is the step
    // less the gap, so the last column's gap is the free strip at the edge
    // (one pixel is kept free, as QListView's wrapping always did).
    const int step = qMax(1, (viewport()->width() - 1) / grid_.columns);
    const QSize cell(qMax(1, step - grid_.gap), qMax(1, grid_.cellHeight));
    const QSize row(step, cell.height() + grid_.gap);
    if (cell == cell_ && rowSize() == row) return;
    // The row at the top of the view stays at the top, at the same depth into
    // its line, whatever the new column count puts on each line.
    QScrollBar* bar = verticalScrollBar();
    const int oldHeight = rowSize().height();
    const int oldLine = oldHeight > 0 ? bar->value() / oldHeight : 0;
    const int depth = oldHeight > 0 ? bar->value() - oldLine * oldHeight : 0;
    const int topRow = oldLine * laidColumns_;
    cell_ = cell;
    laidColumns_ = grid_.columns;
    setRowSize(row); // the base keeps QListView's grid size in step; no layout runs
    if (bar->singleStep() == ownSingleStep_ || bar->singleStep() == 1) {
        ownSingleStep_ = row.height() / 3;
        bar->setSingleStep(ownSingleStep_);
    }
    updateGeometries();
    bar->setValue((topRow / grid_.columns) * row.height() + qMin(depth, row.height() - 1));
    viewport()->update();
}

void VirtualGridView::doItemsLayout() {
    // QListView would place every row one by one here; the grid's places are
    // arithmetic, so a layout is only the scroll range and a repaint.
    QAbstractItemView::doItemsLayout();
}

void VirtualGridView::updateGeometries() {
    QScrollBar* v = verticalScrollBar();
    const int extent = viewport()->height();
    const qint64 content = qint64(lineCount()) * lineHeight();
    v->setPageStep(qMax(1, extent));
    v->setRange(0, int(std::clamp<qint64>(content - extent, 0, std::numeric_limits<int>::max())));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

void VirtualGridView::resizeEvent(QResizeEvent* e) {
    // QListView would wait 100 ms and lay every row out again; here the cells
    // follow at once.
    QAbstractItemView::resizeEvent(e);
    updateCells();
    updateGeometries();
}

void VirtualGridView::scrollViewport(int dx, int dy) {
    // QListView scrolls a wrapping view by the line positions of its own
    // layout, which never runs here: without them it would move the scroll
    // bar and leave the picture where it was.
    viewport()->scroll(isRightToLeft() ? -dx : dx, dy);
}

int VirtualGridView::horizontalOffset() const { return horizontalScrollBar()->value(); }

int VirtualGridView::verticalOffset() const { return verticalScrollBar()->value(); }

QRect VirtualGridView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex()) return {};
    const int row = index.row();
    if (row >= rowCount()) return {};
    const QSize step = rowSize();
    const int line = row / grid_.columns, column = row % grid_.columns;
    return QRect(column * step.width() - horizontalOffset(), line * step.height() - verticalOffset(), step.width(),
                 step.height());
}

QModelIndex VirtualGridView::indexAt(const QPoint& point) const {
    const QSize step = rowSize();
    if (!model() || step.width() <= 0 || step.height() <= 0) return {};
    const int x = point.x() + horizontalOffset(), y = point.y() + verticalOffset();
    if (x < 0 || y < 0) return {};
    const int column = x / step.width();
    if (column >= grid_.columns) return {};
    const qint64 row = qint64(y / step.height()) * grid_.columns + column;
    if (row >= rowCount()) return {};
    return model()->index(int(row), modelColumn(), rootIndex());
}

std::pair<int, int> VirtualGridView::rowsIn(const QRect& rect) const {
    const int n = rowCount();
    const QSize step = rowSize();
    if (n == 0 || !rect.isValid() || step.height() <= 0) return {0, -1};
    const int top = qMax(0, rect.top() + verticalOffset());
    const int bottom = rect.bottom() + verticalOffset();
    if (bottom < top) return {0, -1};
    const int firstLine = top / step.height(), lastLine = bottom / step.height();
    const qint64 first = qint64(firstLine) * grid_.columns;
    if (first >= n) return {0, -1};
    const qint64 last = qMin<qint64>(n - 1, (qint64(lastLine) + 1) * grid_.columns - 1);
    return {int(first), int(last)};
}

void VirtualGridView::paintEvent(QPaintEvent* e) {
    reportVisibleRows();
    if (!model() || !itemDelegate()) return;
    const auto [first, last] = rowsIn(e->rect());
    if (last < first) return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State base = option.state;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QItemSelectionModel* selections = selectionModel();
    const int hovered = hoveredRow();
    const auto paintRow = [&](int row, const QRect& reach) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        option.rect = visualRect(index);
        if (!e->region().intersects(option.rect.adjusted(0, 0, 0, reach.height()))) return;
        option.state = base;
        if (selections && selections->isSelected(index)) option.state |= QStyle::State_Selected;
        if ((base & QStyle::State_Enabled) && !(model()->flags(index) & Qt::ItemIsEnabled))
            option.state &= ~QStyle::State_Enabled;
        option.palette.setCurrentColorGroup(option.state & QStyle::State_Enabled ? QPalette::Normal
                                                                                 : QPalette::Disabled);
        if (focus && index == current) option.state |= QStyle::State_HasFocus;
        option.state.setFlag(QStyle::State_MouseOver, row == hovered);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    };
    const bool raised = raisedRow_ >= 0 && raisedRow_ < rowCount();
    for (int row = first; row <= last; ++row)
        if (!raised || row != raisedRow_) paintRow(row, QRect());
    // Last, over its neighbours, also when only the part below its cell is
    // to be repainted.
    if (raised) paintRow(raisedRow_, QRect(0, 0, 0, raisedOverflow_));
}

void VirtualGridView::setRaisedRow(int row, int overflow) {
    if (row == raisedRow_ && overflow == raisedOverflow_) return;
    raisedRow_ = row;
    raisedOverflow_ = qMax(0, overflow);
    viewport()->update();
}

void VirtualGridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const QRect r = visualRect(index);
    if (!r.isValid()) return;
    QScrollBar* bar = verticalScrollBar();
    const int extent = viewport()->height();
    int top = bar->value();
    switch (hint) {
    case PositionAtTop: top += r.top(); break;
    case PositionAtBottom: top += r.bottom() + 1 - extent; break;
    case PositionAtCenter: top += r.center().y() - extent / 2; break;
    case EnsureVisible:
        if (r.top() < 0)
            top += r.top();
        else if (r.bottom() >= extent)
            top += qMin(r.top(), r.bottom() + 1 - extent);
        break;
    }
    bar->setValue(top);
}

QModelIndex VirtualGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int n = rowCount();
    if (n == 0) return {};
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int columns = grid_.columns;
    const int pageLines = qMax(1, viewport()->height() / qMax(1, lineHeight()));
    int to = row;
    switch (action) {
    case MoveLeft:
    case MovePrevious: to = row - 1; break;
    case MoveRight:
    case MoveNext: to = row + 1; break;
    case MoveUp: to = row - columns; break;
    case MoveDown: to = row + columns; break;
    case MovePageUp: to = row - pageLines * columns; break;
    case MovePageDown: to = row + pageLines * columns; break;
    case MoveHome: to = 0; break;
    case MoveEnd: to = n - 1; break;
    }
    if (!current.isValid()) to = 0;
    // Down or a page past the last line lands on the last row; up past the
    // first line stays in the same column of the first line.
    if (to >= n) to = (action == MoveRight || action == MoveNext) ? row : n - 1;
    if (to < 0) to = (action == MoveLeft || action == MovePrevious) ? row : row % columns;
    return model()->index(to, modelColumn(), rootIndex());
}

int VirtualGridView::rowAfterKey(int row, int key) const {
    const int n = rowCount();
    const int columns = grid_.columns;
    const int column = row % columns, line = row / columns;
    const int lastLine = (n - 1) / columns;
    const int pageLines = qMax(1, viewport()->height() / qMax(1, lineHeight()));
    int to = -1;
    switch (key) {
    case Qt::Key_Left: to = column > 0 ? row - 1 : -1; break;
    case Qt::Key_Right: to = column < columns - 1 && row + 1 < n ? row + 1 : -1; break;
    case Qt::Key_Up: to = line > 0 ? row - columns : -1; break;
    case Qt::Key_Down: to = line < lastLine ? qMin(n - 1, row + columns) : -1; break;
    case Qt::Key_PageUp: to = line > 0 ? qMax(column, row - pageLines * columns) : -1; break;
    case Qt::Key_PageDown: to = line < lastLine ? qMin(n - 1, row + pageLines * columns) : -1; break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = n - 1; break;
    default: break;
    }
    return to == row ? -1 : to;
}

void VirtualGridView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (!selectionModel()) return;
    QItemSelection selection;
    const auto [first, last] = rowsIn(rect.normalized());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        if (visualRect(index).intersects(rect.normalized())) selection.select(index, index);
    }
    selectionModel()->select(selection, command);
}

QRegion VirtualGridView::visualRegionForSelection(const QItemSelection& selection) const {
    // Only what is on screen can need a repaint.
    QRegion region;
    const auto [first, last] = rowsIn(viewport()->rect());
    for (const QItemSelectionRange& range : selection) {
        if (range.parent() != rootIndex()) continue;
        for (int row = qMax(first, range.top()); row <= qMin(last, range.bottom()); ++row)
            region += visualRect(model()->index(row, modelColumn(), rootIndex()));
    }
    return region;
}
