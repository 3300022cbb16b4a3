#pragma once
// Live TV: the channel categories, the channels of the chosen one and, for
// the chosen channel, a live preview with its title, the next programmes of
// its guide, Catch Up and the favourite button. A click on the preview or a
// second click on the chosen channel shows it full screen on the same
// engine. The catalogue and the selection live in the content state; the
// screen redraws from it and sends it events.

#include "player/player_engine.h"
#include "records/category_model.h"
#include "records/channel_model.h"
#include "repositories/content_repository.h"
#include "ui/screen_base.h"
#include "ui/ui_util.h"
#include "views/channels/channel_filter.h"
#include "views/channels/channel_player.h"
#include "views/contents/content_deps.h"

#include <QCoroTask>
#include <QPointer>
#include <functional>
#include <optional>

class CategoryListModel;
class ChannelListModel;
class LoadingPages;
class NormalBtn;
class PlayerRepository;
class QLabel;
class QStackedLayout;
class QVBoxLayout;
class SearchView;
class VirtualListView;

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
    // The favourite button.
    void toggleFavorite();
    // A click on the preview.
    void enterFullScreen();

    // "dd MMM, yyyy" of the programme's start, local time.
    static QString getDayStr(const ProgramModel& program);

    PlayerEngine* engine() const { return engine_; }
    const ChannelPtr& channel() const { return channel_; }
    const CategoryPtr& category() const { return category_; }
    const ::ProgramList& programs() const { return programs_; }
    const ProgramPtr& currentProgram() const { return current_; }
    bool programsLoaded() const { return programsLoaded_; }
    bool backEnabled() const { return backEnabled_; }
    bool isFullScreen() const { return fullScreen_; }
    const QStringList& lockedIds() const { return locked_; }
    CategoryListModel* categoryModel() const { return categoryModel_; }
    ChannelListModel* channelModel() const { return channelModel_; }
    VirtualListView* categoryView() const { return categoryView_; }
    VirtualListView* channelView() const { return channelView_; }
    ChannelPlayer* preview() const { return preview_; }
    ChannelPlayer* fullScreenPlayer() const { return fullPlayer_; }
    SearchView* searchView() const { return search_; }
    NormalBtn* catchUpButton() const { return catchUpBtn_; }
    NormalBtn* favoriteButton() const { return favoriteBtn_; }
    QWidget* guideStrip() const { return guide_; }
    DialogVeil* catchUpDialog() const { return catchUpDialog_; }
    bool isLoading() const;

Q_SIGNALS:
    // A guide answer was applied or dropped (tests wait for it).
    void programsSettled();

protected:
    bool keyDown(int key, QKeyEvent* e) override;
    void goBack() override;
    void afterFirstLayout() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void redraw();
    void redrawOnce();
    // Another screen (the catch-up page) lies over this one: its players are
    // left alone.
    bool isCovered() const;
    void updateChannelPane();
    void updateGuideStrip();
    void showFullScreen();
    void leaveFullScreen();
    void choose(int row, bool markWatched);
    void playProgram(int index);
    ChannelPlayer* makePlayer(QWidget* parent);
    QWidget* buildHeader();
    QWidget* buildBody();
    QWidget* buildChannelPane();

    ContentDeps deps_;
    PlayerRepository* player_;
    PlayerEngine* engine_;
    std::optional<PlayerEngine::Config> engineConfig_;
    std::function<QCoro::Task<ProgramsAnswer>(QString id)> guideSource_;
    QStringList locked_;
    ChannelFilter filter_;
    CategoryPtr category_;
    ChannelPtr channel_;
    ::ProgramList programs_;
    ProgramPtr current_;
    bool programsLoaded_ = false;
    bool firstBuild_ = true;
    bool backEnabled_ = true;
    bool fullScreen_ = false;
    bool catchUpOpen_ = false; // from the catch-up page's making to its closing
    quint64 guideRequest_ = 0;
    // What the guide strip shows now.
    struct GuideShown {
        const ChannelModel* channel;
        const ProgramModel* current;
        qsizetype count;
        bool settled;
        bool operator==(const GuideShown&) const = default;
    };
    std::optional<GuideShown> guideShown_;
    bool redrawing_ = false;
    bool redrawAgain_ = false;

    LoadingPages* pages_ = nullptr;
    int browsePage_ = 0;
    int fullScreenPage_ = 0;
    CategoryListModel* categoryModel_;
    ChannelListModel* channelModel_;
    VirtualListView* categoryView_ = nullptr;
    VirtualListView* channelView_ = nullptr;
    SearchView* search_ = nullptr;
    QStackedLayout* paneStack_ = nullptr;
    QVBoxLayout* previewSlot_ = nullptr;
    QPointer<ChannelPlayer> preview_;
    QPointer<QObject> previewBar_; // the preview's control bar, whose clicks go full screen
    QWidget* fullPage_ = nullptr;
    QPointer<ChannelPlayer> fullPlayer_;
    QLabel* channelTitle_ = nullptr;
    QWidget* guide_ = nullptr;
    QVBoxLayout* guideLines_ = nullptr;
    NormalBtn* catchUpBtn_ = nullptr;
    NormalBtn* favoriteBtn_ = nullptr;
    QPointer<DialogVeil> catchUpDialog_;
};
