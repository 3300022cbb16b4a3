#include "ui/virtual_list_view.h"

#include "ui/drag_scroller.h"
#include "ui/record_list_model.h"
#include "ui/scroll_animator.h"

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
    if (!underMouse()) return;
    setHovered(indexAt(viewport()->mapFromGlobal(QCursor::pos())));
}

void VirtualListView::mouseMoveEvent(QMouseEvent* e) {
    setHovered(indexAt(e->position().toPoint()));
    QListView::mouseMoveEvent(e);
}

void VirtualListView::leaveEvent(QEvent* e) {
    setHovered(QModelIndex());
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
