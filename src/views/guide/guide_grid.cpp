/*
 * Draws one row per channel with time running to the right, and lets keys, mouse and wheel move
 * through it. The view is two numbers, viewStart_ (seconds at the left edge) and scrollY_
 * (pixels); xOf and rowRect turn them into positions, and hit goes the other way. The focus is a
 * row, a programme and a time, the last keeping row moves near one moment. show comes first, as it
 * supplies the channels and the opening time that bounds scrolling. Key moves scroll the focus
 * into view; hovering leaves the view still.
 */
#include "views/guide/guide_grid.h"

#include "core/language_text.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/material_icons.h"
#include "ui/ui_util.h"
#include "views/channels/channel_item.h"
#include "views/channels/channel_list_model.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

namespace {
constexpr int64_t kHalfHour = 1800;
constexpr int64_t kDay = 24 * 3600;
// How far back and ahead the grid scrolls: what the guide is kept for.
constexpr int64_t kBack = kDay;
constexpr int64_t kAhead = 7 * kDay;
constexpr int kDragStart = 6; // pixels before a press becomes a drag

// The half-hour step at or before t, in local time (zones off by a quarter hour too).
int64_t halfHourFloor(int64_t t) {
    const int64_t offset = QDateTime::fromSecsSinceEpoch(t).offsetFromUtc();
    const int64_t local = t + offset;
    // The double modulo keeps the remainder in 0 to 1799 for negative times too. With an offset of
    // 20700 s (+05:45), t = 0 is 05:45 local; the remainder 900 gives -900, which is 05:30.
    return local - ((local % kHalfHour) + kHalfHour) % kHalfHour - offset;
}

// The local midnight ending the day of t.
int64_t endOfDay(int64_t t) {
    const QDateTime local = QDateTime::fromSecsSinceEpoch(t);
    // Stepping the calendar date rather than adding 24 hours stays right on days of 23 or 25
    // hours.
    return QDateTime(local.date().addDays(1), QTime(0, 0)).toSecsSinceEpoch();
}

QDateTime localTime(int64_t t) { return QDateTime::fromSecsSinceEpoch(t); }
} // namespace

