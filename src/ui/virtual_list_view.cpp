#include "ui/virtual_list_view.h"

#include "ui/drag_scroller.h"
#include "ui/focus_nav.h"
#include "ui/record_list_model.h"
#include "ui/scroll_animator.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVariantAnimation>
#include <limits>

VirtualListView::VirtualListView(QWidget* parent)
    : QListView(parent), drag_(DragScroller::install(this)), scroll_(new ScrollAnimator(this)),
      hoverAnim_(new QVariantAnimation(this)) {
    setUniformItemSizes(true);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setDragEnabled(false);
    setMouseTracking(true);
    // The keys scroll to the current row themselves, animated; a row made
    // current by the pointer is on screen already.
    setAutoScroll(false);
    FocusNav::watch();
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(drag_, &DragScroller::dragStarted, scroll_, &ScrollAnimator::stop);
    hoverAnim_->setStartValue(0.0);
    hoverAnim_->setEndValue(1.0);
    hoverAnim_->setDuration(0);
    connect(hoverAnim_, &QVariantAnimation::valueChanged, this, [this] {
        if (hovered_.isValid()) update(hovered_);
        if (leaving_.isValid()) update(leaving_);
    });
}

void VirtualListView::setModel(QAbstractItemModel* m) {
    hovered_ = leaving_ = QPersistentModelIndex();
    reported_ = {0, -1};
    QListView::setModel(m);
    disconnect(resetWatch_);
    if (!m) return;
    // New rows under the highlight: the highlight stays, on the first row on
    // screen (the old current row went with the reset).
    resetWatch_ = connect(m, &QAbstractItemModel::modelReset, this, [this] {
        if (followsFocus() && FocusNav::isHolder(this) && !currentIndex().isValid() && rows() > 0)
            setCurrentIndex(model()->index(firstShownRow(), modelColumn(), rootIndex()));
        refreshHighlight();
    });
}

int VirtualListView::rows() const { return model() ? model()->rowCount(rootIndex()) : 0; }

int VirtualListView::firstShownRow() const {
    // The first row wholly on screen (a row cut by the top edge is skipped
    // when another follows it).
    const auto [first, last] = visibleRows();
    if (last < first) return 0;
    for (int row = first; row <= last; ++row) {
        const QRect r = visualRect(model()->index(row, modelColumn(), rootIndex()));
        if ((scrollsAlongY() ? r.top() : r.left()) >= 0) return row;
    }
    return first;
}

void VirtualListView::refreshHighlight() {
    if (!followsFocus()) return;
    const QModelIndex current = currentIndex();
    setHovered(FocusNav::isHolder(this) && current.isValid() ? current : QModelIndex());
}

void VirtualListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    refreshHighlight();
}

bool VirtualListView::event(QEvent* e) {
    if (e->type() == FocusNav::highlightEvent()) {
        refreshHighlight();
        return true;
    }
    return QListView::event(e);
}

void VirtualListView::focusInEvent(QFocusEvent* e) {
    // Without a current row the highlight lands on the first row on screen
    // (QAbstractItemView would take row 0, wherever the list is scrolled).
    if (followsFocus() && !currentIndex().isValid() && rows() > 0)
        setCurrentIndex(model()->index(firstShownRow(), modelColumn(), rootIndex()));
    QListView::focusInEvent(e);
    const QModelIndex current = currentIndex();
    if (e->reason() != Qt::MouseFocusReason && current.isValid()) scrollRowIntoView(current.row());
    refreshHighlight();
}

void VirtualListView::enterFrom(const QRect& source) {
    if (rows() == 0) return;
    const QRect shown = viewport()->rect();
    const QModelIndex current = currentIndex();
    if (current.isValid() && visualRect(current).intersects(shown)) return;
    const auto [first, last] = visibleRows();
    int best = first;
    qint64 bestDistance = -1;
    const QPoint from = source.center();
    for (int row = first; row <= last; ++row) {
        const QRect r = visualRect(model()->index(row, modelColumn(), rootIndex()));
        const QPoint d = r.center() - from;
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        if (bestDistance < 0 || distance < bestDistance) {
            best = row;
            bestDistance = distance;
        }
    }
    setCurrentRow(last < first ? 0 : best);
}

