/*
 * Draws the engine's position at the left and its duration at the right, reading both afresh at
 * each paint. A one-second timer repaints the widget and emits ticked for others to follow;
 * showing the widget starts the timer and hiding it stops it.
 */
#include "views/common/player_indicator.h"

#include "player/player_engine.h"
#include "repositories/util_repository.h"
#include "ui/app_fonts.h"

#include <QPainter>

PlayerIndicator::PlayerIndicator(PlayerEngine* engine, QWidget* parent) : QWidget(parent), engine_(engine) {
    setObjectName(QStringLiteral("playerIndicator"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(AppFonts::withSize(AppFonts::bodyLarge(), 20));
    tick_.setInterval(1000);
    connect(&tick_, &QTimer::timeout, this, [this] {
        update();
        Q_EMIT ticked();
    });
}

QString PlayerIndicator::positionText() const {
    // Dividing by 1,000,000 turns the engine's microseconds into seconds: 90,000,000 becomes 90.
    // Without an engine, 0 is formatted.
    return UtilRepository::getTimeStrFromSeconds(engine_ ? engine_->position() / 1'000'000 : 0);
}

QString PlayerIndicator::durationText() const {
    return UtilRepository::getTimeStrFromSeconds(engine_ ? engine_->duration() / 1'000'000 : 0);
}

QSize PlayerIndicator::sizeHint() const { return {200, QFontMetrics(font()).height() + 4}; }

void PlayerIndicator::showEvent(QShowEvent*) { tick_.start(); }
void PlayerIndicator::hideEvent(QHideEvent*) { tick_.stop(); }

void PlayerIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, positionText());
    p.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, durationText());
}