GuideGrid::GuideGrid(QWidget* parent)
    : QWidget(parent), now([] { return QDateTime::currentSecsSinceEpoch(); }), rowPainter_(new ChannelItem(this)),
      clock_(new QTimer(this)) {
    setObjectName(QStringLiteral("guideGrid"));
    setMouseTracking(true);
    // The grid takes the keys when it holds the focus; the screen hands them
    // over when it holds it itself.
    setFocusPolicy(Qt::StrongFocus);
    // Opaque: a repaint never goes through the scaled background picture beneath.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    // The now-line moves with the clock.
    clock_->setInterval(15000);
    // At 200 pixels a half hour, one pixel is 9 s, so a 15 s tick moves the line one or two
    // pixels.
    connect(clock_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    clock_->start();
    // The time line shows only where it fits whole; every one is about as wide.
    timeWidth_ = QFontMetricsF(AppFonts::bodySmall()).horizontalAdvance(QStringLiteral("00:00 AM - 00:00 PM"));
    dashText_.setText(QStringLiteral(" - "));
    // Laid out once here; drawing it with the same font reuses that layout.
    dashText_.prepare(QTransform(), AppFonts::bodySmall());
}

void GuideGrid::show(ChannelListModel* channels, MatchedGuidePtr guide, int focusRow) {
    // Connecting only on a change of model keeps a repeated show from stacking up connections.
    if (channels_ != channels) {
        if (channels_) disconnect(channels_, nullptr, this, nullptr);
        channels_ = channels;
        // A logo arrived.
        connect(channels_, &QAbstractItemModel::dataChanged, this, qOverload<>(&QWidget::update));
    }
    // Set before any scrolling, since the time limits in clampScroll are counted from it.
    opened_ = now();
    format_ = UiUtil::getTimeFormat();
    // Titles are cached by programme index and clock texts by minute in the current format. A new
    // guide outdates the first, a new format the second, so setGuide clears just the titles.
    titles_.clear();
    clocks_.clear();
    ChannelListModel* model = channels_;
    // The rows must be in place first: the focus clamp and the scroll limits below read
    // lines_.rowCount().
    lines_.reset(std::move(guide), model->rowCount(), [model](int row) { return model->record(row); });
    focusRow_ = std::clamp(focusRow, 0, std::max(0, lines_.rowCount() - 1));
    scrollToNow();
    // Starting from 0 makes the relative scroll absolute: focus row 5 puts row 3 at the top if
    // enough rows follow, and row 1 asks for minus one row and stays at 0.
    scrollY_ = 0;
    // The focused row a little below the top, as the channel list shows it.
    scrollBy(0, (focusRow_ - 2) * rowHeight());
    focusOn(focusRow_, lines_.nearest(focusRow_, opened_), opened_);
    update();
}

void GuideGrid::setGuide(MatchedGuidePtr guide) {
    if (!channels_) return;
    ChannelListModel* model = channels_;
    lines_.reset(std::move(guide), model->rowCount(), [model](int row) { return model->record(row); });
    titles_.clear();
    // Programme indexes belong to the guide they came from, so the focus is found again from its
    // row and time.
    focusOn(focusRow_, lines_.nearest(focusRow_, focusTime_), focusTime_);
    update();
}

void GuideGrid::setHidden(std::function<bool(int)> hidden) {
    hidden_ = std::move(hidden);
    update();
}

void GuideGrid::setLoading(bool loading) {
    if (loading_ == loading) return;
    loading_ = loading;
    update();
}

// The reference points into the cache and may not outlast the next call, which can insert or
// clear. Use it before asking for another title.
const QStaticText& GuideGrid::titleText(uint32_t programme) const {
    auto it = titles_.constFind(programme);
    if (it != titles_.constEnd()) return *it;
    if (titles_.size() > 1000) titles_.clear(); // a dozen screens' worth
    QStaticText text(GuideLines::text(lines_.texts(programme).title));
    text.setTextFormat(Qt::PlainText); // a provider's text, never markup
    text.prepare(QTransform(), AppFonts::titleSmall());
    return *titles_.insert(programme, text);
}

const QStaticText& GuideGrid::clockText(int64_t t) const {
    // Times within the same minute share one laid-out text.
    const int64_t minute = t / 60;
    auto it = clocks_.constFind(minute);
    if (it != clocks_.constEnd()) return *it;
    if (clocks_.size() > 1000) clocks_.clear();
    QStaticText text(format_.format(localTime(t)));
    text.setTextFormat(Qt::PlainText);
    text.prepare(QTransform(), AppFonts::bodySmall());
    return *clocks_.insert(minute, text);
}

// ---- geometry ----------------------------------------------------------------------

int GuideGrid::columnWidth() const { return UiUtil::isFullScreen(this) ? 340 : 280; }
int GuideGrid::rowHeight() const { return ChannelItem::rowHeight; }
double GuideGrid::pixelsPerSecond() const { return (UiUtil::isFullScreen(this) ? 260.0 : 200.0) / kHalfHour; }
// Rounding down, not towards zero, keeps times left of the view in step: 1 s before viewStart_
// falls one pixel left of the column's edge. At 200 pixels a half hour, 1000 s after it gives 280
// + 111 = 391.
int GuideGrid::xOf(int64_t t) const {
    return columnWidth() + int(std::floor(double(t - viewStart_) * pixelsPerSecond()));
}

// 800 pixels of time area at 200 a half hour show about two hours. A widget narrower than the
// channel column shows none, and the end equals the start.
int64_t GuideGrid::viewEnd() const {
    return viewStart_ + int64_t(double(std::max(0, width() - columnWidth())) / pixelsPerSecond());
}

int GuideGrid::topRow() const { return scrollY_ / rowHeight(); }
// Counts whole rows, and at least one so that Page Up and Page Down still move in a very low
// window.
int GuideGrid::visibleRows() const { return std::max(1, (height() - rulerHeight()) / rowHeight()); }

QRect GuideGrid::rowRect(int row) const {
    return QRect(0, rulerHeight() + row * rowHeight() - scrollY_, width(), rowHeight());
}

// Without a programme this is the row's whole time area. A programme's rectangle is not cut to the
// view, so one that began earlier reaches left past the channel column's edge.
QRect GuideGrid::programmeRect(int row, uint32_t p) const {
    const QRect r = rowRect(row);
    const GuideLines::Range range = lines_.range(row);
    if (p == GuideLines::none || range.empty())
        return QRect(columnWidth(), r.top(), width() - columnWidth(), r.height());
    const int x0 = xOf(lines_.start(range, p));
    const int x1 = xOf(lines_.stop(range, p));
    return QRect(x0, r.top(), std::max(1, x1 - x0), r.height());
}

// Both limits hang on opened_ rather than on now(), so they stay put until the next show.
int64_t GuideGrid::timeSpanStart() const { return halfHourFloor(opened_ - kBack); }
int64_t GuideGrid::timeSpanEnd() const { return opened_ + kAhead; }

void GuideGrid::clampScroll() {
    const int64_t shown = viewEnd() - viewStart_;
    // The inner max keeps the upper limit from falling below the lower one when the view is longer
    // than the whole span, as std::clamp requires. The row limit below is held at 0 for the same
    // reason.
    viewStart_ = std::clamp(viewStart_, timeSpanStart(), std::max(timeSpanStart(), timeSpanEnd() - shown));
    const int most = std::max(0, lines_.rowCount() * rowHeight() - (height() - rulerHeight()));
    scrollY_ = std::clamp(scrollY_, 0, most);
}

void GuideGrid::scrollBy(int64_t seconds, int pixels) {
    viewStart_ += seconds;
    scrollY_ += pixels;
    clampScroll();
    // Reported after the clamp, so the model hears of the rows really shown.
    visibleRowsChanged();
    update();
}

void GuideGrid::scrollToNow() {
    const int64_t t = now();
    // Now lands between 5 and 35 minutes from the left edge, on a half-hour step.
    int64_t start = halfHourFloor(t);
    // At 20:03 the step 20:00 is just 3 minutes back, so the view starts at 19:30; at 20:05 it
    // starts at 20:00.
    if (t - start < 300) start -= kHalfHour;
    viewStart_ = start;
    clampScroll();
}

void GuideGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A larger widget could otherwise show space past the last row or the end of the time span.
    clampScroll();
    visibleRowsChanged();
}

