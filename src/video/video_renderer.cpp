#include "video_renderer.h"

#include "player/player_engine.h"
#include "video/video_surface.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include "player/mpv_library.h"

namespace {
void* procAddress(void*, const char* name) {
    QOpenGLContext* ctx = QOpenGLContext::currentContext();
    return ctx ? reinterpret_cast<void*>(ctx->getProcAddress(name)) : nullptr;
}
} // namespace

VideoRenderer* VideoRenderer::of(PlayerEngine* engine) {
    if (!engine) return nullptr;
    if (auto* r = engine->findChild<VideoRenderer*>(QString(), Qt::FindDirectChildrenOnly)) return r;
    return new VideoRenderer(engine);
}

VideoRenderer::VideoRenderer(PlayerEngine* engine) : QObject(engine), engine_(engine) {}

VideoRenderer::~VideoRenderer() {
    // The engine goes (we are its child): its release has freed mpv's context
    // already. The views that stay draw black with contexts of their own;
    // their GL objects in ours go now, while it can be made current.
    freeRenderContext();
    const auto surfaces = surfaces_;
    for (const QPointer<VideoSurface>& s : surfaces)
        if (s) s->dropRenderer(makeCurrent(s));
    if (gl_ && QOpenGLContext::currentContext() == gl_.get()) gl_->doneCurrent();
    gl_.reset();
    offscreen_.reset();
}

QOpenGLContext* VideoRenderer::context() {
    if (gl_ || contextFailed_) return gl_.get();
    gl_ = std::make_unique<QOpenGLContext>();
    gl_->setFormat(QSurfaceFormat::defaultFormat());
    if (!gl_->create()) {
        gl_.reset();
        contextFailed_ = true;
    }
    return gl_.get();
}

bool VideoRenderer::makeCurrent(QSurface* surface) {
    if (!context()) return false;
    auto* window = dynamic_cast<QWindow*>(surface);
    if (surface && (!window || window->handle()) && gl_->makeCurrent(surface)) return true;
    if (!offscreen_) {
        offscreen_ = std::make_unique<QOffscreenSurface>();
        offscreen_->setFormat(gl_->format());
        offscreen_->create();
    }
    return gl_->makeCurrent(offscreen_.get());
}

void VideoRenderer::attach(VideoSurface* surface) {
    if (!surfaces_.contains(surface)) surfaces_.append(surface);
}

void VideoRenderer::detach(VideoSurface* surface) {
    hide(surface);
    surfaces_.removeAll(surface);
    surfaces_.removeAll(nullptr);
}

void VideoRenderer::show(VideoSurface* surface) {
    if (shown_ == surface) return;
    VideoSurface* previous = shown_;
    shown_ = surface;
    // The view that showed the picture turns black.
    if (previous) previous->redraw();
}

void VideoRenderer::hide(VideoSurface* surface) {
    if (shown_ != surface) return;
    shown_ = nullptr;
    // Another view still on screen takes the picture over.
    for (const QPointer<VideoSurface>& s : std::as_const(surfaces_))
        if (s && s != surface && s->isExposed()) {
            show(s);
            s->redraw();
            break;
        }
}

bool VideoRenderer::createRenderContext() {
    if (renderContext_) return true;
    if (!engine_ || !engine_->acquireRenderer(this, [this] { freeRenderContext(); })) return false;
    mpv_opengl_init_params glInit{procAddress, nullptr};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpvLibrary()->render_context_create(&renderContext_, engine_->handle(), params) < 0) {
        renderContext_ = nullptr;
        engine_->rendererReleased(this);
        return false;
    }
    mpvLibrary()->render_context_set_update_callback(
        renderContext_, [](void* self) { static_cast<VideoRenderer*>(self)->requestFrame(); }, this);
    engine_->rendererCreated(this);
    return true;
}

void VideoRenderer::freeRenderContext() {
    if (!renderContext_) return;
    // mpv's GL objects belong to our context: it must be current.
    QOpenGLContext* before = QOpenGLContext::currentContext();
    const bool current = makeCurrent(shown_.data());
    mpvLibrary()->render_context_free(renderContext_);
    renderContext_ = nullptr;
    if (current && before != gl_.get()) gl_->doneCurrent();
    if (engine_) engine_->rendererReleased(this);
    for (const QPointer<VideoSurface>& s : std::as_const(surfaces_))
        if (s) s->redraw();
}

void VideoRenderer::requestFrame() {
    // mpv's render thread: coalesce into one queued check.
    if (updatePending_.exchange(true)) return;
    QMetaObject::invokeMethod(this, &VideoRenderer::onUpdate, Qt::QueuedConnection);
}

void VideoRenderer::onUpdate() {
    updatePending_ = false;
    if (!renderContext_) return;
    if (shown_) shown_->noteUpdate();
    // mpv also calls for things that need no new picture.
    if (!(mpvLibrary()->render_context_update(renderContext_) & MPV_RENDER_UPDATE_FRAME)) return;
    frameDue_ = true;
    if (shown_) {
        shown_->redraw();
        return;
    }
    // No view on screen: the frame is taken without drawing, so that mpv's
    // playback goes on at its pace instead of waiting for a picture.
    if (!makeCurrent(nullptr)) return;
    int skip = 1, block = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpvLibrary()->render_context_render(renderContext_, params);
    frameDue_ = false;
}

bool VideoRenderer::render(VideoSurface* surface, int fbo, const QSize& size, bool* newFrame) {
    if (newFrame) *newFrame = false;
    if (surface != shown_ || !createRenderContext()) return false;
    mpv_opengl_fbo target{fbo, size.width(), size.height(), 0};
    int flipY = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &target},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpvLibrary()->render_context_render(renderContext_, params);
    if (newFrame) *newFrame = frameDue_;
    frameDue_ = false;
    return true;
}

void VideoRenderer::reportSwap() {
    if (renderContext_) mpvLibrary()->render_context_report_swap(renderContext_);
}
