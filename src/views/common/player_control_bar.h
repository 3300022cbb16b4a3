#pragma once
// The control layer over a video view: it takes the keyboard, shows the
// playback status (spinner while buffering, the no-signal picture after an
// error) and, while the mouse moves over the video, an overlay with a top
// bar (back, title, clock), a volume column and a bottom panel (channel
// block, seek bar, times, playback buttons, track pickers, full screen,
// episodes). The overlay hides 7 s after it appeared and when the mouse
// leaves; a bar narrower than half the window (the channel preview) never
// shows it. Starting a bar marks its item watched.

#include "blocs/app_blocs.h"
#include "records/contents_type.h"
#include "records/shared_item.h"
#include "views/common/player_status.h"

#include <QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class PlayerEngine;
class PlayerRepository;
class VideoPane;
class QLabel;
class QAbstractButton;
class LoadingWidget;
class NetworkImage;
class NosignalWidget;
class ChannelInfoView;
class PlayerIndicator;
class PlayerSeekBar;
class PlayerVolumeColumn;

struct PlayerControlBarOptions {
    PlayerEngine* engine = nullptr;
    ContentsType kind = ContentsType::movie; // movie, episod, channel or program
    std::shared_ptr<SharedItem> item;        // for channel and program: the channel
    std::function<void()> back;              // what leaving means for this view
    std::function<void(bool forward)> skip;  // next / previous item
    std::function<void()> showEpisodes;      // may be empty
    AppBlocs blocs;
    PlayerRepository* player = nullptr;
    VideoPane* pane = nullptr; // the view whose full-screen form the toggle switches
    // Keys the view around the bar takes before the bar (live TV: channel
    // up/down, the digits of a channel number); true when taken.
    std::function<bool(int key)> otherKeys;
};

class PlayerControlBar : public QWidget {
    Q_OBJECT
public:
    explicit PlayerControlBar(PlayerControlBarOptions options, QWidget* parent = nullptr);
    ~PlayerControlBar() override;

    static constexpr int overlayMs = 7000;

    // One key-down by physical key; false when the bar has no use for it.
    //  - bar hidden: Left/Right seek, Up/Down change the volume, OK shows the
    //    bar with the play/pause button focused;
    //  - bar shown by OK: the arrows move between its controls (Left/Right
    //    on the seek bar seek), OK presses the focused one, Back hides it;
    //  - Space and the media keys (play, pause, stop, next, previous,
    //    volume, mute) act in every state, on the small bar too; the small
    //    bar (the live preview) leaves Back, OK and the arrows to its screen.
    bool handleKeyboard(int key);
    // Play, pause, stop, next, previous and the volume keys.
    static bool isMediaKey(int key);
    // Whether a held key acts again at each repeat.
    static bool repeatsWhileHeld(int key);
    // The control of the shown bar that has the key focus (null when the
    // keys are not moving through the bar).
    QWidget* keyFocus() const;
    // The controls the arrows move between, as shown now.
    QList<QWidget*> keyStops() const;
    // A channel number being typed ("" hides it), shown in the top right.
    void showTypedNumber(const QString& digits);
    QLabel* typedNumber() const { return typedNumber_; }
    void goBack();
    // A mouse move over the bar: shows the overlay when it is hidden.
    void onHover();
    void hideOverlay();
    // The pickers of this engine; the chosen track is selected on it.
    QCoro::Task<void> setSubtitle();
    QCoro::Task<void> setAutioTrack();

    // What plays now (a skip replaces it; the title follows).
    void setItem(std::shared_ptr<SharedItem> item);
    // The channel block reads its channel's programmes again (its guide has
    // just been stored on the record).
    void refreshChannelInfo();

    bool overlayVisible() const { return overlayShown_; }
    bool isSmall() const { return small_; }
    PlayerStatus status() const { return status_; }
    QString title() const;
    QWidget* overlay() const { return overlay_; }

Q_SIGNALS:
    void statusChanged(PlayerStatus status);
    void overlayVisibleChanged(bool visible);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void markWatched();
    void setStatus(PlayerStatus status);
    void updateSmall();
    void placeLayers();
    // The overlay and its toggles (player_control_overlay.cpp).
    QWidget* buildOverlay();
    QWidget* buildTopBar();
    QWidget* buildBottomPanel();
    QAbstractButton* iconButton(const QString& icon, const char* name, std::function<void()> action);
    void showPlaying();
    void showFullScreenForm();
    void refreshTimes();

    void seekStep(bool forward);
    void liftSubtitles();
    // The bar shown and the focus on `stop` (the play/pause button when null).
    void focusStop(QWidget* stop);
    // The nearest control in the arrow's direction from the focused one.
    void moveKeyFocus(int key);
    void changeVolume(bool up);
    void placeFocusRing();
    // Keys that reach the bar (its own or a control's of its overlay).
    bool keyEvent(QKeyEvent* e);

    PlayerControlBarOptions o_;
    PlayerStatus status_ = PlayerStatus::none;
    bool small_ = false;
    bool overlayShown_ = false;
    QTimer overlayTimer_;

    LoadingWidget* loading_ = nullptr;
    NosignalWidget* nosignal_ = nullptr;
    // A radio channel's logo where its picture would be.
    NetworkImage* radioLogo_ = nullptr;
    void updateRadioLogo();
    QWidget* overlay_ = nullptr;
    QWidget* bottomPanel_ = nullptr;
    ChannelInfoView* channelInfo_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* backButton_ = nullptr;
    QWidget* fullScreenBack_ = nullptr;
    // Each toggle is two buttons, one shown at a time.
    QAbstractButton* play_ = nullptr;
    QAbstractButton* pause_ = nullptr;
    QAbstractButton* enterFullScreen_ = nullptr;
    QAbstractButton* exitFullScreen_ = nullptr;
    PlayerSeekBar* seekBar_ = nullptr;
    PlayerIndicator* indicator_ = nullptr;
    PlayerVolumeColumn* volume_ = nullptr;
    QLabel* typedNumber_ = nullptr;
    QWidget* focusRing_ = nullptr;
    QWidget* focusFrame_ = nullptr;
};
