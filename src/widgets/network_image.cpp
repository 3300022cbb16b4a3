/*
 * Shows the picture of a URL, or a placeholder until there is one. Painting drives it: paintEvent
 * asks the shared ImageCache for a pixmap at the painted size, and the cache's loaded signal for
 * the same URL causes another paint that asks again. setUrl drops the old picture, and the static
 * drawPicture does the fitting and clipping.
 */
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

NetworkImage::~NetworkImage() { ImageCache::instance().releaseAll(this); }

void NetworkImage::setUrl(const QString& url) {
    if (url == url_) return;
    // Done before url_ is overwritten, because the old picture was requested under the old URL.
    ImageCache::instance().release(url_, this);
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
        // Cover crops the source and fills the target: a 100 by 100 box with a 200 by 100 picture
        // shows its middle 100 by 100.
        QSizeF s = rect.size();
        s.scale(pm.size(), Qt::KeepAspectRatio);
        source = QRectF(source.center() - QPointF(s.width() / 2, s.height() / 2), s);
    }
    p.drawPixmap(target, pm, source);
    p.restore();
}

void NetworkImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Asked for only when painted, at the size painted: hidden widgets never
    // download, and a poster is decoded no larger than it is shown.
    const QSize pixels = (QSizeF(size()) * devicePixelRatioF()).toSize();
    if (pixmap_.isNull() || pixmapSize_ != pixels) {
        const QPixmap pm = ImageCache::instance().request(url_, pixels, this);
        if (!pm.isNull() || pixmap_.isNull()) pixmap_ = pm; // keep the old size until the new one comes
        // Moves on only with a real picture, so after a resize each paint asks again until the new
        // size arrives.
        if (!pm.isNull()) pixmapSize_ = pixels;
    }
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