void VirtualListView::setCurrentRow(int row) {
    if (row < 0 || row >= rows()) return;
    setCurrentIndex(model()->index(row, modelColumn(), rootIndex()));
    scrollRowIntoView(row);
}

void VirtualListView::scrollRowIntoView(int row, int ms) {
    if (row < 0 || row >= rows()) return;
    const QRect r = visualRect(model()->index(row, modelColumn(), rootIndex()));
    if (!r.isValid()) return;
    const bool alongY = scrollsAlongY();
    QScrollBar* bar = alongY ? verticalScrollBar() : horizontalScrollBar();
    const int extent = alongY ? viewport()->height() : viewport()->width();
    const int start = alongY ? r.top() : r.left();
    const int end = alongY ? r.bottom() + 1 : r.right() + 1;
    int by = 0;
    if (start < 0)
        by = start;
    else if (end > extent)
        by = qMin(start, end - extent);
    if (by == 0) return;
    scroll_->animate(bar, bar->value() + by, ms, QEasingCurve::OutCubic);
}

int VirtualListView::rowAfterKey(int row, int key) const {
    const int n = rows();
    const bool alongY = scrollsAlongY();
    const QRect r = visualRect(model()->index(row, modelColumn(), rootIndex()));
    const int step = qMax(1, alongY ? r.height() : r.width());
    const int page = qMax(1, (alongY ? viewport()->height() : viewport()->width()) / step);
    int to = -1;
    if (key == (alongY ? Qt::Key_Up : Qt::Key_Left))
        to = row - 1;
    else if (key == (alongY ? Qt::Key_Down : Qt::Key_Right))
        to = row + 1;
    else if (key == Qt::Key_PageUp)
        to = qMax(0, row - page);
    else if (key == Qt::Key_PageDown)
        to = qMin(n - 1, row + page);
    else if (key == Qt::Key_Home)
        to = 0;
    else if (key == Qt::Key_End)
        to = n - 1;
    return to < 0 || to >= n || to == row ? -1 : to;
}

void VirtualListView::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    const QModelIndex current = currentIndex();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // OK acts as a click on the current row, once per press.
        if (!current.isValid()) {
            e->ignore();
            return;
        }
        if (!e->isAutoRepeat() && (model()->flags(current) & Qt::ItemIsEnabled)) Q_EMIT clicked(current);
        e->accept();
        return;
    }
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: break;
    default:
        // Letters and the rest belong to the screen (QAbstractItemView would
        // jump to a row starting with the letter).
        e->ignore();
        return;
    }
    if (!current.isValid()) {
        if (rows() == 0) {
            e->ignore();
            return;
        }
        setCurrentRow(firstShownRow());
        e->accept();
        return;
    }
    const int to = rowAfterKey(current.row(), key);
    if (to < 0) {
        e->ignore(); // the edge: the screen moves the focus on
        return;
    }
    setCurrentRow(to);
    e->accept();
}

void VirtualListView::setRowSize(const QSize& size) {
    rowSize_ = size;
    // With uniform sizes the view asks the delegate once; a fixed grid step
    // keeps that answer from mattering.
    setGridSize(size);
}

void VirtualListView::scrollToRow(int row, int ms, const QEasingCurve& curve) {
    if (!model() || row < 0 || row >= model()->rowCount(rootIndex())) return;
    const QRect r = visualRect(model()->index(row, 0, rootIndex()));
    if (!r.isValid()) return; // not laid out yet
    if (scrollsAlongY())
        scroll_->animate(verticalScrollBar(), verticalScrollBar()->value() + r.top(), ms, curve);
    else
        scroll_->animate(horizontalScrollBar(), horizontalScrollBar()->value() + r.left(), ms, curve);
}

bool VirtualListView::isScrollAnimating() const { return scroll_->isRunning(); }

int VirtualListView::scrollTarget() const {
    if (scroll_->isRunning()) return scroll_->target();
    return scrollsAlongY() ? verticalScrollBar()->value() : horizontalScrollBar()->value();
}

bool VirtualListView::scrollsAlongY() const { return (flow() == TopToBottom) != isWrapping(); }

