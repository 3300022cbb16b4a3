/*
 * Watches the events of the host's window and keeps a picture of the widgets stacked over the
 * host. The event filter only records what changed, as a dirty region or a request for a full
 * capture, and starts a zero timer that leads to capture(). That either redraws the dirty region
 * into a second buffer and swaps the two, or renders everything into a new image. Either way the
 * visible pixels are reduced to rectangles and changed() is emitted, unless there is nothing new
 * to show. Device pixels are used for images and parts, host coordinates for the dirty region.
 */
#include "video_overlay.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <cstdlib>
#include <cstring>

namespace {
// How much the width of a band of rows may change before a new band starts.
constexpr int kBandSlack = 64;

bool watchedEvent(QEvent::Type type) {
    switch (type) {
    case QEvent::Paint:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ZOrderChange:
    case QEvent::ParentChange: return true;
    default: return false;
    }
}
} // namespace

VideoOverlay::VideoOverlay(QWidget* host) : QObject(host), host_(host) {
    // Each start() restarts the timer, so a burst of events ends in one capture, run from the
    // event loop after the widgets have handled them.
    pending_.setSingleShot(true);
    pending_.setInterval(0);
    connect(&pending_, &QTimer::timeout, this, &VideoOverlay::capture);
    // Widgets anywhere in the window may come over the video (a dialog, a
    // toast): watch them all, cheaply, and render only when one of them
    // changes where it covers the video.
    qApp->installEventFilter(this);
}

VideoOverlay::~VideoOverlay() { qApp->removeEventFilter(this); }

// The window is the common frame of reference: the host and the widgets over it are both mapped
// into it before they are compared.
QRect VideoOverlay::hostRectInWindow() const {
    return QRect(host_->mapTo(host_->window(), QPoint(0, 0)), host_->size());
}

bool VideoOverlay::eventFilter(QObject* watched, QEvent* event) {
    // Every path returns false: the filter observes and never swallows an event. It sees all
    // objects of the application, so the cheap tests come first.
    if (rendering_ > 0 || !watchedEvent(event->type()) || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    const bool paint = event->type() == QEvent::Paint;
    if (w == host_ || host_->isAncestorOf(w)) {
        // The video itself: only its place and size matter.
        if (!paint) {
            fullCapture_ = true;
            pending_.start();
        }
        return false;
    }
    if (w->window() != host_->window()) return false;
    if (w->isAncestorOf(host_)) {
        // Under the video; moving it moves the video.
        if (!paint) {
            fullCapture_ = true;
            pending_.start();
        }
        return false;
    }
    const QRect video = hostRectInWindow();
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    if (!QRect(at, w->size()).intersects(video)) return false;
    // The paint region is in the widget's coordinates and is moved into the host's. With the
    // widget at (300,500) and the video at (100,50), a repaint at (10,10) lands at (210,460).
    if (paint)
        dirty_ += static_cast<QPaintEvent*>(event)->region().translated(at - video.topLeft());
    else
        fullCapture_ = true;
    pending_.start();
    return false;
}

QList<QWidget*> VideoOverlay::widgetsAbove() const {
    // Siblings after a widget stack above it: walk up from the host and take,
    // at each level, the later siblings that cover some of the video.
    QList<QWidget*> above;
    const QRect video = hostRectInWindow();
    QWidget* top = host_->window();
    for (QWidget* w = host_; w && w != top; w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        if (!parent) break;
        const QObjectList& siblings = parent->children();
        const qsizetype at = siblings.indexOf(w);
        for (qsizetype i = at + 1; i < siblings.size(); ++i) {
            if (!siblings[i]->isWidgetType()) continue;
            auto* s = static_cast<QWidget*>(siblings[i]);
            // A child that is a window of its own is not part of this window's stacking.
            if (s->isWindow() || !s->isVisible()) continue;
            const QRect r(s->mapTo(top, QPoint(0, 0)), s->size());
            if (r.intersects(video)) above.append(s);
        }
    }
    // Lowest first: the widgets of inner levels lie under those of outer ones.
    return above;
}

// Returns false before touching anything when the old picture can't be reused: another set of
// widgets, size or pixel ratio. On true, changed_ tells the caller whether `image` was filled;
// when it is empty, `image` is still null.
bool VideoOverlay::recapture(const QList<QWidget*>& above, QImage& image) {
    const qreal dpr = host_->devicePixelRatioF();
    if (fullCapture_ || above != capturedAbove_ || image_.isNull() || image_.size() != host_->size() * dpr ||
        image_.devicePixelRatio() != dpr)
        return false;
    const QRegion dirty = dirty_ & QRect(QPoint(0, 0), host_->size());
    if (dirty.isEmpty()) {
        changed_.clear();
        return true;
    }
    // The other picture, brought up to date where the last capture changed
    // this one (the only places they differ).
    if (back_.size() != image_.size() || back_.devicePixelRatio() != dpr) {
        back_ = image_.copy();
    } else {
        const int bytes = image_.depth() / 8;
        for (const QRect& r : std::as_const(backStale_)) {
            const QRect c = r & image_.rect();
            for (int y = c.top(); y <= c.bottom(); ++y)
                std::memcpy(back_.scanLine(y) + c.left() * bytes, image_.constScanLine(y) + c.left() * bytes,
                            size_t(c.width()) * bytes);
        }
    }
    image = std::move(back_);
    back_ = QImage();
    changed_.clear();
    const QPoint origin = host_->mapTo(host_->window(), QPoint(0, 0));
    ++rendering_;
    QPainter painter(&image);
    painter.setClipRegion(dirty);
    // Source mode writes the transparent pixels over the old ones; SourceOver would leave them as
    // they were. The clip spares what lies between the dirty rectangles.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(dirty.boundingRect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setClipping(false);
    for (QWidget* w : above) {
        const QPoint offset = w->mapTo(host_->window(), QPoint(0, 0)) - origin;
        const QRegion own = dirty.translated(-offset) & w->rect();
        // render() puts the top left of the region's bounding rectangle at the given point, so
        // that corner is added to the offset. Without DrawWindowBackground, areas the widget
        // leaves unpainted stay transparent.
        if (!own.isEmpty()) w->render(&painter, offset + own.boundingRect().topLeft(), own, QWidget::DrawChildren);
    }
    painter.end();
    --rendering_;
    for (const QRect& r : dirty) {
        // Rounds outward so that no partly touched pixel is missed: at ratio 1.5, a 3x3 rectangle
        // at (1,1) becomes 5x5 at (1,1).
        const QRect device = QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr).toAlignedRect() & image.rect();
        if (!device.isEmpty()) changed_.append(device);
    }
    return true;
}

