#pragma once
// A QListView for long lists of records (see indexed_list_model.h for the
// whole picture): uniform rows, per-pixel scrolling, dragging with the
// mouse, one highlighted row (optionally animated), an animated "scroll to
// row", and it tells a RecordListModel which rows are on screen so that rows
// scrolled away stop waiting for pictures.
//
// The highlight (see focus_nav.h): a view that takes the focus by keys (the
// default) highlights its current row while it holds the focus. The arrows,
// Page Up/Down and Home/End move the current row and scroll it into view;
// a key that cannot move it (the first row and Up) goes on to the screen,
// which moves the focus to the next control that way. Enter on the current
// row emits clicked(), as a click on it does. The pointer moving over a row
// makes it current and takes the focus. A view set to Qt::NoFocus keeps the
// old way: the row under the pointer is highlighted, none once it leaves.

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

    // The highlighted row: -1 when none.
    int hoveredRow() const { return hovered_.isValid() ? hovered_.row() : -1; }
    // 0 (not highlighted) .. 1 (highlighted), animated over the time given to
    // setHoverAnimation (0 ms: jumps, the default).
    qreal hoverValue(const QModelIndex& index) const;
    void setHoverAnimation(int ms);

    // The focus arrives from source (viewport coordinates) by an arrow: the
    // current row stays when it is on screen, else the row on screen nearest
    // to source becomes current.
    void enterFrom(const QRect& source);
    // Makes row current and scrolls it into view (animated).
    void setCurrentRow(int row);
    // Scrolls as little as needed to show row whole, over ms.
    void scrollRowIntoView(int row, int ms = 200);

    // First and last row at least partly on screen; (0, -1) when none.
    std::pair<int, int> visibleRows() const;

Q_SIGNALS:
    // The highlighted row changed (-1: none).
    void hoveredRowChanged(int row);

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    bool event(QEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // The row an arrow, page or end key moves to from row; -1 when the key
    // cannot move (the edge of the list: the key goes on to the screen).
    virtual int rowAfterKey(int row, int key) const;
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
    // Whether the view takes part in the focus (else it highlights under the pointer).
    bool followsFocus() const { return focusPolicy() != Qt::NoFocus; }
    // The highlight follows the focus and the current row.
    void refreshHighlight();
    // The first row on screen, or 0.
    int firstShownRow() const;
    int rows() const;

    QSize rowSize_;
    DragScroller* drag_;
    ScrollAnimator* scroll_;
    QPersistentModelIndex hovered_, leaving_;
    QVariantAnimation* hoverAnim_;
    std::pair<int, int> reported_{0, -1};
    QMetaObject::Connection resetWatch_;
};
