#pragma once
// What the player screens put on screen: the picture of an engine (a
// VideoView, or plain black where there is no OpenGL), the control layer
// drawn over it, the subtitle style, and the full-screen form (the picture
// and its controls cover the whole window while the pane keeps its place).

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include "player/player_engine.h"
class VideoView;
class QStackedLayout;

class VideoPane : public QWidget {
    Q_OBJECT
public:
    // withOpenGL false gives the plain black form and puts the engine on
    // vo=null.
    VideoPane(PlayerEngine* engine, bool withOpenGL, QWidget* parent = nullptr);
    ~VideoPane() override;

    PlayerEngine* engine() const { return engine_; }
    VideoView* videoView() const { return view_; } // null in the plain form

    // The layer of ordinary widgets over the picture (the control bar). The
    // pane takes it over; it fills the picture area. A new layer replaces
    // (and deletes) the previous one.
    void setControlLayer(QWidget* layer);
    QWidget* controlLayer() const { return layer_; }

    // Subtitles drawn by mpv: `size` in pixels of this view (not of the
    // video), white on black at 45 %, centred, `margins` around them (mpv
    // honours left/right and bottom).
    void setSubtitleStyle(double size, const QMargins& margins);
    double subtitleSize() const { return subtitleSize_; }
    // Raises the subtitles by `pixels` of this view above their bottom
    // margin, to keep them clear of controls over the bottom of the picture;
    // 0 puts them back.
    void setSubtitleLift(int pixels);
    int subtitleLift() const { return subtitleLift_; }

    bool isFullScreen() const { return fullScreen_; }
    void setFullScreen(bool on);
    void toggleFullScreen() { setFullScreen(!fullScreen_); }

    // The widget that holds the picture and the layer (moves to the window
    // in the full-screen form).
    QWidget* stage() const { return stage_; }

Q_SIGNALS:
    void fullScreenChanged(bool on);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applySubtitleStyle();

    QPointer<PlayerEngine> engine_;
    QWidget* stage_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    VideoView* view_ = nullptr;
    QPointer<QWidget> layer_;
    QPointer<QWidget> fullScreenHost_;
    bool fullScreen_ = false;
    double subtitleSize_ = 20;
    QMargins subtitleMargins_{20, 20, 20, 20};
    int subtitleLift_ = 0;
};

// True where a native OpenGL window can be shown (not on the offscreen platform).
bool videoViewHasOpenGL();
// The video view for `engine`: the OpenGL form where the platform has
// OpenGL, else the plain black form with the engine on vo=null.
VideoPane* createVideoView(PlayerEngine* engine, QWidget* parent = nullptr);
