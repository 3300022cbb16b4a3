#pragma once
// A native window that mpv draws into through its render API, with its own
// GL context. Each picture costs mpv's render into the window and one swap:
// no texture of a QOpenGLWidget that Qt then composes with the whole widget
// tree. Widgets that lie over the video cannot show through a native window,
// so their picture comes in as an image (VideoOverlay) that is blended over
// the video in the same pass, only where it is not transparent. The window
// lets the mouse through to the widgets under it (the control layer).

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWindow>
#include <atomic>
#include <memory>

#include "player/player_engine.h"
struct mpv_render_context;
class QOpenGLContext;
class QOpenGLTextureBlitter;

class VideoSurface : public QWindow {
    Q_OBJECT
public:
    explicit VideoSurface(PlayerEngine* engine);
    ~VideoSurface() override;

    PlayerEngine* engine() const { return engine_; }
    bool isRendering() const { return renderContext_ != nullptr; }
    quint64 updatesAsked() const { return updatesAsked_; }
    // New pictures drawn (a redraw of the same frame does not count).
    quint64 framesRendered() const { return framesRendered_; }

    // The picture of the widgets over the video, in device pixels of this
    // window, and the parts of it that are not transparent.
    // changed: the rectangles of image that differ from the last one given
    // (only they are uploaded again); the whole image when not given.
    void setOverlay(const QImage& image, const QList<QRect>& parts, const QList<QRect>* changed = nullptr);
    // Draws again (the same video frame) as soon as possible.
    void redraw() { requestUpdate(); }

protected:
    void exposeEvent(QExposeEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool makeCurrent();
    void createRenderContext();
    void freeRenderContext();
    void freeGl();
    void requestFrame(); // any thread
    void render();
    void drawOverlay(const QSize& target);

    QPointer<PlayerEngine> engine_;
    std::unique_ptr<QOpenGLContext> gl_;
    std::unique_ptr<QOpenGLTextureBlitter> blitter_;
    mpv_render_context* renderContext_ = nullptr;
    std::atomic<bool> updatePending_{false};
    quint64 updatesAsked_ = 0;
    quint64 framesRendered_ = 0;
    bool frameDue_ = false; // mpv has a new frame to draw

    QImage overlay_;
    QList<QRect> overlayParts_;
    QList<QRect> overlayToUpload_;
    unsigned overlayTexture_ = 0;
    QSize overlayTextureSize_;
};
