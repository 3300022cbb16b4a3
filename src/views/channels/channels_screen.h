#pragma once
// Live TV: the channel categories, the channels of the chosen one and, for
// the chosen channel, a pane with a live preview, its title, the next
// programmes of its guide, Catch Up and the favourite button. A click on the
// preview or a second click on the chosen channel shows it full screen on
// the same engine. The catalogue and the selection live in the content
// state; the screen redraws from it when what it shows changes, and sends it
// events. The pane, the guide and the two players are parts of their own.

#include "blocs/content/content_state.h"
#include "player/player_engine.h"
#include "records/category_model.h"
#include "records/channel_model.h"
#include "repositories/content_repository.h"
#include "ui/screen_base.h"
#include "ui/ui_util.h"
#include "views/channels/channel_filter.h"
#include "views/channels/channel_guide.h"
#include "views/channels/channel_player.h"
#include "views/channels/live_players.h"
#include "views/common/content_deps.h"

#include <QCoroTask>
#include <QPointer>
#include <functional>
#include <optional>

class CatchUpLaunch;
class CategoryListModel;
class ChannelListModel;
class ChannelPane;
class LoadingPages;
class NormalBtn;
class PlayerRepository;
class SearchView;
class ShownUpdates;
class VirtualListView;
class QTimer;

class ChannelsScreen : public ScreenBase {
    Q_OBJECT
public:
    struct Options {
        ContentDeps deps;
        PlayerRepository* player = nullptr;
        std::optional<PlayerEngine::Config> engineConfig; // the platform's default when absent
        // Where the guide comes from; the content repository's getPrograms when empty.
        std::function<QCoro::Task<ProgramsAnswer>(QString id)> guide;
    };
    explicit ChannelsScreen(Options options, QWidget* parent = nullptr);
    ~ChannelsScreen() override;

    void selectCategory(int row);
    void selectChannel(int row);
    void onSkip(bool forward);
    QCoro::Task<void> getPrograms();
    void showCatchUp();
    // The TV guide button and the G key: the guide grid of the listed channels.
    void showGuide();
    // The favourite button.
    void toggleFavorite();
    // A click on the preview.
    void enterFullScreen();
    // Full screen: Page Up / Channel Up and Page Down / Channel Down step
    // through the channels; digits typed jump to that channel number once
    // typing pauses for numberPauseMs (or at OK). True when the key was taken.
    bool fullScreenKey(int key);
    static constexpr int numberPauseMs = 1500;
    static constexpr int numberMaxDigits = 5;
    QString typedNumber() const { return typed_; }

    // "dd MMM, yyyy" of the programme's start, local time.
    static QString getDayStr(const ProgramModel& program);

    PlayerEngine* engine() const { return players_->engine(); }
    const ChannelPtr& channel() const { return channel_; }
    const CategoryPtr& category() const { return category_; }
    const ::ProgramList& programs() const { return guide_->programs(); }
    const ProgramPtr& currentProgram() const { return guide_->current(); }
    bool programsLoaded() const { return guide_->loaded(); }
    bool backEnabled() const { return backEnabled_; }
    bool isFullScreen() const { return fullScreen_; }
    const QStringList& lockedIds() const { return locked_; }
    CategoryListModel* categoryModel() const { return categoryModel_; }
    ChannelListModel* channelModel() const { return channelModel_; }
    VirtualListView* categoryView() const { return categoryView_; }
    VirtualListView* channelView() const { return channelView_; }
    ChannelPlayer* preview() const { return players_->preview(); }
    ChannelPlayer* fullScreenPlayer() const { return players_->fullScreen(); }
    SearchView* searchView() const { return search_; }
    NormalBtn* catchUpButton() const;
    NormalBtn* guideButton() const { return guideButton_; }
    NormalBtn* favoriteButton() const;
    QWidget* guideStrip() const;
    DialogVeil* catchUpDialog() const;
    bool isLoading() const;

Q_SIGNALS:
    // A guide answer was applied or dropped (tests wait for it).
    void programsSettled();

protected:
    bool keyDown(int key, QKeyEvent* e) override;
    // The channel shown (else the categories).
    QWidget* startFocus() const override;
    void goBack() override;
    void afterFirstLayout() override;

private:
    // Redraws now, whatever changed (the screen's own steps).
    void redraw();
    void redrawOnce();
    // Another screen (the catch-up page) lies over this one: its players are
    // left alone.
    bool isCovered() const;
    void updateChannelPane();
    void updateGuideStrip();
    void guideAnswered();
    void showFullScreen();
    void leaveFullScreen();
    void choose(int row, bool markAsWatched);
    // Shows the digits typed so far on the full-screen view ("" hides them).
    void showTypedNumber();
    // The channel number typed: its channel plays; an unknown one does nothing.
    void jumpToTypedNumber();
    // Runs action for the channel at row, after the parental PIN when its
    // title reads as adult (and its category's does not).
    void behindLock(int row, std::function<void()> action);
    QWidget* buildHeader();
    QWidget* buildBody();

    ContentDeps deps_;
    PlayerRepository* player_;
    std::optional<PlayerEngine::Config> engineConfig_;
    ChannelGuide::Source guideSource_;
    QStringList locked_;
    ChannelFilter filter_;
    CategoryPtr category_;
    ChannelPtr channel_;
    bool firstBuild_ = true;
    bool backEnabled_ = true;
    bool fullScreen_ = false;
    bool fromPreview_ = false; // full screen was entered from the focused preview
    QString typed_;
    QTimer* numberTimer_ = nullptr;

    ShownUpdates* updates_ = nullptr;
    LivePlayers* players_ = nullptr;
    ChannelGuide* guide_ = nullptr;
    CatchUpLaunch* catchUp_ = nullptr;
    LoadingPages* pages_ = nullptr;
    int browsePage_ = 0;
    int fullScreenPage_ = 0;
    CategoryListModel* categoryModel_;
    ChannelListModel* channelModel_;
    VirtualListView* categoryView_ = nullptr;
    VirtualListView* channelView_ = nullptr;
    SearchView* search_ = nullptr;
    NormalBtn* guideButton_ = nullptr;
    ChannelPane* pane_ = nullptr;
    QWidget* fullPage_ = nullptr;
};
