#pragma once
// The guide grid: the listed channels down the left (the channel column's
// rows), a time ruler in half-hour steps across the top, the programmes as
// blocks as wide as they last, the one on air tinted and a line at now. One
// painted widget: only the rows and the time on screen are painted, straight
// from the kept guide (GuideLines); no widget per programme.
//
// The focus is one programme (or an empty row) and a time to keep: Left and
// Right step between programmes, Up and Down between channels keeping that
// time, Page Up/Down by a page of channels, Home to now, End to the end of
// the day; the pointer drags both ways, the wheel scrolls, a click focuses
// and acts like OK.

#include "ui/time_format.h"
#include "views/guide/guide_lines.h"

#include <QHash>
#include <QPoint>
#include <QStaticText>
#include <QWidget>
#include <cstdint>
#include <functional>

class ChannelItem;
class ChannelListModel;
class QTimer;

class GuideGrid : public QWidget {
    Q_OBJECT
public:
    explicit GuideGrid(QWidget* parent = nullptr);

    // Seconds since 1970; tests and benchmarks move it.
    std::function<int64_t()> now;

    // The channels listed (the model's rows) and their guide; the focus goes
    // to focusRow's programme on air, now a little right of the left edge.
    void show(ChannelListModel* channels, MatchedGuidePtr guide, int focusRow);
    // The guide arrived or changed: the rows and the focus stay.
    void setGuide(MatchedGuidePtr guide);
    // Adult channels (hide(row) true) show no programme titles.
    void setHidden(std::function<bool(int row)> hidden);
    // While the guide is on its way, rows without programmes say so.
    void setLoading(bool loading);

    const GuideLines& lines() const { return lines_; }
    int focusRow() const { return focusRow_; }
    // The focused programme's index in the guide, GuideLines::none for none.
    uint32_t focusProgramme() const { return focusProg_; }
    int64_t focusTime() const { return focusTime_; }
    int64_t viewStart() const { return viewStart_; }
    int64_t viewEnd() const;
    int topRow() const;
    int visibleRows() const;

    // One key of the focus model; false when the grid does not move on it.
    bool handleKey(int key);
    // Focus on row's programme at time t (nearest when none is on).
    void focusAt(int row, int64_t t);

    // Geometry, in this widget's pixels.
    int columnWidth() const;
    int rulerHeight() const { return 40; }
    int rowHeight() const;
    double pixelsPerSecond() const;
    int xOf(int64_t t) const;
    QRect programmeRect(int row, uint32_t p) const;
    QRect rowRect(int row) const;
    // Scrolls so that now is a little right of the left edge.
    void scrollToNow();
    // Scrolls the time (seconds) and the rows (pixels), clamped.
    void scrollBy(int64_t seconds, int pixels);

Q_SIGNALS:
    // The focused programme or channel changed.
    void focusChanged();
    // OK (or a click) on the focused programme or row.
    void activated(int row, uint32_t programme);

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void paintRuler(QPainter& p, const QRect& clip);
    void paintRow(QPainter& p, int row, int y, int64_t nowT);
    void focusOn(int row, uint32_t programme, int64_t keepTime);
    void moveTime(int direction);
    bool moveRows(int delta);
    void toEndOfDay();
    // Scrolls so the focused programme (or row) is in view.
    void keepFocusInView();
    void clampScroll();
    // The programme under a point; false outside the rows.
    bool hit(const QPoint& pos, int* row, uint32_t* programme) const;
    int64_t timeSpanStart() const;
    int64_t timeSpanEnd() const;
    void visibleRowsChanged();
    // A programme's title and a clock time, laid out once and kept.
    const QStaticText& titleText(uint32_t programme) const;
    const QStaticText& clockText(int64_t t) const;

    GuideLines lines_;
    ChannelListModel* channels_ = nullptr;
    ChannelItem* rowPainter_;
    std::function<bool(int)> hidden_;
    bool loading_ = false;
    qreal timeWidth_ = 0;
    mutable QHash<uint32_t, QStaticText> titles_;
    mutable QHash<int64_t, QStaticText> clocks_;
    QStaticText dashText_;
    int focusRow_ = 0;
    uint32_t focusProg_ = GuideLines::none;
    int64_t focusTime_ = 0;
    int64_t viewStart_ = 0;
    int scrollY_ = 0;    // pixels of rows above the top
    int64_t opened_ = 0; // now when shown: the time range is around it
    QTimer* clock_;
    UiUtil::TimeFormat format_{QStringLiteral("hh:mm a")};
    // Dragging with the pointer.
    QPoint pressAt_;
    QPoint lastDrag_;
    bool pressed_ = false;
    bool dragging_ = false;
    int lastFirst_ = -1, lastLast_ = -1;
};