QList<QRect> VideoOverlay::partsAfterRepaint(const QImage& image) const {
    // What was drawn before, and what is not transparent now in the
    // rectangles that changed: no scan of the whole picture per step.
    QRegion region;
    for (const QRect& p : std::as_const(parts_))
        region += p;
    for (const QRect& r : std::as_const(changed_)) {
        if (r.isEmpty()) continue;
        // A view into the image's own memory, not a copy: it keeps the full line stride and must
        // not outlive `image`.
        QImage piece(image.constScanLine(r.top()) + r.left() * (image.depth() / 8), r.width(), r.height(),
                     image.bytesPerLine(), image.format());
        for (const QRect& p : opaqueParts(piece))
            region += p.translated(r.topLeft());
    }
    // QRegion has merged old and new rectangles, so these don't overlap.
    return QList<QRect>(region.begin(), region.end());
}

void VideoOverlay::capture() {
    pending_.stop();
    const qreal dpr = host_->devicePixelRatioF();
    const QSize size = host_->size() * dpr;
    QImage image;
    QList<QRect> parts;
    // A hidden or empty host counts as having nothing above it, which clears the picture below.
    const QList<QWidget*> above = !size.isEmpty() && host_->isVisible() ? widgetsAbove() : QList<QWidget*>();
    if (!above.isEmpty() && recapture(above, image)) {
        // Only the repainted rectangles were rendered again.
        dirty_ = QRegion();
        if (changed_.isEmpty()) return;
        // Needs the old parts_ and the new changed_, so it runs before the buffers are swapped.
        parts_ = partsAfterRepaint(image);
        back_ = std::move(image_);
        image_ = std::move(image);
        // The two buffers now differ exactly where this repaint drew.
        backStale_ = changed_;
        Q_EMIT changed();
        return;
    }
    dirty_ = QRegion();
    back_ = QImage();
    fullCapture_ = false;
    // These pointers are only compared with the next list, never dereferenced, so a deleted widget
    // does no harm here.
    capturedAbove_ = above;
    if (!above.isEmpty()) {
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        const QPoint origin = host_->mapTo(host_->window(), QPoint(0, 0));
        ++rendering_;
        QPainter painter(&image);
        for (QWidget* w : above)
            w->render(&painter, w->mapTo(host_->window(), QPoint(0, 0)) - origin, QRegion(), QWidget::DrawChildren);
        painter.end();
        --rendering_;
        parts = opaqueParts(image);
    }
    // A null image also makes the next capture a full one.
    if (parts.isEmpty()) image = QImage();
    if (parts.isEmpty() && parts_.isEmpty()) return; // stays clear
    image_ = image;
    parts_ = parts;
    changed_ = parts_;
    Q_EMIT changed();
}

// Scans each row from both ends for the first pixel with alpha, then joins the row to the current
// band or starts another.
QList<QRect> VideoOverlay::opaqueParts(const QImage& image) {
    QList<QRect> parts;
    if (image.isNull()) return parts;
    const QImage argb = image.format() == QImage::Format_ARGB32_Premultiplied
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = argb.width();
    QRect band;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(argb.constScanLine(y));
        int left = 0;
        while (left < w && (row[left] >> 24) == 0)
            ++left;
        if (left == w) {
            if (!band.isNull()) parts.append(band);
            band = QRect();
            continue;
        }
        // Needs no lower bound: the pixel at `left` is known to stop it.
        int right = w - 1;
        while ((row[right] >> 24) == 0)
            --right;
        // Compared with the band as widened so far. For a band spanning 0 to 100, a row ending at
        // 150 joins and widens it; one ending at 200 starts a new band.
        if (!band.isNull() && std::abs(left - band.left()) <= kBandSlack &&
            std::abs(right - band.right()) <= kBandSlack) {
            band.setLeft(qMin(band.left(), left));
            band.setRight(qMax(band.right(), right));
            band.setBottom(y);
        } else {
            if (!band.isNull()) parts.append(band);
            band = QRect(QPoint(left, y), QPoint(right, y));
        }
    }
    // A band that reaches the last row has no later row to close it.
    if (!band.isNull()) parts.append(band);
    return parts;
}