void GuideGrid::visibleRowsChanged() {
    if (!channels_) return;
    const int first = topRow();
    // visibleRows() counts whole rows, so the range runs on to take in those cut at the edges:
    // first 3 with 8 whole rows gives 3 to 12, if there are that many.
    const int last = std::min(lines_.rowCount() - 1, first + visibleRows() + 1);
    // An unchanged range is not sent again, however often a scroll within the same row calls this.
    if (first == lastFirst_ && last == lastLast_) return;
    lastFirst_ = first;
    lastLast_ = last;
    // Rows scrolled away stop waiting for their logos.
    channels_->setVisibleRows(first, last);
}

// ---- focus ----------------------------------------------------------------------------

void GuideGrid::focusOn(int row, uint32_t programme, int64_t keepTime) {
    // Compared before the fields are overwritten. The signal goes out last, when focus and scroll
    // have settled, and a change of time alone sends none.
    const bool changed = row != focusRow_ || programme != focusProg_;
    focusRow_ = row;
    focusProg_ = programme;
    focusTime_ = keepTime;
    if (channels_) channels_->setSelected(row);
    keepFocusInView();
    update();
    if (changed) Q_EMIT focusChanged();
}

void GuideGrid::focusAt(int row, int64_t t) {
    // With no rows the clamp's upper bound would be -1, below its lower one.
    if (lines_.rowCount() == 0) return;
    row = std::clamp(row, 0, lines_.rowCount() - 1);
    focusOn(row, lines_.nearest(row, t), t);
}

