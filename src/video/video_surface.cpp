#include "video_surface.h"

#include <QEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLTextureBlitter>
#include <QPlatformSurfaceEvent>
#include <mpv/render_gl.h>

namespace {
void* procAddress(void*, const char* name) {
    QOpenGLContext* ctx = QOpenGLContext::currentContext();
    return ctx ? reinterpret_cast<void*>(ctx->getProcAddress(name)) : nullptr;
}
} // namespace

VideoSurface::VideoSurface(PlayerEngine* engine) : engine_(engine) {
    setSurfaceType(QSurface::OpenGLSurface);
    // Clicks and moves go to the widgets under the window (the control
    // layer); it never takes the focus.
    setFlags(flags() | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
}

VideoSurface::~VideoSurface() {
    freeRenderContext();
    freeGl();
}

bool VideoSurface::makeCurrent() { return gl_ && handle() && gl_->makeCurrent(this); }

void VideoSurface::createRenderContext() {
    if (renderContext_ || !engine_) return;
    // Another view takes the engine over, or the engine goes: this window
    // turns black.
    const auto release = [this] {
        freeRenderContext();
        requestUpdate();
    };
    if (!engine_->acquireRenderer(this, release)) return;
    // Freeing another view's context may have switched the current context.
    if (!makeCurrent()) {
        engine_->rendererReleased(this);
        return;
    }
    mpv_opengl_init_params glInit{procAddress, nullptr};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_create(&renderContext_, engine_->handle(), params) < 0) {
        renderContext_ = nullptr;
        engine_->rendererReleased(this);
        return;
    }
    mpv_render_context_set_update_callback(
        renderContext_, [](void* self) { static_cast<VideoSurface*>(self)->requestFrame(); }, this);
    engine_->rendererCreated(this);
}

void VideoSurface::freeRenderContext() {
    if (!renderContext_) return;
    if (engine_) engine_->rendererAboutToRelease(this);
    // mpv's GL objects belong to our context: it must be current, on this
    // window or, when the window is gone already, on nothing (mpv then only
    // drops its handles).
    const bool current = makeCurrent();
    mpv_render_context_free(renderContext_);
    renderContext_ = nullptr;
    if (current) gl_->doneCurrent();
    if (engine_) engine_->rendererReleased(this);
}

void VideoSurface::freeGl() {
    if (!gl_) return;
    if (makeCurrent()) {
        blitter_.reset();
        if (overlayTexture_) gl_->functions()->glDeleteTextures(1, &overlayTexture_);
        gl_->doneCurrent();
    } else {
        // Its GL objects went with the window; deleting it now would call GL
        // without a context.
        (void)blitter_.release();
    }
    overlayTexture_ = 0;
    overlayTextureSize_ = {};
    gl_.reset();
}

void VideoSurface::requestFrame() {
    // mpv's render thread: coalesce into one queued check.
    if (updatePending_.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            updatePending_ = false;
            if (!renderContext_) return;
            ++updatesAsked_;
            // mpv also calls for things that need no new picture.
            if (mpv_render_context_update(renderContext_) & MPV_RENDER_UPDATE_FRAME) {
                frameDue_ = true;
                requestUpdate();
            }
        },
        Qt::QueuedConnection);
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
    if (isExposed()) render();
}

bool VideoSurface::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::UpdateRequest: render(); return true;
    case QEvent::PlatformSurface:
        // The native window goes (the view is torn down or moves to another
        // window): mpv's context goes first, while the window can still be
        // made current. It is made again on the next expose.
        if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
            freeRenderContext();
            freeGl();
        }
        break;
    default: break;
    }
    return QWindow::event(event);
}

void VideoSurface::render() {
    if (!isExposed()) return;
    if (!gl_) {
        gl_ = std::make_unique<QOpenGLContext>();
        gl_->setFormat(requestedFormat());
        if (!gl_->create()) {
            gl_.reset();
            return;
        }
    }
    if (!renderContext_) createRenderContext();
    if (!makeCurrent()) return;
    const QSize target = size() * devicePixelRatio();
    if (target.isEmpty()) return;
    QOpenGLFunctions* f = gl_->functions();
    if (renderContext_) {
        // The framebuffer id is the platform's to choose: read it every time.
        mpv_opengl_fbo fbo{int(gl_->defaultFramebufferObject()), target.width(), target.height(), 0};
        int flipY = 1;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
            {MPV_RENDER_PARAM_FLIP_Y, &flipY},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        mpv_render_context_render(renderContext_, params);
        // Drawing the same frame again (under a changed overlay) is no new
        // picture.
        if (frameDue_) ++framesRendered_;
        frameDue_ = false;
    } else {
        f->glViewport(0, 0, target.width(), target.height());
        f->glClearColor(0, 0, 0, 1);
        f->glClear(GL_COLOR_BUFFER_BIT);
    }
    drawOverlay(target);
    gl_->swapBuffers(this);
    if (renderContext_) mpv_render_context_report_swap(renderContext_);
}

void VideoSurface::drawOverlay(const QSize& target) {
    if (overlayParts_.isEmpty() || overlay_.isNull()) return;
    QOpenGLFunctions* f = gl_->functions();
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
