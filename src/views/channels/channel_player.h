#pragma once
// The video view of live TV, in three uses: the channel preview and the same
// channel full screen (both on the channels screen's engine, so switching
// between them never reopens the stream), and catch-up, which plays the
// selected past programme of the catalogue state on an engine of its own and
// steps through the guide itself.

#include "blocs/app_blocs.h"
#include "player/player_engine.h"
#include "records/channel_model.h"
#include "records/contents_type.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class PlayerControlBar;
class PlayerRepository;
class UtilRepository;
class VideoPane;

struct ChannelPlayerOptions {
    PlayerEngine* engine = nullptr;            // shared; null: the player makes and owns one
    ContentsType kind = ContentsType::channel; // channel (live) or program (catch-up)
    ChannelPtr channel;
    std::function<void()> back;
    std::function<void(bool forward)> skip; // live only; catch-up skips programmes itself
    std::function<bool(int key)> otherKeys; // keys for the control bar to pass on (live TV's channel keys)
    AppBlocs blocs;
    PlayerRepository* player = nullptr;
    UtilRepository* util = nullptr;
    std::optional<PlayerEngine::Config> engineConfig; // for an engine of its own
};

class ChannelPlayer : public QWidget {
    Q_OBJECT
public:
    explicit ChannelPlayer(ChannelPlayerOptions options, QWidget* parent = nullptr);
    ~ChannelPlayer() override;

    // A redraw of the page: the channel to show, opened unless it is the
    // address the engine opened last, and playing (a redraw also ends a pause).
    void redraw(ChannelPtr channel);
    // Opens the address of the current channel or programme.
    void init();
    // Catch-up: the next or previous programme of the guide.
    void onProgramSkip(bool forward);

    // The address init() opens now ("" when there is none).
    QString address() const;
    bool isCatchUp() const { return catchUp_; }
    bool ownsEngine() const { return ownEngine_; }
    PlayerEngine* engine() const { return engine_; }
    PlayerControlBar* controlBar() const { return bar_; }
    VideoPane* videoPane() const { return pane_; }
    const ChannelPtr& channel() const { return o_.channel; }

private:
    PlayerControlBar* makeControlBar();

    ChannelPlayerOptions o_;
    bool catchUp_;
    bool ownEngine_;
    QPointer<PlayerEngine> engine_;
    VideoPane* pane_ = nullptr;
    PlayerControlBar* bar_ = nullptr;
    double subtitleSize_ = 20;
};
