#include "video_pane.h"

#include "player/player_engine.h"
#include "video/video_view.h"

#include <QEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QStackedLayout>
#include <algorithm>
#include <cmath>

namespace {
void paintBlack(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::black);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}
} // namespace

bool videoViewHasOpenGL() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

VideoPane* createVideoView(PlayerEngine* engine, QWidget* parent) {
    return new VideoPane(engine, videoViewHasOpenGL(), parent);
}

VideoPane::VideoPane(PlayerEngine* engine, bool withOpenGL, QWidget* parent) : QWidget(parent), engine_(engine) {
    paintBlack(this);
    stage_ = new QWidget(this);
    paintBlack(stage_);
    stack_ = new QStackedLayout(stage_);
    stack_->setStackingMode(QStackedLayout::StackAll);
    stack_->setContentsMargins(0, 0, 0, 0);
    if (withOpenGL && engine && engine->config().video == PlayerEngine::VideoOutput::Render) {
        view_ = new VideoView(engine, stage_);
        stack_->addWidget(view_);
    } else if (engine) {
        engine->useNullVideo();
    }
    stage_->setGeometry(rect());
}

VideoPane::~VideoPane() {
    // In the full-screen form the stage lives in the window, not in us.
    if (fullScreenHost_) fullScreenHost_->removeEventFilter(this);
    if (stage_ && stage_->parentWidget() != this) delete stage_;
}

void VideoPane::setControlLayer(QWidget* layer) {
    if (layer_ == layer) return;
    if (layer_) delete layer_;
    layer_ = layer;
    if (!layer) return;
    stack_->addWidget(layer);
    stack_->setCurrentWidget(layer); // on top of the picture
    layer->show();
}

void VideoPane::setSubtitleStyle(double size, const QMargins& margins) {
    subtitleSize_ = size;
    subtitleMargins_ = margins;
    applySubtitleStyle();
}

void VideoPane::setSubtitleLift(int pixels) {
    pixels = qMax(0, pixels);
    if (pixels == subtitleLift_) return;
    subtitleLift_ = pixels;
    applySubtitleStyle();
}

void VideoPane::applySubtitleStyle() {
    if (!engine_) return;
    // mpv sizes subtitles in pixels of a 720-high window and scales them with
    // the window: convert so that they come out at `size` pixels of ours.
    const int h = stage_->height() > 0 ? stage_->height() : 720;
    const double scale = 720.0 / h;
    // The stored size has no bounds; mpv needs at least 1.
    double size = std::isfinite(subtitleSize_) ? subtitleSize_ : 20.0;
    size = std::clamp(size, 1.0, 500.0);
    engine_->setOption("sub-font-size", QString::number(size * scale, 'f', 2));
    // mpv refuses margins beyond its ranges (x ≤ 300, y ≤ 600) and keeps the
    // old ones, which a pane still being laid out (a few pixels high, a big
    // scale) would ask for.
    const int marginX = qRound(qMax(subtitleMargins_.left(), subtitleMargins_.right()) * scale);
    engine_->setOption("sub-margin-x", QString::number(std::clamp(marginX, 0, 300)));
    engine_->setOption("sub-margin-y", QString::number(std::clamp(qRound(subtitleMargins_.bottom() * scale), 0, 600)));
    // mpv keeps the margin of a subtitle track it has started drawing; its
    // line position applies at every picture. It moves the line up by a share
    // of the height above the bottom margin: round up, so that the line
    // clears what lies under it.
    const int room = qMax(1, h - subtitleMargins_.bottom());
    const int up = std::clamp(int(std::ceil(100.0 * subtitleLift_ / room)), 0, 100);
    engine_->setOption("sub-pos", QString::number(100 - up));
}

void VideoPane::setFullScreen(bool on) {
    if (on == fullScreen_) return;
    QWidget* top = window();
    if (on && top == this) return; // already all there is
    fullScreen_ = on;
    if (on) {
        fullScreenHost_ = top;
        stage_->setParent(top);
        stage_->setGeometry(top->rect());
        top->installEventFilter(this);
        stage_->show();
        stage_->raise();
    } else {
        if (fullScreenHost_) fullScreenHost_->removeEventFilter(this);
        fullScreenHost_ = nullptr;
        stage_->setParent(this);
        stage_->setGeometry(rect());
        stage_->show();
    }
    applySubtitleStyle();
    if (layer_) layer_->setFocus();
    Q_EMIT fullScreenChanged(on);
}

void VideoPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!fullScreen_) {
        stage_->setGeometry(rect());
        applySubtitleStyle();
    }
}

void VideoPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applySubtitleStyle();
}

bool VideoPane::eventFilter(QObject* watched, QEvent* event) {
    if (fullScreen_ && watched == fullScreenHost_ && event->type() == QEvent::Resize) {
        stage_->setGeometry(fullScreenHost_->rect());
        applySubtitleStyle();
    }
    return QWidget::eventFilter(watched, event);
}
