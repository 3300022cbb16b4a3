#include "video_surface.h"

#include "video/video_renderer.h"

#include <QEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLTextureBlitter>
#include <QPlatformSurfaceEvent>

VideoSurface::VideoSurface(PlayerEngine* engine) : engine_(engine) {
    setSurfaceType(QSurface::OpenGLSurface);
    // Clicks and moves go to the widgets under the window (the control
    // layer); it never takes the focus.
    setFlags(flags() | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    if (engine && engine->isValid() && engine->config().video == PlayerEngine::VideoOutput::Render) {
        renderer_ = VideoRenderer::of(engine);
        renderer_->attach(this);
    }
}

VideoSurface::~VideoSurface() {
    freeGl();
    releaseContext();
    if (renderer_) renderer_->detach(this);
}

void VideoSurface::releaseContext() {
    // A context must not stay current on a window that goes.
    QOpenGLContext* current = QOpenGLContext::currentContext();
    if (current && current->surface() == this) current->doneCurrent();
}

bool VideoSurface::isRendering() const { return renderer_ && renderer_->shownOn() == this && renderer_->isRendering(); }

QOpenGLContext* VideoSurface::context() {
    if (renderer_) return renderer_->context();
    if (!own_) {
        own_ = std::make_unique<QOpenGLContext>();
        own_->setFormat(requestedFormat());
        if (!own_->create()) own_.reset();
    }
    return own_.get();
}

bool VideoSurface::makeCurrent() {
    QOpenGLContext* gl = context();
    return gl && handle() && gl->makeCurrent(this);
}

void VideoSurface::freeGl() {
    if (!blitter_ && !overlayTexture_) return;
    // The context outlives the window: it can be made current elsewhere.
    const bool current = renderer_ ? renderer_->makeCurrent(this) : makeCurrent();
    dropGlObjects(current);
}

void VideoSurface::dropRenderer(bool current) {
    dropGlObjects(current);
    renderer_ = nullptr;
    requestUpdate();
}

void VideoSurface::dropGlObjects(bool current) {
    if (current) {
        blitter_.reset();
        if (overlayTexture_) QOpenGLContext::currentContext()->functions()->glDeleteTextures(1, &overlayTexture_);
    } else {
        // Without a current context, deleting would call GL on nothing: the
        // objects go with their context.
        (void)blitter_.release();
    }
    overlayTexture_ = 0;
    overlayTextureSize_ = {};
}

void VideoSurface::setOverlay(const QImage& image, const QList<QRect>& parts, const QList<QRect>* changed) {
    const bool sameTexture = changed && !overlay_.isNull() && image.size() == overlay_.size();
    overlay_ = image;
    overlayParts_ = parts;
    // What is not drawn needs no upload: only the new parts, or of them only
    // what changed since the last upload (added to what still waits for one).
    if (sameTexture)
        overlayToUpload_ += *changed;
    else
        overlayToUpload_ = parts;
    requestUpdate();
}

void VideoSurface::exposeEvent(QExposeEvent*) {
    if (!renderer_) {
        if (isExposed()) render();
        return;
    }
    // The window last put on screen shows the picture.
    if (isExposed()) {
        renderer_->show(this);
        render();
    } else {
        renderer_->hide(this);
    }
}

bool VideoSurface::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::UpdateRequest: render(); return true;
    case QEvent::PlatformSurface:
        // The native window goes (the view is torn down or moves to another
        // window): another view may take the picture over meanwhile. The GL
        // objects stay; they belong to the context, not to the window.
        if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
            releaseContext();
            if (renderer_) renderer_->hide(this);
        }
        break;
    default: break;
    }
    return QWindow::event(event);
}

void VideoSurface::render() {
    if (!isExposed()) return;
    // Exposed while no view shows the picture (the one that did went).
    if (renderer_ && !renderer_->shownOn()) renderer_->show(this);
    if (!makeCurrent()) return;
    QOpenGLContext* gl = QOpenGLContext::currentContext();
    const QSize target = size() * devicePixelRatio();
    if (target.isEmpty()) return;
    QOpenGLFunctions* f = gl->functions();
    bool newFrame = false;
    // The framebuffer id is the platform's to choose: read it every time.
    const bool video =
        renderer_ && renderer_->render(this, int(gl->defaultFramebufferObject()), target, &newFrame);
    // Drawing the same frame again (under a changed overlay) is no new
    // picture.
    if (newFrame) ++framesRendered_;
    if (!video) {
        f->glViewport(0, 0, target.width(), target.height());
        f->glClearColor(0, 0, 0, 1);
        f->glClear(GL_COLOR_BUFFER_BIT);
    }
    drawOverlay(target);
    gl->swapBuffers(this);
    if (video) renderer_->reportSwap();
}

void VideoSurface::drawOverlay(const QSize& target) {
    if (overlayParts_.isEmpty() || overlay_.isNull()) return;
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    if (!blitter_) {
        blitter_ = std::make_unique<QOpenGLTextureBlitter>();
        if (!blitter_->create()) {
            blitter_.reset();
            return;
        }
        // QImage keeps premultiplied ARGB as B, G, R, A bytes.
        blitter_->setRedBlueSwizzle(true);
    }
    if (!overlayTexture_) f->glGenTextures(1, &overlayTexture_);
    f->glBindTexture(GL_TEXTURE_2D, overlayTexture_);
    f->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (overlayTextureSize_ != overlay_.size()) {
        overlayTextureSize_ = overlay_.size();
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, overlay_.width(), overlay_.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                        nullptr);
        overlayToUpload_ = overlayParts_;
    }
    // Whole rows of each part: they lie one after the other in the image.
    for (const QRect& part : std::as_const(overlayToUpload_)) {
        const QRect rows = QRect(0, part.top(), overlay_.width(), part.height()) & overlay_.rect();
        if (rows.isEmpty()) continue;
        f->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.top(), rows.width(), rows.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                           overlay_.constScanLine(rows.top()));
    }
    overlayToUpload_.clear();

    f->glViewport(0, 0, target.width(), target.height());
    f->glEnable(GL_BLEND);
    f->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // premultiplied
    blitter_->bind();
    const QRect viewport(QPoint(0, 0), target);
    for (const QRect& part : std::as_const(overlayParts_)) {
        // The blitter counts a top-left texture's rows from its bottom.
        const QRectF source(part.x(), overlay_.height() - part.y() - part.height(), part.width(), part.height());
        blitter_->blit(
            overlayTexture_, QOpenGLTextureBlitter::targetTransform(QRectF(part), viewport),
            QOpenGLTextureBlitter::sourceTransform(source, overlay_.size(), QOpenGLTextureBlitter::OriginTopLeft));
    }
    blitter_->release();
    f->glDisable(GL_BLEND);
    f->glBindTexture(GL_TEXTURE_2D, 0);
}
