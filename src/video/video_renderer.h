#pragma once
// mpv's picture of one engine: one GL context and one mpv render context,
// made with the first view of the engine and kept as long as the engine
// lives, drawn into whichever view shows the engine now. Views come and go
// (the live TV screen swaps its preview for a full-screen view, and that for
// a new one at each channel change) while mpv's video output stays up: a
// stream still opening never finds it gone, and a new view costs no new
// render context. Windows of one screen and format share a GL context, so the
// same context draws into each of them.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <atomic>
#include <memory>

struct mpv_render_context;
class PlayerEngine;
class QOffscreenSurface;
class QOpenGLContext;
class QSurface;
class VideoSurface;

class VideoRenderer : public QObject {
    Q_OBJECT
public:
    // The renderer of `engine`, made on first use; it lives as long as the
    // engine (a child of it). Null for a null engine.
    static VideoRenderer* of(PlayerEngine* engine);
    ~VideoRenderer() override;

    // The GL context every view of the engine draws with (made on first
    // use); null when GL is not available.
    QOpenGLContext* context();
    // Makes the context current on `surface` when it has a native window,
    // else on a hidden surface of our own (to free GL objects).
    bool makeCurrent(QSurface* surface);

    // Views register while they exist. The one that shows mpv's picture is
    // the last one put on screen (show); the others draw black.
    void attach(VideoSurface* surface);
    void detach(VideoSurface* surface);
    void show(VideoSurface* surface);
    void hide(VideoSurface* surface);
    VideoSurface* shownOn() const { return shown_; }
    bool isRendering() const { return renderContext_ != nullptr; }

    // With the context current on `surface`: draws mpv's frame into its
    // framebuffer `fbo` of `size` (device pixels). False when `surface` does
    // not show the picture or mpv cannot draw (then nothing was drawn).
    // *newFrame tells whether it was a frame not drawn before.
    bool render(VideoSurface* surface, int fbo, const QSize& size, bool* newFrame);
    // After the swap of a frame drawn by render().
    void reportSwap();

private:
    explicit VideoRenderer(PlayerEngine* engine);
    bool createRenderContext();
    void freeRenderContext();
    void requestFrame(); // any thread
    void onUpdate();

    QPointer<PlayerEngine> engine_;
    std::unique_ptr<QOpenGLContext> gl_;
    std::unique_ptr<QOffscreenSurface> offscreen_;
    mpv_render_context* renderContext_ = nullptr;
    bool contextFailed_ = false;
    std::atomic<bool> updatePending_{false};
    bool frameDue_ = false; // mpv has a frame not drawn yet
    QList<QPointer<VideoSurface>> surfaces_;
    QPointer<VideoSurface> shown_;
};
