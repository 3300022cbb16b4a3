#pragma once
// Moves a scroll bar to a value with an animation (the grid back to its top,
// the episode strip to a page).

#include <QEasingCurve>

class QPropertyAnimation;
class QScrollBar;

// The running animation (deleted when it stops), or null without a bar.
QPropertyAnimation* animateScrollTo(QScrollBar* bar, int value, int durationMs, QEasingCurve::Type curve);