qreal VirtualListView::hoverValue(const QModelIndex& index) const {
    const qreal t = hoverAnim_->state() == QAbstractAnimation::Running ? hoverAnim_->currentValue().toReal() : 1.0;
    if (index == hovered_) return t;
    if (index == leaving_) return 1.0 - t;
    return 0.0;
}

void VirtualListView::setHoverAnimation(int ms) { hoverAnim_->setDuration(qMax(0, ms)); }

void VirtualListView::setHovered(const QModelIndex& index) {
    if (index == hovered_) return;
    if (hovered_.isValid()) update(hovered_);
    if (leaving_.isValid()) update(leaving_);
    leaving_ = hovered_;
    hovered_ = index;
    if (hoverAnim_->duration() > 0) {
        hoverAnim_->stop();
        hoverAnim_->start();
    }
    if (hovered_.isValid()) update(hovered_);
    Q_EMIT hoveredRowChanged(hoveredRow());
}

void VirtualListView::updateHoverFromCursor() {
    // Rows scrolled under a still pointer do not take the highlight from
    // the focus.
    if (followsFocus() || !underMouse()) return;
    setHovered(indexAt(viewport()->mapFromGlobal(QCursor::pos())));
}

void VirtualListView::mouseMoveEvent(QMouseEvent* e) {
    const QModelIndex at = indexAt(e->position().toPoint());
    if (!followsFocus()) {
        setHovered(at);
    } else if (FocusNav::pointerMoved(e) && at.isValid()) {
        // The pointer moves the focus: the row under it is the highlight.
        if (at != currentIndex()) setCurrentIndex(at);
        if (!hasFocus()) FocusNav::give(this, Qt::MouseFocusReason);
    }
    QListView::mouseMoveEvent(e);
}

void VirtualListView::leaveEvent(QEvent* e) {
    // A row highlighted by the focus stays when the pointer leaves.
    if (!followsFocus()) setHovered(QModelIndex());
    QListView::leaveEvent(e);
}

void VirtualListView::wheelEvent(QWheelEvent* e) {
    scroll_->stop(); // the user's wheel wins over an animation
    QListView::wheelEvent(e);
}

void VirtualListView::scrollContentsBy(int dx, int dy) {
    scrollViewport(dx, dy);
    updateHoverFromCursor();
}

std::pair<int, int> VirtualListView::visibleRows() const {
    const int n = model() ? model()->rowCount(rootIndex()) : 0;
    if (n == 0) return {0, -1};
    const bool alongY = scrollsAlongY();
    const int extent = alongY ? viewport()->height() : viewport()->width();
    // Rows are laid out in order along the scrolling axis: two binary searches.
    auto rect = [&](int row) { return visualRect(model()->index(row, 0, rootIndex())); };
    // Rows not laid out yet (a batched layout still running) come after the
    // screen.
    constexpr int past = std::numeric_limits<int>::max();
    auto end = [&](int row) {
        const QRect r = rect(row);
        return !r.isValid() ? past : alongY ? r.bottom() : r.right();
    };
    auto start = [&](int row) {
        const QRect r = rect(row);
        return !r.isValid() ? past : alongY ? r.top() : r.left();
    };
    int lo = 0, hi = n; // first row whose end is on screen
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (end(mid) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    const int first = lo;
    lo = first, hi = n; // first row that starts past the screen
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (start(mid) < extent)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (first >= lo) return {0, -1};
    return {first, lo - 1};
}

void VirtualListView::reportVisibleRows() {
    auto* records = qobject_cast<RecordListModel*>(model());
    if (!records) return;
    const auto rows = visibleRows();
    if (rows == reported_) return;
    reported_ = rows;
    records->setVisibleRows(rows.first, rows.second);
}

void VirtualListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
    // QListView repaints the whole viewport for any change; rows here all
    // have one size, so a changed row needs only its own rectangle.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void VirtualListView::paintEvent(QPaintEvent* e) {
    // Painting happens exactly when what is on screen changed (scroll,
    // resize, new rows): the moment to let rows out of sight stop waiting.
    reportVisibleRows();
    QListView::paintEvent(e);
}
