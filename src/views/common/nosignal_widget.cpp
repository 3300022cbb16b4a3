#include "views/common/nosignal_widget.h"

#include "ui/ui_resources.h"

#include <QPainter>

NosignalWidget::NosignalWidget(QWidget* parent)
    : QWidget(parent), picture_(assetImage(QStringLiteral("no_signal.jpg"))) {
    setObjectName(QStringLiteral("nosignal"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Not marked opaque although it covers its view: the view under it (the
    // live preview's bar) must still count as shown for the keys to reach it.
}

void NosignalWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (picture_.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawPixmap(rect(), picture_);
}