void GuideGrid::keepFocusInView() {
    // Rows: the focused one fully on screen.
    const int y = focusRow_ * rowHeight();
    const int rowsHeight = height() - rulerHeight();
    if (y < scrollY_)
        scrollY_ = y;
    else if (y + rowHeight() > scrollY_ + rowsHeight)
        scrollY_ = y + rowHeight() - rowsHeight;
    // Time: the focused programme on screen, all of it when it fits, else its start.
    const GuideLines::Range r = lines_.range(focusRow_);
    if (focusProg_ != GuideLines::none && !r.empty()) {
        const int64_t s = lines_.start(r, focusProg_), e = lines_.stop(r, focusProg_);
        const int64_t shown = viewEnd() - viewStart_;
        // Take a view of 0 to 7200. A programme from -3000 to 1500 ends in the first quarter, so
        // the view goes back to the half hour of its start. One from 6000 to 9000 fits, and the
        // view moves to 1800 to end with it. One from 6000 to 15000 is too long, so its start goes
        // to the left edge. One from -3000 to 5000 leaves the view alone.
        if (s < viewStart_ && e <= viewStart_ + shown / 4)
            viewStart_ = halfHourFloor(s);
        else if (e > viewStart_ + shown && s > viewStart_)
            viewStart_ = e - s <= shown ? e - shown : s;
        if (s >= viewStart_ + shown) viewStart_ = halfHourFloor(s);
        // Matters in views under 40 minutes, where a quarter is less than the ten minutes asked
        // for here: a programme with little left in view is brought back to its start.
        if (viewStart_ > s && e - viewStart_ < 600) viewStart_ = halfHourFloor(s);
    } else if (focusTime_ < viewStart_ || focusTime_ >= viewEnd()) {
        // With no programme to show, the kept time itself is brought into view.
        viewStart_ = halfHourFloor(focusTime_);
    }
    // The limits have the last word, so near the ends of the span the focused programme may show
    // less than asked above.
    clampScroll();
    visibleRowsChanged();
}

void GuideGrid::moveTime(int direction) {
    const GuideLines::Range r = lines_.range(focusRow_);
    if (r.empty()) {
        // An empty row: the time moves by half an hour.
        const int64_t t = std::clamp(focusTime_ + direction * kHalfHour, timeSpanStart(), timeSpanEnd());
        focusTime_ = t;
        keepFocusInView();
        update();
        return;
    }
    uint32_t next = GuideLines::none;
    if (focusProg_ == GuideLines::none) {
        // With no programme focused in a row that has some, the first press picks the nearest one
        // instead of stepping.
        next = lines_.nearest(focusRow_, focusTime_);
    } else if (direction > 0) {
        // r.last is one past the row's final programme. At either end next stays none and the
        // focus does not move.
        if (focusProg_ + 1 < r.last) next = focusProg_ + 1;
    } else if (focusProg_ > r.first) {
        next = focusProg_ - 1;
    }
    if (next == GuideLines::none) return;
    const int64_t s = lines_.start(r, next);
    // A programme wholly outside the time span cannot be scrolled to, so the focus stops before
    // it.
    if (s >= timeSpanEnd() || lines_.stop(r, next) <= timeSpanStart()) return;
    // The time kept for Up and Down: where the programme shows from.
    focusOn(focusRow_, next, std::max(s, viewStart_));
    // Scrolled since: keep the start in view, or the left edge.
    focusTime_ = std::max(s, viewStart_);
}

bool GuideGrid::moveRows(int delta) {
    if (lines_.rowCount() == 0) return false;
    const int row = std::clamp(focusRow_ + delta, 0, lines_.rowCount() - 1);
    if (row == focusRow_) return false;
    // The time is handed on unchanged, not replaced by the new programme's start, so going several
    // rows down and back up does not drift.
    focusOn(row, lines_.nearest(row, focusTime_), focusTime_);
    return true;
}

