#include "views/common/player_control_bar.h"

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "player/player_engine.h"
#include "records/channel_model.h"
#include "records/episod_model.h"
#include "repositories/player_repository.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/focus_nav.h"
#include "ui/labels.h"
#include "ui/loading_widget.h"
#include "ui/screen_base.h"
#include "video/video_pane.h"
#include "views/common/channel_info_view.h"
#include "views/common/nosignal_widget.h"
#include "views/common/player_indicator.h"
#include "views/common/player_seek_bar.h"
#include "views/common/track_picker.h"
#include "widgets/network_image.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>

namespace {
// The number being typed, white on a dark rounded box.
class NumberBadge : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* e) override {
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(AppColors::black(0.63));
            p.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        QLabel::paintEvent(e);
    }
};
// The ring round the control the keys are on: over a bright picture the
// buttons' own faint highlight is not enough to be seen from the sofa.
class KeyFocusRing : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppColors::amber, 3));
        p.setBrush(Qt::NoBrush);
        const qreal r = std::min(width(), height()) / 2.0;
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), r, r);
    }
};
// The frame round the small bar while the keys are on it.
class FocusFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(AppColors::orange, 4));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
};
} // namespace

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
    for (QWidget* w : overlay_->findChildren<QWidget*>())
        w->installEventFilter(this);
    focusRing_ = new KeyFocusRing(overlay_);
    focusRing_->setObjectName(QStringLiteral("keyFocusRing"));
    focusRing_->setAttribute(Qt::WA_TransparentForMouseEvents);
    focusRing_->hide();
    focusFrame_ = new FocusFrame(this);
    focusFrame_->setObjectName(QStringLiteral("focusFrame"));
    focusFrame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    focusFrame_->hide();
    connect(qApp, &QApplication::focusChanged, this, &PlayerControlBar::placeFocusRing);
    typedNumber_ = new NumberBadge(this);
    typedNumber_->setObjectName(QStringLiteral("typedNumber"));
    typedNumber_->setFont(AppFonts::withSize(AppFonts::titleLarge(), 40));
    typedNumber_->setAlignment(Qt::AlignCenter);
    typedNumber_->setContentsMargins(18, 6, 18, 6);
    setTextColor(typedNumber_, Qt::white);
    typedNumber_->hide();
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

void PlayerControlBar::showTypedNumber(const QString& digits) {
    typedNumber_->setText(digits);
    typedNumber_->setVisible(!digits.isEmpty());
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

bool PlayerControlBar::isMediaKey(int key) {
    switch (key) {
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaPause:
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_MediaStop:
    case Qt::Key_MediaNext:
    case Qt::Key_MediaPrevious:
    case Qt::Key_Play:
    case Qt::Key_Stop:
    case Qt::Key_VolumeUp:
    case Qt::Key_VolumeDown:
    case Qt::Key_VolumeMute: return true;
    default: return false;
    }
}

bool PlayerControlBar::repeatsWhileHeld(int key) {
    return ScreenBase::repeatsWhileHeld(key) || key == Qt::Key_VolumeUp || key == Qt::Key_VolumeDown;
}

bool PlayerControlBar::handleKeyboard(int key) {
    // The view's own keys first (a channel number being typed takes OK).
    if (o_.otherKeys && o_.otherKeys(key)) return true;
    PlayerEngine* engine = o_.engine;
    QWidget* focused = keyFocus();
    // Moving through the bar keeps it up.
    if (focused) overlayTimer_.start();
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Back:
        // The small bar (the live preview) is one stop of its screen: Back,
        // OK and the arrows are the screen's.
        if (small_) return false;
        // Back first leaves the bar the keys opened, then the player.
        if (focused) {
            hideOverlay();
            return true;
        }
        goBack();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        if (small_) return false;
        if (!focused) {
            focusStop(nullptr);
        } else if (auto* button = qobject_cast<QAbstractButton*>(focused)) {
            button->click();
        }
        return true;
    case Qt::Key_Space:
    case Qt::Key_MediaTogglePlayPause:
        if (engine) engine->playOrPause();
        return true;
    case Qt::Key_MediaPlay:
    case Qt::Key_Play:
        if (engine) engine->play();
        return true;
    case Qt::Key_MediaPause:
        if (engine) engine->pause();
        return true;
    case Qt::Key_MediaStop:
    case Qt::Key_Stop:
        // Stop ends the watching like Back does; the preview only pauses.
        if (small_) {
            if (engine) engine->pause();
        } else {
            goBack();
        }
        return true;
    case Qt::Key_MediaNext:
    case Qt::Key_MediaPrevious:
        if (o_.skip) o_.skip(key == Qt::Key_MediaNext);
        return true;
    case Qt::Key_VolumeUp:
    case Qt::Key_VolumeDown: changeVolume(key == Qt::Key_VolumeUp); return true;
    case Qt::Key_VolumeMute:
        if (engine) engine->setMuted(!engine->muted());
        return true;
    case Qt::Key_Right:
    case Qt::Key_Left:
        if (small_) return false;
        if (focused && focused != seekBar_) {
            moveKeyFocus(key);
            return true;
        }
        seekStep(key == Qt::Key_Right);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (small_) return false;
        if (focused) {
            moveKeyFocus(key);
            return true;
        }
        if (engine && o_.player) {
            if (key == Qt::Key_Up)
                o_.player->volumUp(*engine);
            else
                o_.player->volumDown(*engine);
        }
        return true;
    default: return false;
    }
}

