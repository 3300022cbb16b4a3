#pragma once
// The catch-up dialog's two halves: the box listing the channel's whole
// guide, and the full-window page that plays a past programme on an engine
// of its own.

#include "blocs/app_blocs.h"
#include "player/player_engine.h"
#include "records/channel_model.h"
#include "ui/screen_base.h"

#include <functional>
#include <optional>

class ChannelPlayer;
class PlayerRepository;
class UtilRepository;
namespace channels {
class ProgramList;
}

// 600 × 600: the channel title over its guide grouped by day.
class CatchUpBox : public QWidget {
    Q_OBJECT
public:
    CatchUpBox(const ChannelPtr& channel, std::function<void(int)> onPlay,
               QWidget* parent = nullptr);
    channels::ProgramList* programList() const { return list_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    channels::ProgramList* list_;
};

class CatchUpPage : public ScreenBase {
    Q_OBJECT
public:
    CatchUpPage(ChannelPtr channel, AppBlocs blocs, PlayerRepository* player, UtilRepository* util,
                std::optional<PlayerEngine::Config> engineConfig, QWidget* parent = nullptr);
    ChannelPlayer* player() const { return player_; }

protected:
    // The keys are the control bar's, as on the player screen.
    bool keyDown(int key, QKeyEvent* e) override;
    void afterFirstLayout() override;

private:
    ChannelPlayer* player_;
};