void GuideGrid::toEndOfDay() {
    int64_t end = endOfDay(focusTime_);
    // Already at the end of a day: the end of the next one.
    if (end - focusTime_ <= kHalfHour) end = endOfDay(end + 1);
    end = std::min(end, timeSpanEnd());
    // One minute before the end, so the search looks inside the day being closed and not at the
    // next one.
    const int64_t t = end - 60;
    // Keeps the length shown: with two hours visible and the end at midnight, the view starts at
    // 22:00.
    viewStart_ = end - (viewEnd() - viewStart_);
    clampScroll();
    focusOn(focusRow_, lines_.nearest(focusRow_, t), t);
    const GuideLines::Range r = lines_.range(focusRow_);
    // The test against r.first keeps the step back inside this row, as the index before it is not
    // one of the row's programmes.
    if (focusProg_ != GuideLines::none && lines_.start(r, focusProg_) > t && focusProg_ > r.first) {
        // The next day's first programme: the day's last instead.
        focusOn(focusRow_, focusProg_ - 1, t);
    }
}

// True means the key is used up. Down and the page keys report true even at the last or first row,
// so they never reach the screen from there; Up at the top does.
bool GuideGrid::handleKey(int key) {
    switch (key) {
    case Qt::Key_Left: moveTime(-1); return true;
    case Qt::Key_Right: moveTime(1); return true;
    case Qt::Key_Up: return moveRows(-1); // at the top: for the screen (the header above)
    case Qt::Key_Down: moveRows(1); return true;
    case Qt::Key_PageUp: moveRows(-visibleRows()); return true;
    case Qt::Key_PageDown: moveRows(visibleRows()); return true;
    case Qt::Key_Home: {
        const int64_t t = now();
        scrollToNow();
        // Focusing comes after the scroll and may shift the view again to show the programme on
        // now.
        focusOn(focusRow_, lines_.nearest(focusRow_, t), t);
        return true;
    }
    case Qt::Key_End: toEndOfDay(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        if (lines_.rowCount() == 0) return false;
        // The programme can be GuideLines::none, as in a row without programmes, so receivers have
        // to check it.
        Q_EMIT activated(focusRow_, focusProg_);
        return true;
    default: return false;
    }
}

// ---- pointer --------------------------------------------------------------------------

bool GuideGrid::hit(const QPoint& pos, int* row, uint32_t* programme) const {
    // False means no row was hit: the ruler, or the space below the last row. A hit may still
    // carry no programme, so the mouse handlers tell a gap from an empty row themselves.
    if (pos.y() < rulerHeight()) return false;
    const int r = (pos.y() - rulerHeight() + scrollY_) / rowHeight();
    if (r < 0 || r >= lines_.rowCount()) return false;
    *row = r;
    // On the channel column there is no time under the pointer, so the focus time stands in for
    // it.
    if (pos.x() < columnWidth()) {
        *programme = lines_.nearest(r, focusTime_);
        return true;
    }
    // The inverse of xOf: 100 pixels into the time area at 200 a half hour is about 900 s after
    // viewStart_.
    const int64_t t = viewStart_ + int64_t(double(pos.x() - columnWidth()) / pixelsPerSecond());
    *programme = lines_.at(r, t);
    return true;
}

void GuideGrid::keyPressEvent(QKeyEvent* e) {
    // Moves repeat while held; OK acts once per press.
    const int key = e->key();
    const bool moving = key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Select;
    if ((!e->isAutoRepeat() || moving) && handleKey(key)) {
        e->accept();
        return;
    }
    // An ignored key event goes on to the parent widget; the repeats of a held OK key end here
    // too.
    e->ignore(); // Escape, G and the rest are the screen's
}

void GuideGrid::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    QWidget::setFocus(Qt::MouseFocusReason);
    pressed_ = true;
    dragging_ = false;
    // pressAt_ stays for the drag threshold, while lastDrag_ follows the pointer to give each
    // step.
    pressAt_ = lastDrag_ = e->position().toPoint();
}

