#include "video_view.h"

#include "video/video_overlay.h"
#include "video/video_surface.h"

#include <QVBoxLayout>

VideoView::VideoView(PlayerEngine* engine, QWidget* parent) : QWidget(parent) {
    surface_ = new VideoSurface(engine);
    container_ = QWidget::createWindowContainer(surface_, this);
    // Only the video is a native window: the widgets around it and over it
    // stay ordinary ones, drawn by Qt into the window.
    container_->setAttribute(Qt::WA_DontCreateNativeAncestors);
    container_->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container_);
    overlay_ = new VideoOverlay(this);
    connect(overlay_, &VideoOverlay::changed, this,
            [this] { surface_->setOverlay(overlay_->image(), overlay_->parts(), &overlay_->changedRects()); });
}

VideoView::~VideoView() {
    // No captures while the children go; the container then deletes the
    // surface, which frees mpv's context first.
    delete overlay_;
}

PlayerEngine* VideoView::engine() const { return surface_->engine(); }
bool VideoView::isRendering() const { return surface_->isRendering(); }
quint64 VideoView::updatesAsked() const { return surface_->updatesAsked(); }
quint64 VideoView::framesRendered() const { return surface_->framesRendered(); }
