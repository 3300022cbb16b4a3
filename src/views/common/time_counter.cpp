/*
 * Paints the current time in white at the right edge. Each paint formats the clock anew with the
 * pattern stored by the constructor, and a one-second timer, running only while the widget is
 * shown, asks for those paints.
 */
#include "views/common/time_counter.h"

#include "ui/app_fonts.h"
#include "ui/ui_util.h"

#include <QDateTime>
#include <QPainter>

TimeCounter::TimeCounter(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("timeCounter"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(AppFonts::titleMedium());
    // The format is a stored setting the program never writes: read it once.
    pattern_ = UiUtil::getTimeFormat().pattern();
    tick_.setInterval(1000);
    connect(&tick_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

QString TimeCounter::text() const { return UiUtil::TimeFormat(pattern_).format(QDateTime::currentDateTime()); }

QSize TimeCounter::sizeHint() const {
    const QFontMetrics fm(font());
    // Measured from a sample text, so the width stays put as the digits change.
    return {fm.horizontalAdvance(QStringLiteral("00:00 PM")) + 4, fm.height()};
}

void TimeCounter::showEvent(QShowEvent*) { tick_.start(); }
void TimeCounter::hideEvent(QHideEvent*) { tick_.stop(); }

void TimeCounter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, text());
}
