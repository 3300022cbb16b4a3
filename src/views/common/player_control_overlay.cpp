// The overlay of the control bar: the top bar (back, title, clock), the
// volume column and the bottom panel (channel block, seek bar, times,
// playback buttons, track pickers, full screen, episodes), and the toggles
// that show one of their two buttons.
#include "views/common/player_control_bar.h"

#include "player/player_engine.h"
#include "records/channel_model.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/elided_label.h"
#include "ui/filled_box.h"
#include "ui/icon_button.h"
#include "ui/labels.h"
#include "ui/ui_resources.h"
#include "video/video_pane.h"
#include "views/common/channel_info_view.h"
#include "views/common/player_indicator.h"
#include "views/common/player_seek_bar.h"
#include "views/common/player_volume_column.h"
#include "views/common/time_counter.h"
#include "widgets/back_btn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

// The button is created without a parent; the layout the caller adds it to supplies one. The click
// is connected with the bar as context, so the action can no longer run once the bar is gone. name
// becomes the object name and must be Latin-1.
QAbstractButton* PlayerControlBar::iconButton(const QString& icon, const char* name, std::function<void()> action) {
    auto* b = new IconButton(icon, 40, Qt::white);
    b->setObjectName(QString::fromLatin1(name));
    // The bar keeps the keyboard: Space must not press a button.
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QAbstractButton::clicked, this, [action = std::move(action)] {
        // Calling an empty std::function throws, so a button given no action ignores the click.
        if (action) action();
    });
    return b;
}

// Builds the top bar before the bottom panel. The first showFullScreenForm call, made from
// buildTopBar, therefore runs while the full-screen buttons do not exist yet, and its early return
// depends on that.
QWidget* PlayerControlBar::buildOverlay() {
    auto* overlay = new QWidget(this);
    overlay->setObjectName(QStringLiteral("overlay"));
    auto* col = new QVBoxLayout(overlay);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(buildTopBar());

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 30, 20);
    middle->addStretch(1);
    // PlayerVolumeColumn holds the repository by reference, so the column is only built when there
    // is one to refer to. The stretch added before it pushes it to the right edge.
    if (o_.player) {
        volume_ = new PlayerVolumeColumn(o_.engine, *o_.player);
        middle->addWidget(volume_, 0, Qt::AlignBottom);
    }
    // Stretch 1 gives the middle row all the spare height, which keeps the two bars at the upper
    // and lower edges.
    col->addLayout(middle, 1);
    col->addWidget(buildBottomPanel());
    return overlay;
}

QWidget* PlayerControlBar::buildTopBar() {
    auto* top = new FilledBox(AppColors::black(0.54));
    top->setObjectName(QStringLiteral("topBar"));
    top->setFixedHeight(60);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(10, 10, 20, 0);
    row->setSpacing(0);

    backButton_ = new BackBtn([this] { goBack(); });
    backButton_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(backButton_);
    // In the full-screen form the back control leaves full screen.
    auto* leave = new QToolButton; // a picture, not an icon of the font
    leave->setObjectName(QStringLiteral("leaveFullScreen"));
    leave->setFocusPolicy(Qt::NoFocus);
    leave->setAutoRaise(true);
    leave->setCursor(Qt::PointingHandCursor);
    const QPixmap icon(assetImage(QStringLiteral("back_icon.png")));
    leave->setIcon(QIcon(icon));
    // The picture keeps its proportions inside 25 by 60: one of 50 by 100 is shown at 25 by 50. A
    // picture that failed to load has no size to scale, so a 25 by 25 square is used.
    leave->setIconSize(icon.isNull() ? QSize(25, 25) : icon.size().scaled(25, 60, Qt::KeepAspectRatio));
    leave->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0 10px; }"));
    connect(leave, &QToolButton::clicked, this, [this] {
        // Only the pane is told to leave full screen; the buttons change when it emits
        // fullScreenChanged, which is connected to showFullScreenForm below.
        if (o_.pane) o_.pane->setFullScreen(false);
    });
    fullScreenBack_ = leave;
    row->addWidget(leave);

    title_ = new ElidedLabel(title());
    title_->setObjectName(QStringLiteral("title"));
    title_->setFont(AppFonts::titleLarge());
    title_->setAlignment(Qt::AlignCenter);
    setTextColor(title_, Qt::white);
    row->addWidget(title_, 1);
    row->addWidget(new TimeCounter);
    if (o_.pane) connect(o_.pane, &VideoPane::fullScreenChanged, this, &PlayerControlBar::showFullScreenForm);
    // The signal reports later changes only, so the present state is applied once here. This has
    // to come after both back buttons are made, because showFullScreenForm uses them without a
    // null check.
    showFullScreenForm();
    return top;
}

