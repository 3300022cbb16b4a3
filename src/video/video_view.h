#pragma once
// The picture of a PlayerEngine: mpv's render API drawing into a native
// window (VideoSurface), letterboxed on black, with the widgets that lie over
// the view blended over the picture (VideoOverlay). It attaches to an engine
// it does not own; the engine may outlive it (the live TV screen rebuilds its
// view for the full-screen form on the same engine) and it may outlive the
// engine (it then stays black).

#include <QWidget>

class PlayerEngine;
class VideoSurface;
class VideoOverlay;

class VideoView : public QWidget {
    Q_OBJECT
public:
    explicit VideoView(PlayerEngine* engine, QWidget* parent = nullptr);
    ~VideoView() override;

    PlayerEngine* engine() const;
    // True while mpv draws into this view.
    bool isRendering() const;
    // Counters for measuring: mpv's update calls, and the pictures drawn.
    quint64 updatesAsked() const;
    quint64 framesRendered() const;
    // The native window that shows the picture, and what is drawn over it.
    VideoSurface* surface() const { return surface_; }
    VideoOverlay* overlay() const { return overlay_; }

private:
    VideoSurface* surface_;
    QWidget* container_;
    VideoOverlay* overlay_;
};
