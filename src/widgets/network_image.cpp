#include "widgets/network_image.h"

#include "ui/image_cache.h"

#include <QPainter>
#include <QPainterPath>

NetworkImage::NetworkImage(const QString& url, Fit fit, qreal radius, Placeholder placeholder, QWidget* parent)
    : QWidget(parent), fit_(fit), radius_(radius), placeholder_(std::move(placeholder)) {
    connect(&ImageCache::instance(), &ImageCache::loaded, this, [this](const QString& u, bool) {
        if (u == url_) update();
    });
    setUrl(url);
}

void NetworkImage::setUrl(const QString& url) {
    url_ = url;
    pixmap_ = QPixmap();
    update();
}

void NetworkImage::drawPicture(QPainter& p, const QRectF& rect, const QPixmap& pm, Fit fit, qreal radius) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(rect, radius, radius);
        p.setClipPath(clip, Qt::IntersectClip);
    }
    QRectF source(pm.rect());
    QRectF target = rect;
    if (fit == Fit::Contain) {
        QSizeF s = pm.size();
        s.scale(rect.size(), Qt::KeepAspectRatio);
        target = QRectF(rect.center() - QPointF(s.width() / 2, s.height() / 2), s);
    } else if (fit == Fit::Cover) {
        QSizeF s = rect.size();
        s.scale(pm.size(), Qt::KeepAspectRatio);
        source = QRectF(source.center() - QPointF(s.width() / 2, s.height() / 2), s);
    }
    p.drawPixmap(target, pm, source);
    p.restore();
}

void NetworkImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Asked for only when painted: hidden rows never download.
    if (pixmap_.isNull()) pixmap_ = ImageCache::instance().get(url_);
    if (!pixmap_.isNull())
        drawPicture(p, rect(), pixmap_, fit_, radius_);
    else if (placeholder_) {
        p.save();
        if (radius_ > 0) {
            QPainterPath clip;
            clip.addRoundedRect(QRectF(rect()), radius_, radius_);
            p.setRenderHint(QPainter::Antialiasing);
            p.setClipPath(clip);
        }
        placeholder_(p, rect());
        p.restore();
    }
}
