#include "views/common/player_control_bar.h"

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "player/player_engine.h"
#include "records/channel_model.h"
#include "records/episod_model.h"
#include "repositories/player_repository.h"
#include "ui/loading_widget.h"
#include "ui/screen_base.h"
#include "video/video_pane.h"
#include "views/common/channel_info_view.h"
#include "views/common/nosignal_widget.h"
#include "views/common/player_indicator.h"
#include "views/common/player_seek_bar.h"
#include "views/common/track_picker.h"
#include "widgets/network_image.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLayout>

PlayerControlBar::PlayerControlBar(PlayerControlBarOptions options, QWidget* parent)
    : QWidget(parent), o_(std::move(options)) {
    setObjectName(QStringLiteral("playerControlBar"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    overlayTimer_.setSingleShot(true);
    overlayTimer_.setInterval(overlayMs);
    connect(&overlayTimer_, &QTimer::timeout, this, &PlayerControlBar::hideOverlay);

    radioLogo_ = new NetworkImage(QString(), NetworkImage::Fit::Contain, 0, {}, this);
    radioLogo_->setObjectName(QStringLiteral("radioLogo"));
    radioLogo_->hide();
    nosignal_ = new NosignalWidget(this);
    nosignal_->hide();
    loading_ = new LoadingWidget(80, this);
    loading_->setObjectName(QStringLiteral("loading"));
    loading_->hide();
    overlay_ = buildOverlay();
    overlay_->hide();
    showFullScreenForm();
    showPlaying();

    if (PlayerEngine* engine = o_.engine) {
        // Each event counts only while the bar is on screen.
        connect(engine, &PlayerEngine::bufferingChanged, this, [this](bool on) {
            if (isVisible()) setStatus(on ? PlayerStatus::buffering : PlayerStatus::playing);
        });
        connect(engine, &PlayerEngine::errorOccurred, this, [this] {
            if (isVisible()) setStatus(PlayerStatus::error);
        });
        connect(engine, &PlayerEngine::playingChanged, this, [this](bool playing) {
            if (playing && isVisible()) setStatus(PlayerStatus::playing);
            showPlaying();
        });
        connect(engine, &PlayerEngine::tracksChanged, this, &PlayerControlBar::updateRadioLogo);
    }
    updateRadioLogo();
    markWatched();
}

PlayerControlBar::~PlayerControlBar() = default;

QString PlayerControlBar::title() const {
    if (!o_.item || (o_.kind != ContentsType::movie && o_.kind != ContentsType::episod)) return {};
    return o_.item->title;
}

void PlayerControlBar::setItem(std::shared_ptr<SharedItem> item) {
    o_.item = std::move(item);
    if (title_) title_->setText(title());
    if (channelInfo_ && o_.item && o_.item->kind() == ContentsType::channel)
        channelInfo_->setChannel(std::static_pointer_cast<ChannelModel>(o_.item));
    updateRadioLogo();
}

// A channel the playlist calls radio, or any stream of sound alone, shows
// the channel's logo instead of black.
void PlayerControlBar::updateRadioLogo() {
    const auto* channel =
        o_.item && o_.item->kind() == ContentsType::channel ? static_cast<const ChannelModel*>(o_.item.get()) : nullptr;
    const bool radio = channel && !channel->icon.isEmpty() &&
                       ((channel->extras && channel->extras->radio) || (o_.engine && o_.engine->audioOnly()));
    if (radio) radioLogo_->setUrl(channel->icon);
    radioLogo_->setVisible(radio);
    placeLayers();
}

void PlayerControlBar::refreshChannelInfo() {
    if (channelInfo_) channelInfo_->refresh();
}

void PlayerControlBar::markWatched() {
    if (!o_.item) return;
    if (o_.kind == ContentsType::episod) {
        if (o_.blocs.episods) o_.blocs.episods->watched(episodeKey(o_.item->seriesIdValue(), o_.item->id));
    } else if (o_.blocs.content) {
        o_.blocs.content->watched(o_.kind, o_.item->id);
    }
}

void PlayerControlBar::setStatus(PlayerStatus status) {
    if (status == status_) return;
    status_ = status;
    loading_->setVisible(status == PlayerStatus::buffering);
    nosignal_->setVisible(status == PlayerStatus::error);
    Q_EMIT statusChanged(status);
}

// ---- keys, hover ------------------------------------------------------------

void PlayerControlBar::handleKeyboard(int key) {
    PlayerEngine* engine = o_.engine;
    switch (key) {
    case Qt::Key_Escape: goBack(); return;
    case Qt::Key_Space:
        if (engine) engine->playOrPause();
        return;
    case Qt::Key_Right: seekStep(true); return;
    case Qt::Key_Left: seekStep(false); return;
    case Qt::Key_Up:
        if (engine && o_.player) o_.player->volumUp(*engine);
        return;
    case Qt::Key_Down:
        if (engine && o_.player) o_.player->volumDown(*engine);
        return;
    default: return;
    }
}

void PlayerControlBar::seekStep(bool forward) {
    if (!o_.engine || !o_.player) return;
    if (forward)
        o_.player->seekForward(*o_.engine);
    else
        o_.player->seekPreview(*o_.engine);
    // Ordinary playback moves the times once a second; a seek shows at once.
    refreshTimes();
}

void PlayerControlBar::goBack() {
    if (o_.back) o_.back();
}

void PlayerControlBar::keyPressEvent(QKeyEvent* e) {
    // A held arrow goes on seeking or changing the volume; Space and Escape act once.
    if (e->isAutoRepeat() && !ScreenBase::repeatsWhileHeld(e->key())) {
        e->accept();
        return;
    }
    const int key = ScreenBase::physicalKey(e);
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Space:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        handleKeyboard(key);
        e->accept();
        return;
    default: QWidget::keyPressEvent(e);
    }
}

void PlayerControlBar::onHover() {
    if (overlayShown_ || small_) return;
    overlayShown_ = true;
    placeLayers();
    refreshTimes();
    showPlaying();
    overlay_->show();
    overlay_->raise();
    liftSubtitles();
    // Hides 7 s after it appeared, however the mouse moves meanwhile.
    overlayTimer_.start();
    Q_EMIT overlayVisibleChanged(true);
}

void PlayerControlBar::hideOverlay() {
    overlayTimer_.stop();
    if (!overlayShown_) return;
    overlayShown_ = false;
    overlay_->hide();
    liftSubtitles();
    Q_EMIT overlayVisibleChanged(false);
}

void PlayerControlBar::mouseMoveEvent(QMouseEvent* e) {
    onHover();
    QWidget::mouseMoveEvent(e);
}

void PlayerControlBar::leaveEvent(QEvent* e) {
    hideOverlay();
    QWidget::leaveEvent(e);
}

// ---- layout -----------------------------------------------------------------

void PlayerControlBar::updateSmall() {
    const QWidget* top = window();
    const bool small = top && top != this && width() < top->width() / 2;
    small_ = small;
    if (small_) hideOverlay();
}

void PlayerControlBar::placeLayers() {
    nosignal_->setGeometry(rect());
    const int logo = std::min(width(), height()) / 2;
    radioLogo_->setGeometry(
        QRect(QPoint(0, 0), QSize(logo, logo)).translated(rect().center() - QPoint(logo / 2, logo / 2)));
    loading_->setGeometry(QRect(QPoint(0, 0), QSize(80, 80)).translated(rect().center() - QPoint(40, 40)));
    if (overlayShown_) overlay_->setGeometry(rect());
}

void PlayerControlBar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    updateSmall();
    placeLayers();
    liftSubtitles();
}

