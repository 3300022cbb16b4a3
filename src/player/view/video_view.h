#pragma once
// The picture of a PlayerEngine: mpv's render API drawing into a
// QOpenGLWidget, letterboxed on black. It attaches to an engine it does not
// own; the engine may outlive it (the live TV screen rebuilds its view for
// the full-screen form on the same engine) and it may outlive the engine
// (it then stays black).

#include <QOpenGLWidget>
#include <QPointer>
#include <atomic>

#include "player/player_engine.h"
struct mpv_render_context;

class VideoView : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit VideoView(PlayerEngine* engine, QWidget* parent = nullptr);
    ~VideoView() override;

    PlayerEngine* engine() const { return engine_; }
    // True while mpv draws into this view.
    bool isRendering() const { return renderContext_ != nullptr; }
    // Counters for measuring: mpv's update calls, and the pictures drawn.
    quint64 updatesAsked() const { return updatesAsked_; }
    quint64 framesRendered() const { return framesRendered_; }

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void createRenderContext();
    void freeRenderContext();
    void requestUpdate(); // any thread

    QPointer<PlayerEngine> engine_;
    mpv_render_context* renderContext_ = nullptr;
    std::atomic<bool> updatePending_{false};
    quint64 updatesAsked_ = 0;
    quint64 framesRendered_ = 0;
};
