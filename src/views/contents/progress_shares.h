#pragma once
// The thin progress bar of posters and episode buttons: an amber part of
// floor(progress × 10) tenths beside a grey part of floor((1 − progress) × 10)
// tenths (so 0.35 gives 3 and 6, and the bar need not reach the end).
// Nothing is drawn when progress is 0.

class QPainter;
class QRectF;

struct ProgressShares {
    int amber = 0;
    int grey = 0;
};

ProgressShares progressShares(double progress);
void paintProgressShares(QPainter& p, const QRectF& rect, double progress);
