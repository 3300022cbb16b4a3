#pragma once
// A native window that mpv draws into through its render API. Each picture
// costs mpv's render into the window and one swap: no texture of a
// QOpenGLWidget that Qt then composes with the whole widget tree. The GL
// context and mpv's render context belong to the engine's VideoRenderer and
// outlive this window. Widgets that lie over the video cannot show through a
// native window, so their picture comes in as an image (VideoOverlay) that is
// blended over the video in the same pass, only where it is not transparent.
// The window lets the mouse through to the widgets under it (the control
// layer).

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWindow>
#include <memory>

#include "player/player_engine.h"
class QOpenGLContext;
class QOpenGLTextureBlitter;
class VideoRenderer;

class VideoSurface : public QWindow {
    Q_OBJECT
public:
    explicit VideoSurface(PlayerEngine* engine);
    ~VideoSurface() override;

    PlayerEngine* engine() const { return engine_; }
    // True while this window shows mpv's picture.
    bool isRendering() const;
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
    friend class VideoRenderer;
    // The renderer goes (with its engine): our GL objects in its context go
    // (`current`: the context is current, else they are dropped), and we
    // draw black with a context of our own from now on.
    void dropRenderer(bool current);
    void noteUpdate() { ++updatesAsked_; }

    QOpenGLContext* context();
    bool makeCurrent();
    void releaseContext();
    void freeGl();
    void dropGlObjects(bool current);
    void render();
    void drawOverlay(const QSize& target);

    QPointer<PlayerEngine> engine_;
    QPointer<VideoRenderer> renderer_;
    std::unique_ptr<QOpenGLContext> own_; // without a renderer only
    std::unique_ptr<QOpenGLTextureBlitter> blitter_;
    quint64 updatesAsked_ = 0;
    quint64 framesRendered_ = 0;

    QImage overlay_;
    QList<QRect> overlayParts_;
    QList<QRect> overlayToUpload_;
    unsigned overlayTexture_ = 0;
    QSize overlayTextureSize_;
};
