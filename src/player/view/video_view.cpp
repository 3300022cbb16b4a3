#include "video_view.h"

#include "player/player_engine.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <mpv/render_gl.h>

namespace {
void* procAddress(void*, const char* name) {
    QOpenGLContext* ctx = QOpenGLContext::currentContext();
    return ctx ? reinterpret_cast<void*>(ctx->getProcAddress(name)) : nullptr;
}
} // namespace

VideoView::VideoView(PlayerEngine* engine, QWidget* parent)
    : QOpenGLWidget(parent), engine_(engine) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(this, &QOpenGLWidget::frameSwapped, this, [this] {
        if (renderContext_) mpv_render_context_report_swap(renderContext_);
    });
}

VideoView::~VideoView() {
    freeRenderContext();
    // QOpenGLWidget's destructor destroys the GL context after this part of
    // the object is gone: its signals must no longer reach us.
    if (QOpenGLContext* ctx = context()) disconnect(ctx, nullptr, this, nullptr);
    disconnect(this, &QOpenGLWidget::frameSwapped, this, nullptr);
}

void VideoView::initializeGL() {
    // Qt drops the GL context when the widget moves to another window; mpv's
    // context must go before it.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &VideoView::freeRenderContext,
            Qt::DirectConnection);
    createRenderContext();
}

void VideoView::createRenderContext() {
    if (renderContext_ || !engine_) return;
    if (!engine_->acquireRenderer(this, [this] { freeRenderContext(); })) return;
    // Freeing another view's context may have switched the current context.
    makeCurrent();
    mpv_opengl_init_params gl{procAddress, nullptr};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_create(&renderContext_, engine_->handle(), params) < 0) {
        renderContext_ = nullptr;
        engine_->rendererReleased(this);
        return;
    }
    mpv_render_context_set_update_callback(
        renderContext_, [](void* self) { static_cast<VideoView*>(self)->requestUpdate(); }, this);
    engine_->rendererCreated(this);
}

void VideoView::freeRenderContext() {
    if (!renderContext_) return;
    if (engine_) engine_->rendererAboutToRelease(this);
    makeCurrent();
    mpv_render_context_free(renderContext_);
    renderContext_ = nullptr;
    doneCurrent();
    if (engine_) engine_->rendererReleased(this);
}

void VideoView::requestUpdate() {
    // mpv's render thread: coalesce into one queued repaint.
    if (updatePending_.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            updatePending_ = false;
            if (!renderContext_) return;
            ++updatesAsked_;
            // mpv also calls for things that need no new picture; each
            // repaint of this widget recomposes the whole window, so draw
            // only when a frame is due.
            if (!(mpv_render_context_update(renderContext_) & MPV_RENDER_UPDATE_FRAME)) return;
            update();
        },
        Qt::QueuedConnection);
}

void VideoView::paintGL() {
    if (!renderContext_) {
        QOpenGLFunctions* f = context()->functions();
        f->glClearColor(0, 0, 0, 1);
        f->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    const qreal dpr = devicePixelRatioF();
    // The framebuffer id changes over the widget's life: read it every time.
    mpv_opengl_fbo fbo{static_cast<int>(defaultFramebufferObject()), int(width() * dpr),
                       int(height() * dpr), 0};
    int flipY = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(renderContext_, params);
    ++framesRendered_;
}
