#pragma once
// A QListView for long lists of records (see indexed_list_model.h for the
// whole picture): uniform rows, per-pixel scrolling, dragging with the
// mouse, one hovered row (optionally animated), an animated "scroll to row",
// and it tells a RecordListModel which rows are on screen so that rows
// scrolled away stop waiting for pictures.

#include <QEasingCurve>
#include <QListView>
#include <QPersistentModelIndex>

class DragScroller;
class ScrollAnimator;
class QVariantAnimation;

class VirtualListView : public QListView {
    Q_OBJECT
public:
    explicit VirtualListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // Every row has this size (the delegates' size hint is not asked).
    void setRowSize(const QSize& size);
    QSize rowSize() const { return rowSize_; }

    // Scrolls so that row starts at the top (or the left of a horizontal
    // strip), as far as the list allows, in ms with the curve. The user
    // dragging or scrolling meanwhile stops it.
    void scrollToRow(int row, int ms = 300, const QEasingCurve& curve = QEasingCurve::InOutCubic);
    bool isScrollAnimating() const;
    // Where the list is scrolled to (the animation's end while one runs).
    int scrollTarget() const;

    // The hovered row: -1 when the pointer is over no row.
    int hoveredRow() const { return hovered_.isValid() ? hovered_.row() : -1; }
    // 0 (not hovered) .. 1 (hovered), animated over the time given to
    // setHoverAnimation (0 ms: jumps, the default).
    qreal hoverValue(const QModelIndex& index) const;
    void setHoverAnimation(int ms);

    // First and last row at least partly on screen; (0, -1) when none.
    std::pair<int, int> visibleRows() const;

Q_SIGNALS:
    void hoveredRowChanged(int row);

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    // Moves what the viewport shows by (dx, dy); QListView's own scrolling
    // unless a view lays its rows out itself.
    virtual void scrollViewport(int dx, int dy) { QListView::scrollContentsBy(dx, dy); }
    // Horizontal strips scroll along x, everything else along y.
    bool scrollsAlongY() const;
    // Tells a RecordListModel which rows are on screen (painting calls it).
    void reportVisibleRows();

private:
    void setHovered(const QModelIndex& index);
    void updateHoverFromCursor();

    QSize rowSize_;
    DragScroller* drag_;
    ScrollAnimator* scroll_;
    QPersistentModelIndex hovered_, leaving_;
    QVariantAnimation* hoverAnim_;
    std::pair<int, int> reported_{0, -1};
};