void GuideGrid::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (pressed_) {
        // The distance is the sum of both axes, so 3 across and 3 down start a drag. It then lasts
        // until release, and returning to the start does not turn it into a click.
        if (!dragging_ && (pos - pressAt_).manhattanLength() >= kDragStart) dragging_ = true;
        if (dragging_) {
            const QPoint d = pos - lastDrag_;
            lastDrag_ = pos;
            // The content follows the pointer: 100 pixels to the right go back about 900 s at 200
            // pixels a half hour. The first step includes the threshold distance, as lastDrag_ is
            // still the press point.
            scrollBy(-int64_t(double(d.x()) / pixelsPerSecond()), -d.y());
        }
        return;
    }
    // The pointer moves the focus, as the keys do (the view stays where it is).
    int row = 0;
    uint32_t p = GuideLines::none;
    if (!hit(pos, &row, &p)) return;
    if (pos.x() >= columnWidth() && p == GuideLines::none && !lines_.range(row).empty()) return; // a gap
    // Moving about within one programme sends no signals and leaves the kept time as it was on
    // entry.
    if (row == focusRow_ && p == focusProg_) return;
    const int64_t t = pos.x() >= columnWidth()
                          ? viewStart_ + int64_t(double(pos.x() - columnWidth()) / pixelsPerSecond())
                          : focusTime_;
    // Set directly instead of through focusOn, whose scrolling would slide another programme under
    // the pointer.
    focusRow_ = row;
    focusProg_ = p;
    focusTime_ = t;
    if (channels_) channels_->setSelected(row);
    update();
    Q_EMIT focusChanged();
}

void GuideGrid::mouseReleaseEvent(QMouseEvent* e) {
    // A release without a press that began here is not a click.
    if (e->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(e);
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        return;
    }
    // A click acts at once, on what it hit.
    int row = 0;
    uint32_t p = GuideLines::none;
    if (!hit(e->position().toPoint(), &row, &p)) return;
    if (e->position().x() >= columnWidth() && p == GuideLines::none && !lines_.range(row).empty()) return;
    // The grid may have scrolled beneath a resting pointer, so the focus can differ from what was
    // clicked. It is moved first, and focusChanged goes out before activated.
    if (row != focusRow_ || p != focusProg_) {
        focusRow_ = row;
        focusProg_ = p;
        if (channels_) channels_->setSelected(row);
        update();
        Q_EMIT focusChanged();
    }
    Q_EMIT activated(row, p);
}

void GuideGrid::wheelEvent(QWheelEvent* e) {
    const QPoint a = e->angleDelta();
    // A notch: a row down, or half an hour across (Shift, or a sideways wheel).
    if (a.x() != 0 || (e->modifiers() & Qt::ShiftModifier)) {
        const int d = a.x() != 0 ? a.x() : a.y();
        // A notch is 120 units, so -120 moves 1800 s ahead. Multiplying before dividing lets a
        // fine wheel's 40 units still count as 600 s instead of vanishing.
        scrollBy(-int64_t(d) * kHalfHour / 120, 0);
    } else {
        scrollBy(0, -a.y() * rowHeight() / 120);
    }
    e->accept();
}

// ---- painting -------------------------------------------------------------------------