QWidget* PlayerControlBar::buildBottomPanel() {
    auto* panel = new FilledBox(AppColors::black(0.54));
    panel->setObjectName(QStringLiteral("bottomPanel"));
    bottomPanel_ = panel;
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(15, 15, 15, 5);
    col->setSpacing(4);

    if ((o_.kind == ContentsType::channel || o_.kind == ContentsType::program) && o_.item) {
        // The cast gives a null pointer when the item is not a ChannelModel, and the view is then
        // built with that null.
        channelInfo_ = new ChannelInfoView(o_.kind, std::dynamic_pointer_cast<ChannelModel>(o_.item), o_.blocs.content);
        col->addWidget(channelInfo_);
    }
    seekBar_ = new PlayerSeekBar(o_.engine);
    col->addWidget(seekBar_);
    indicator_ = new PlayerIndicator(o_.engine);
    // The seek bar has no repaint timer of its own and relies on this beat to follow playback.
    // qOverload<> picks the update() without arguments from its overloads.
    connect(indicator_, &PlayerIndicator::ticked, seekBar_, qOverload<>(&QWidget::update));
    auto* times = new QHBoxLayout;
    times->setContentsMargins(20, 0, 20, 0);
    times->addWidget(indicator_);
    col->addLayout(times);

    PlayerEngine* engine = o_.engine;
    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    // Puts a stretch before each control. With the closing stretch after the last one, five
    // controls get six equal gaps, the outer ones included.
    const auto spaced = [controls](QWidget* w) {
        controls->addStretch(1);
        controls->addWidget(w);
    };
    spaced(iconButton(QStringLiteral("skip_previous"), "previous", [this] {
        if (o_.skip) o_.skip(false);
    }));
    spaced(iconButton(QStringLiteral("fast_rewind"), "rewind", [this] { seekStep(false); }));
    // Both buttons share this action, since the engine itself decides which way to switch. The
    // pointer is copied once, so the check covers an engine that was absent at build time, and the
    // engine must outlive the buttons.
    const auto playOrPause = [engine] {
        if (engine) engine->playOrPause();
    };
    play_ = iconButton(QStringLiteral("play_arrow"), "play", playOrPause);
    pause_ = iconButton(QStringLiteral("pause"), "pause", playOrPause);
    // The two buttons share one container that counts as a single control in the row, so hiding
    // either of them adds no extra gap.
    auto* playPause = new QWidget;
    auto* playPauseRow = new QHBoxLayout(playPause);
    playPauseRow->setContentsMargins(0, 0, 0, 0);
    playPauseRow->addWidget(play_);
    playPauseRow->addWidget(pause_);
    spaced(playPause);
    spaced(iconButton(QStringLiteral("fast_forward"), "forward", [this] { seekStep(true); }));
    spaced(iconButton(QStringLiteral("skip_next"), "next", [this] {
        if (o_.skip) o_.skip(true);
    }));
    controls->addStretch(1);
    col->addLayout(controls);

    auto* tracks = new QHBoxLayout;
    tracks->setContentsMargins(15, 0, 15, 0);
    tracks->setSpacing(0);
    tracks->addStretch(1);
    tracks->addWidget(iconButton(QStringLiteral("audiotrack"), "audioTrack", [this] { (void)setAutioTrack(); }));
    tracks->addSpacing(150);
    tracks->addWidget(iconButton(QStringLiteral("subtitles"), "subtitles", [this] { (void)setSubtitle(); }));
    tracks->addSpacing(150);
    // Used by both full-screen buttons; showFullScreenForm keeps just one of them visible, so a
    // toggle always matches the button pressed.
    const auto toggleFullScreen = [this] {
        if (o_.pane) o_.pane->toggleFullScreen();
    };
    enterFullScreen_ = iconButton(QStringLiteral("fullscreen"), "fullScreen", toggleFullScreen);
    exitFullScreen_ = iconButton(QStringLiteral("fullscreen_exit"), "exitFullScreen", toggleFullScreen);
    tracks->addWidget(enterFullScreen_);
    tracks->addWidget(exitFullScreen_);
    tracks->addStretch(1);
    col->addLayout(tracks);

    if (o_.kind == ContentsType::episod) {
        auto* episodes = iconButton(QStringLiteral("keyboard_arrow_down"), "episodes", [this] {
            if (o_.showEpisodes) o_.showEpisodes();
        });
        col->addWidget(episodes, 0, Qt::AlignHCenter);
    }
    return panel;
}

// Does nothing until the bottom panel has been built; pause_ is set right after play_, so one
// check covers both. Without an engine the play button is the one shown.
void PlayerControlBar::showPlaying() {
    if (!play_) return;
    const bool playing = o_.engine && o_.engine->playing();
    play_->setVisible(!playing);
    pause_->setVisible(playing);
}

// Runs from buildTopBar and on each fullScreenChanged of the pane. Without a pane the state counts
// as not full screen, so the normal back button and the enter button are shown.
void PlayerControlBar::showFullScreenForm() {
    const bool full = o_.pane && o_.pane->isFullScreen();
    backButton_->setVisible(!full);
    fullScreenBack_->setVisible(full);
    // On the first call the bottom panel is not built yet, so only the back buttons can be
    // switched.
    if (!enterFullScreen_) return;
    enterFullScreen_->setVisible(!full);
    exitFullScreen_->setVisible(full);
}

// Asks for a repaint without waiting for the next one-second tick. No value is passed, because
// both widgets read the engine when they paint.
void PlayerControlBar::refreshTimes() {
    if (seekBar_) seekBar_->update();
    if (indicator_) indicator_->update();
}
