/*
 * Paints the spinner from elapsed time, not from a frame count. The timer only asks for repaints
 * and runs between show and hide, so a late tick costs smoothness but not speed.
 */
#include "ui/loading_widget.h"

#include <QPainter>
#include <QtMath>

LoadingWidget::LoadingWidget(int size, QWidget* parent) : QWidget(parent), size_(size) {
    setMinimumSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    tick_.setInterval(33);
    connect(&tick_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    clock_.start();
}

void LoadingWidget::showEvent(QShowEvent*) { tick_.start(); }
void LoadingWidget::hideEvent(QHideEvent*) { tick_.stop(); }

void LoadingWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    constexpr int count = 12;
    const QPointF c = QRectF(rect()).center();
    const qreal dot = size_ * 0.15 / 2;
    // Pulled in by one dot radius so the circles stay inside size_: 80 gives dot 6 and radius 34.
    const qreal radius = size_ / 2.0 - dot;
    const qreal phase = qreal(clock_.elapsed() % cycleMs) / cycleMs; // 0..1 over one cycle
    for (int i = 0; i < count; ++i) {
        // Each circle lights up in turn and fades over the following part of the cycle.
        qreal t = phase - qreal(i) / count;
        // Wraps a negative t into 0..1: at phase 0.25, circle 6 has -0.25, which becomes 0.75.
        t -= qFloor(t);
        const qreal opacity = qMax(0.0, 1.0 - t * 1.6);
        QColor col(255, 255, 255);
        col.setAlphaF(0.38 * opacity);
        p.setBrush(col);
        const qreal a = 2 * M_PI * i / count - M_PI / 2;
        p.drawEllipse(c + QPointF(radius * qCos(a), radius * qSin(a)), dot, dot);
    }
}