void GuideGrid::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRect clip = e->rect();
    const int64_t nowT = now();
    // An opaque widget is not cleared before painting, so the whole exposed area has to be filled
    // here.
    p.fillRect(clip, AppColors::windowBack);
    const int first = std::max(0, topRow());
    // Takes in a row cut by the bottom edge.
    const int last = std::min(lines_.rowCount() - 1, (scrollY_ + height() - rulerHeight()) / rowHeight());
    p.save();
    // Keeps a row scrolled partly under the ruler from painting into it.
    p.setClipRect(QRect(0, rulerHeight(), width(), height() - rulerHeight()).intersected(clip));
    for (int row = first; row <= last; ++row) {
        const QRect r = rowRect(row);
        if (r.bottom() < clip.top() || r.top() > clip.bottom()) continue;
        paintRow(p, row, r.top(), nowT);
    }
    if (lines_.rowCount() == 0) {
        p.setPen(AppColors::white(0.7));
        p.setFont(AppFonts::titleMedium());
        p.drawText(rect().adjusted(0, rulerHeight(), 0, 0), Qt::AlignCenter,
                   getText(QStringLiteral("no_channels"), QStringLiteral("No channels")));
    }
    p.restore();
    // Drawn after the restore, since the rows' clip begins below the ruler.
    paintRuler(p, clip);

    // The now-line, over the ruler and the rows.
    const int x = xOf(nowT);
    // Left of this the line would cross the channel column.
    if (x >= columnWidth() && x < width()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRect(x - 1, rulerHeight() - 6, 2, height() - rulerHeight() + 6), AppColors::amber);
        QPainterPath mark;
        mark.moveTo(x - 6, rulerHeight() - 10);
        mark.lineTo(x + 6, rulerHeight() - 10);
        mark.lineTo(x, rulerHeight() - 2);
        mark.closeSubpath();
        p.fillPath(mark, AppColors::amber);
    }
}

void GuideGrid::paintRuler(QPainter& p, const QRect& clip) {
    if (clip.top() > rulerHeight()) return;
    const int colW = columnWidth();
    p.fillRect(QRect(0, 0, width(), rulerHeight()), AppColors::black(0.55));
    const UiUtil::TimeFormat& format = format_;
    // The day on the left, above the channels.
    p.setPen(AppColors::orange);
    p.setFont(AppFonts::titleMedium());
    p.drawText(QRect(20, 0, colW - 30, rulerHeight()), Qt::AlignVCenter | Qt::AlignLeft,
               QLocale().toString(localTime(viewStart_).date(), QStringLiteral("ddd d MMM")));
    p.save();
    p.setClipRect(QRect(colW, 0, width() - colW, rulerHeight()));
    // One step beyond the view. The loop also begins at or before the left edge, so a label partly
    // scrolled out still shows its rest.
    const int64_t end = viewEnd() + kHalfHour;
    for (int64_t t = halfHourFloor(viewStart_); t <= end; t += kHalfHour) {
        const int64_t tick = halfHourFloor(t + 60); // stays on local half hours across a clock change
        const int x = xOf(tick);
        p.fillRect(QRect(x, rulerHeight() - 8, 1, 8), AppColors::white(0.5));
        const QDateTime local = localTime(tick);
        // At midnight the date stands in place of the time, marking where a new day begins.
        const bool midnight = local.time() == QTime(0, 0);
        p.setPen(midnight ? AppColors::orange : Qt::white);
        p.setFont(midnight ? AppFonts::titleSmall() : AppFonts::bodyMedium());
        const QString text =
            midnight ? QLocale().toString(local.date(), QStringLiteral("ddd d MMM")) : format.format(local);
        p.drawText(QRect(x + 6, 0, 200, rulerHeight() - 4), Qt::AlignVCenter | Qt::AlignLeft, text);
        // The next step counts from the tick drawn, not from the unadjusted time.
        t = tick;
    }
    p.restore();
}