void PlayerControlBar::changeVolume(bool up) {
    // The volume keys of a keyboard or remote act like the bar's volume
    // buttons (within 0…200) and bring the sound back.
    PlayerEngine* engine = o_.engine;
    if (!engine || !o_.player) return;
    engine->setMuted(false);
    if (up && engine->volume() < 200)
        o_.player->volumUp(*engine);
    else if (!up && engine->volume() > 0)
        o_.player->volumDown(*engine);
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

QList<QWidget*> PlayerControlBar::keyStops() const {
    QList<QWidget*> out;
    if (!overlayShown_) return out;
    for (QAbstractButton* b : overlay_->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(this) && b->isEnabled()) out.append(b);
    // The seek bar is a stop where there is something to seek.
    if (seekBar_ && seekBar_->isVisibleTo(this) && o_.engine && o_.engine->duration() > 0) out.append(seekBar_);
    return out;
}

QWidget* PlayerControlBar::keyFocus() const {
    if (!overlayShown_) return nullptr;
    QWidget* f = QApplication::focusWidget();
    return f && f != this && overlay_->isAncestorOf(f) && keyStops().contains(f) ? f : nullptr;
}

void PlayerControlBar::focusStop(QWidget* stop) {
    if (small_) return;
    if (!overlayShown_) onHover();
    if (!stop) stop = play_ && play_->isVisibleTo(this) ? play_ : pause_;
    if (!stop || !keyStops().contains(stop)) return;
    stop->setFocus(Qt::TabFocusReason);
    overlayTimer_.start();
}

namespace {
// How far `to` lies from `from` along the arrow (> 0 when it lies that way)
// and across it (0 when their spans overlap).
struct Offset {
    int along;
    int across;
};

Offset offsetTo(const QRect& from, const QRect& to, int key) {
    const QPoint d = to.center() - from.center();
    const auto gap = [](int a0, int a1, int b0, int b1) { return std::max({0, b0 - a1, a0 - b1}); };
    switch (key) {
    case Qt::Key_Right: return {d.x(), gap(from.top(), from.bottom(), to.top(), to.bottom())};
    case Qt::Key_Left: return {-d.x(), gap(from.top(), from.bottom(), to.top(), to.bottom())};
    case Qt::Key_Down: return {d.y(), gap(from.left(), from.right(), to.left(), to.right())};
    default: return {-d.y(), gap(from.left(), from.right(), to.left(), to.right())};
    }
}
} // namespace

void PlayerControlBar::placeFocusRing() {
    QWidget* stop = keyFocus();
    if (!stop) {
        focusRing_->hide();
        return;
    }
    // The seek bar rings its thumb itself.
    if (stop == seekBar_) {
        focusRing_->hide();
        return;
    }
    focusRing_->setGeometry(QRect(stop->mapTo(overlay_, QPoint(0, 0)), stop->size()).adjusted(-4, -4, 4, 4));
    focusRing_->show();
    focusRing_->raise();
}

void PlayerControlBar::moveKeyFocus(int key) {
    QWidget* from = keyFocus();
    if (!from) return;
    const auto rectOf = [this](const QWidget* w) { return QRect(w->mapTo(this, QPoint(0, 0)), w->size()); };
    const QRect origin = rectOf(from);
    QWidget* best = nullptr;
    long bestScore = 0;
    for (QWidget* stop : keyStops()) {
        if (stop == from) continue;
        const Offset o = offsetTo(origin, rectOf(stop), key);
        if (o.along <= 0) continue;
        // Left and Right stay in their row; Up and Down may go aside.
        const bool sideways = key == Qt::Key_Left || key == Qt::Key_Right;
        if (sideways && o.across > 0) continue;
        // Straight on before aside: a control in the same column before any
        // other, then the nearest.
        const long score = (o.across > 0 ? 1L << 20 : 0) + long(o.along) + 3L * o.across;
        if (!best || score < bestScore) {
            best = stop;
            bestScore = score;
        }
    }
    if (best) best->setFocus(Qt::TabFocusReason);
}

bool PlayerControlBar::keyEvent(QKeyEvent* e) {
    // A held arrow goes on seeking, moving or changing the volume; the
    // other keys act once per press.
    if (e->isAutoRepeat() && !repeatsWhileHeld(e->key())) return true;
    return handleKeyboard(ScreenBase::physicalKey(e));
}

void PlayerControlBar::keyPressEvent(QKeyEvent* e) {
    if (keyEvent(e)) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool PlayerControlBar::eventFilter(QObject* watched, QEvent* e) {
    // The controls of the overlay take no key themselves: Space stays play
    // or pause, the arrows move on, OK presses what has the focus.
    if (e->type() == QEvent::KeyPress && watched != this) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (keyEvent(key)) {
            key->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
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
    // The keys come back to the bar: nothing hidden keeps the focus.
    const bool hadFocus = overlay_->isAncestorOf(QApplication::focusWidget());
    overlayShown_ = false;
    overlay_->hide();
    if (hadFocus) setFocus(Qt::OtherFocusReason);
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
    if (typedNumber_->isVisibleTo(this)) {
        typedNumber_->adjustSize();
        typedNumber_->move(width() - typedNumber_->width() - 40, 80);
        typedNumber_->raise();
    }
    if (overlayShown_) overlay_->setGeometry(rect());
}

void PlayerControlBar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    focusFrame_->setGeometry(rect());
    updateSmall();
    placeLayers();
    // After the overlay's layout has placed the controls anew.
    QMetaObject::invokeMethod(this, &PlayerControlBar::placeFocusRing, Qt::QueuedConnection);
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

bool PlayerControlBar::event(QEvent* e) {
    // The small bar is a stop of its screen: framed while it is, over the
    // no-signal picture too.
    if (focusFrame_ &&
        (e->type() == FocusNav::highlightEvent() || e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        const bool framed = small_ && FocusNav::isHolder(this);
        if (framed) {
            focusFrame_->setGeometry(rect());
            focusFrame_->raise();
        }
        focusFrame_->setVisible(framed);
    }
    return QWidget::event(e);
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
    // A full view takes the keys; the small one (the live preview) is a
    // stop its screen moves to.
    if (!small_) setFocus(Qt::OtherFocusReason);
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
