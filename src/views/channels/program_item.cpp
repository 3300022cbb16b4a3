/*
 * Draws one programme line, either as a widget or straight into a painter that a caller hands
 * over. Both ways go through the static paintLine, so a change there changes both. The widget
 * itself adds hover state, a size and a click callback. Start and stop texts are read as seconds
 * since the epoch and shown in local time.
 */
#include "views/channels/program_item.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/ui_util.h"
#include "widgets/program_info.h"

#include <QDateTime>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

namespace {
const QColor kPastTitle(0xA1, 0x94, 0x6E);
constexpr int kBelow = 10;

// On unreadable text *out becomes 0, which would pass for a time in 1970, so callers must test the
// result before using it.
bool seconds(const QString& text, qint64* out) {
    bool ok = false;
    *out = text.toLongLong(&ok);
    return ok;
}

QString timeOf(const QString& timestamp) {
    qint64 s = 0;
    if (!seconds(timestamp, &s)) return {};
    return UiUtil::getTimeFormat().format(QDateTime::fromSecsSinceEpoch(s));
}
} // namespace

ProgramItem::ProgramItem(ProgramPtr program, bool compact, bool current,
                         std::function<void()> onClick, QWidget* parent)
    : QWidget(parent), program_(std::move(program)), compact_(compact), current_(current),
      onClick_(std::move(onClick)) {
    setObjectName(QStringLiteral("programItem"));
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (!compact_) setCursor(Qt::PointingHandCursor);
}

QString ProgramItem::timeRange(const ProgramModel& program) {
    return timeOf(program.startTimestamp) + QStringLiteral("  -  ") +
           timeOf(program.stopTimestamp) + QStringLiteral("   ");
}

QString ProgramItem::dayText(const ProgramModel& program, const QString& pattern) {
    qint64 s = 0;
    if (!seconds(program.startTimestamp, &s)) return {};
    return QLocale::c().toString(QDateTime::fromSecsSinceEpoch(s).date(), pattern);
}

namespace {
QColor timeColorOf(bool current) {
    return current ? AppColors::amber : QColor(Qt::white);
}

QColor titleColorOf(bool compact, bool current, bool hovered) {
    if (current) return AppColors::amber;
    return compact || hovered ? QColor(Qt::white) : kPastTitle;
}
} // namespace

QColor ProgramItem::timeColor() const {
    return timeColorOf(current_);
}

QColor ProgramItem::titleColor() const {
    return titleColorOf(compact_, current_, hovered_);
}

int ProgramItem::lineHeight(bool compact) {
    // The full form's 6 extra pixels are the 3 above and 3 below that paintLine takes off the box;
    // kBelow is the gap under it. With a font 20 high that gives 36, or 30 when compact. Change
    // these numbers together with paintLine's.
    return QFontMetrics(AppFonts::titleSmall()).height() + (compact ? 0 : 6) + kBelow;
}

QSize ProgramItem::sizeHint() const {
    return {200, lineHeight(compact_)};
}

void ProgramItem::paintLine(QPainter& p, const QRect& rect, const ProgramModel& program, bool compact,
                            bool current, bool lit) {
    p.save();
    p.setClipRect(rect, Qt::IntersectClip);
    // Compact lines ignore lit, whatever the caller passes; the fill, the shift and the title
    // colour below all rely on it.
    lit = lit && !compact;
    const QRect box = rect.adjusted(0, 0, 0, -kBelow);
    if (lit) p.fillRect(box, AppColors::white(0.24));
    QRect inner = compact ? box : box.adjusted(5, 3, 0, -3);
    if (lit) inner.setLeft(inner.left() + 10);
    p.setFont(AppFonts::titleSmall());
    const QString range = timeRange(program);
    p.setPen(timeColorOf(current));
    p.drawText(inner, Qt::AlignVCenter | Qt::AlignLeft, range);
    // The title starts where the time range ends; the spaces closing the range are the gap between
    // them. What is left of the width decides where the title is elided.
    inner.setLeft(inner.left() + p.fontMetrics().horizontalAdvance(range));
    p.setPen(titleColorOf(compact, current, lit));
    p.drawText(inner, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(ProgramInfo::titleText(program), Qt::ElideRight,
                                          inner.width()));
    p.restore();
}

void ProgramItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintLine(p, rect(), *program_, compact_, current_, lit());
}

void ProgramItem::onHover(bool entered) {
    if (hovered_ == entered) return;
    hovered_ = entered;
    update();
}

void ProgramItem::enterEvent(QEnterEvent*) {
    onHover(true);
}
void ProgramItem::leaveEvent(QEvent*) {
    onHover(false);
}

void ProgramItem::mouseReleaseEvent(QMouseEvent* e) {
    // The release must fall inside the widget, so dragging off before letting go cancels the
    // click. The callback comes last: nothing here touches the widget after it.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick_)
        onClick_();
}
