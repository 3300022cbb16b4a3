#pragma once
// The TV guide: every listed channel's programmes on one timeline (the grid),
// the focused programme's details in a bar beneath it. OK on a programme on
// air plays its channel in a preview on the bar, a second OK full screen; on
// a past programme with an archive it plays it as catch-up; a future one
// shows its details only. Channels of hidden categories are left out; an
// adult channel's programmes show no titles until the PIN was given here.

#include "player/player_engine.h"
#include "records/category_model.h"
#include "records/channel_model.h"
#include "repositories/guide_match.h"
#include "ui/screen_base.h"
#include "views/channels/channel_guide.h"
#include "views/common/content_deps.h"

#include <QCoroTask>
#include <functional>
#include <optional>
#include <vector>

class CatchUpLaunch;
class ChannelListModel;
class ChannelPlayer;
class GuideGrid;
class GuideInfoBar;
class LivePlayers;
class PlayerRepository;
class QStackedLayout;
class QTimer;

class GuideScreen : public ScreenBase {
    Q_OBJECT
public:
    struct Options {
        ContentDeps deps;
        PlayerRepository* player = nullptr;
        std::optional<PlayerEngine::Config> engineConfig;
        CategoryPtr category;  // whose channels are listed
        ChannelList channels;  // the catalogue's channels
        std::vector<int> rows; // the listed ones, top to bottom (indexes into channels)
        QString focusedId;     // the channel focused first
        // The whole guide; the content repository's when empty.
        std::function<QCoro::Task<MatchedGuidePtr>()> guide;
        // One channel's own guide (its archive); the content repository's when empty.
        ChannelGuide::Source programmes;
        // Seconds since 1970; tests move it.
        std::function<int64_t()> now;
    };
    explicit GuideScreen(Options options, QWidget* parent = nullptr);
    ~GuideScreen() override;

    GuideGrid* grid() const { return grid_; }
    GuideInfoBar* infoBar() const { return info_; }
    // The channel focused in the grid (null when none is listed).
    ChannelPtr focusedChannel() const;
    ChannelPlayer* preview() const;
    ChannelPlayer* fullScreenPlayer() const;
    bool isFullScreen() const { return fullScreen_; }
    bool guideLoaded() const { return guideLoaded_; }
    // Whether adult channels show their programmes (the PIN was given).
    bool isUnlocked() const { return unlocked_; }
    bool titlesHidden(int row) const;

Q_SIGNALS:
    // The guide was applied (tests wait for it).
    void guideArrived();
    // A channel's own guide was answered for the info bar or catch-up.
    void archiveChecked();

protected:
    bool keyDown(int key, QKeyEvent* e) override;
    QWidget* startFocus() const override;
    void goBack() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QCoro::Task<void> loadGuide();
    void updateInfo();
    void activate(int row, uint32_t programme);
    void act(int row, uint32_t programme);
    void playLive(const ChannelPtr& channel);
    QCoro::Task<void> playPast(ChannelPtr channel, int64_t start, int64_t stop);
    // The index in the channel's own guide of the programme on at the middle of [start, stop).
    static int indexIn(const ProgramList& programs, int64_t start, int64_t stop);
    void checkArchive();
    void enterFullScreen(const ChannelPtr& channel);
    void leaveFullScreen();
    void skip(bool forward);
    LivePlayers* players();
    QWidget* buildHeader();

    Options o_;
    CategoryPtr category_;
    bool categoryAdult_ = false;
    bool unlocked_ = false;
    bool backEnabled_ = true;
    bool fullScreen_ = false;
    bool guideLoaded_ = false;
    ChannelListModel* model_;
    GuideGrid* grid_;
    GuideInfoBar* info_;
    ChannelGuide* channelGuide_;
    CatchUpLaunch* catchUp_;
    LivePlayers* players_ = nullptr;
    QStackedLayout* pages_ = nullptr;
    QWidget* gridPage_ = nullptr;
    QWidget* fullPage_ = nullptr;
    QTimer* archiveCheck_;
};
