#include "views/common/nosignal_widget.h"

#include "ui/ui_resources.h"

#include <QPainter>

NosignalWidget::NosignalWidget(QWidget* parent)
    : QWidget(parent), picture_(assetImage(QStringLiteral("no_signal.jpg"))) {
    setObjectName(QStringLiteral("nosignal"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void NosignalWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (picture_.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawPixmap(rect(), picture_);
}