void GuideGrid::paintRow(QPainter& p, int row, int y, int64_t nowT) {
    const int colW = columnWidth();
    const int h = rowHeight();
    // The channel, as the channel column paints it.
    if (channels_) {
        QStyleOptionViewItem option;
        option.rect = QRect(0, y, colW, h);
        option.widget = this;
        option.state = QStyle::State_Enabled;
        rowPainter_->paint(&p, option, channels_->index(row, 0));
    }
    p.save();
    // Intersecting keeps the clip of the rows area in force, and the left bound stops programmes
    // that began earlier from covering the channel.
    p.setClipRect(QRect(colW, y, width() - colW, h), Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing);
    const bool hidden = hidden_ && hidden_(row);
    const GuideLines::Range r = lines_.range(row);
    const QFont titleFont = AppFonts::titleSmall();
    const QFont timeFont = AppFonts::bodySmall();
    const qreal timeWidth = timeWidth_;

    auto block = [&](const QRect& box, bool focused, bool onAir, bool past) {
        const QRectF b = QRectF(box).adjusted(2.5, 4.5, -2.5, -4.5);
        QPainterPath path;
        path.addRoundedRect(b, 5, 5);
        // Focus wins over on air, and on air over past; what is still to come gets the brighter of
        // the two whites.
        QColor fill = onAir ? QColor(0xFF, 0x98, 0x00, 0x55) : past ? AppColors::white(0.05) : AppColors::white(0.10);
        if (focused) fill = AppColors::orange;
        p.fillPath(path, fill);
        if (focused) p.strokePath(path, QPen(Qt::white, 2));
        return b;
    };
    // The title starts at the visible part's left edge.
    auto textArea = [&](const QRectF& b) {
        QRectF t = b.adjusted(8, 0, -6, 0);
        // A programme that began before the view keeps its title readable beside the channel
        // column.
        if (t.left() < colW + 8) t.setLeft(colW + 8);
        return t;
    };

    if (r.empty()) {
        // An empty row has no programme to compare, so the row alone decides the focus.
        const bool focused = row == focusRow_;
        const QRectF b = block(QRect(colW, y, width() - colW, h), focused, false, false);
        p.setPen(focused ? Qt::white : AppColors::white(0.6));
        p.setFont(titleFont);
        p.drawText(textArea(b), Qt::AlignVCenter | Qt::AlignLeft,
                   loading_ ? getText(QStringLiteral("loading_guide"), QStringLiteral("Loading the guide…"))
                            : getText(QStringLiteral("no_information"), QStringLiteral("No information")));
        p.restore();
        return;
    }
    const int64_t from = viewStart_;
    const int64_t to = viewEnd() + 1;
    // Starts at the first programme not yet over at the left edge and stops at the first one
    // beyond the right, which relies on a row's programmes being in time order. The check against
    // r.last stays within this row.
    for (uint32_t i = lines_.firstEndingAfter(row, from); i != GuideLines::none && i < r.last; ++i) {
        const int64_t s = lines_.start(r, i), e = lines_.stop(r, i);
        if (s >= to) break;
        if (e <= s) continue;
        // The width is the difference of two rounded positions, so a programme ending when the
        // next begins shares its edge exactly, with no gap or overlap from rounding.
        const QRect box(xOf(s), y, std::max(1, xOf(e) - xOf(s)), h);
        const bool focused = row == focusRow_ && i == focusProg_;
        const bool onAir = s <= nowT && nowT < e;
        const QRectF b = block(box, focused, onAir, e <= nowT);
        const QRectF t = textArea(b);
        // The block is already drawn; this leaves out the text or lock where just a sliver shows.
        // The width can even be negative after the left edge was moved.
        if (t.width() < 12) continue;
        // A hidden channel shows a lock in place of both title and time.
        if (hidden) {
            MaterialIcons::paint(p, QRectF(t.left(), b.center().y() - 9, 18, 18), QStringLiteral("lock"),
                                 AppColors::white(0.7), 18);
            continue;
        }
        // Cut at the block's edge rather than elided, laid out once per
        // programme and kept: a paint lays out only what came into view.
        p.save();
        p.setClipRect(t, Qt::IntersectClip);
        p.setFont(titleFont);
        p.setPen(Qt::white);
        p.drawStaticText(QPointF(t.left(), b.top() + 5), titleText(i));
        if (t.width() >= timeWidth) {
            p.setFont(timeFont);
            p.setPen(focused ? Qt::white : AppColors::white(0.65));
            QPointF at(t.left(), b.center().y() + 3);
            const QStaticText& from = clockText(s);
            p.drawStaticText(at, from);
            at.rx() += from.size().width();
            p.drawStaticText(at, dashText_);
            at.rx() += dashText_.size().width();
            // The start text is finished with by now: this call can insert into or clear the cache
            // that from points into.
            p.drawStaticText(at, clockText(e));
        }
        p.restore();
    }
    p.restore();
}