void PlayerControlBar::liftSubtitles() {
    if (!o_.pane) return;
    int lift = 0;
    if (overlayShown_ && bottomPanel_) {
        // Subtitles sit above the bottom panel while it shows, so that they
        // stay readable.
        overlay_->layout()->activate();
        lift = height() - bottomPanel_->mapTo(this, QPoint(0, 0)).y();
    }
    o_.pane->setSubtitleLift(lift);
}

void PlayerControlBar::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    updateSmall();
    placeLayers();
    // Pick up what the engine did while the bar was off screen (its events
    // count only on screen). A bar hidden while buffering (the live preview
    // under its full-screen form, the screen under another one) missed the
    // end of it: without this its spinner would stay over a playing stream.
    if (o_.engine) {
        if (o_.engine->isError())
            setStatus(PlayerStatus::error);
        else if (o_.engine->buffering())
            setStatus(PlayerStatus::buffering);
        else if (status_ != PlayerStatus::none || o_.engine->playing())
            setStatus(PlayerStatus::playing);
    }
    setFocus(Qt::OtherFocusReason);
}

// ---- track pickers ------------------------------------------------------------

QCoro::Task<void> PlayerControlBar::setSubtitle() {
    QPointer<PlayerControlBar> self = this;
    QPointer<PlayerEngine> engine = o_.engine;
    const auto track = co_await TrackPicker::setSubtitle(this, engine);
    if (!self || !engine || !track) co_return;
    engine->setSubtitleTrack(*track);
    update();
}

QCoro::Task<void> PlayerControlBar::setAutioTrack() {
    QPointer<PlayerControlBar> self = this;
    QPointer<PlayerEngine> engine = o_.engine;
    const auto track = co_await TrackPicker::setAutioTrack(this, engine);
    if (!self || !engine || !track) co_return;
    engine->setAudioTrack(*track);
}
