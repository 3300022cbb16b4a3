#pragma once
// The full-window player of one movie or one episode: its own engine, the
// video with the control bar over it, the offer to resume where the user
// stopped, the resume position stored on leaving and on every skip, skipping
// through the category's movies or the season's episodes, and the episode
// strip on request.

#include "blocs/app_blocs.h"
#include "player/player_engine.h"
#include "records/contents_type.h"
#include "records/shared_item.h"
#include "ui/dialog_veil.h"
#include "ui/screen_base.h"
#include "views/player/player_episod_list.h"

#include <QCoroTask>
#include <QPointer>
#include <memory>
#include <optional>

class PlayerControlBar;
class PlayerEpisodList;
class PlayerRepository;
class UtilRepository;
class VideoPane;

class PlayerScreen : public ScreenBase {
    Q_OBJECT
public:
    struct Options {
        AppBlocs blocs;
        ContentsType kind = ContentsType::movie; // movie or episod
        std::shared_ptr<SharedItem> item;        // a ContentModel or an EpisodModel
        PlayerRepository* player = nullptr;
        UtilRepository* util = nullptr;
        // The engine's set-up; the platform's default when absent.
        std::optional<PlayerEngine::Config> engineConfig;
    };
    explicit PlayerScreen(Options options, QWidget* parent = nullptr);
    ~PlayerScreen() override;

    // Opens the current item on the engine (subtitles on "auto").
    void init();
    // The offer to resume at the item's stored progress.
    QCoro::Task<void> showResumeAlert();
    // Stores the resume position of the current item when it lies strictly
    // between 5 % and 99 %.
    void addToContinue();
    // The next or previous item of the category (movies) or season
    // (episodes); episodIndex picks a season episode directly.
    void onSkip(bool forward, std::optional<int> episodIndex = std::nullopt);
    // Leaving through the control bar: store, then close.
    void leave();
    void showEpisodList();

    // "mm:ss", or "hh:mm:ss" from one hour on.
    static QString resumeTimeText(qint64 seconds);

    PlayerEngine* engine() const { return engine_; }
    PlayerControlBar* controlBar() const { return bar_; }
    PlayerEpisodList* episodList() const { return episodList_; }
    VideoPane* videoPane() const { return pane_; }
    DialogVeil* resumeDialog() const { return resumeDialog_; }
    std::shared_ptr<SharedItem> item() const { return item_; }
    QString address() const { return address_; }
    double progress() const { return progress_; }
    bool resumeOfferShown() const { return resumeShown_; }

Q_SIGNALS:
    // The user left through the control bar (after the resume position was stored).
    void left();

protected:
    bool keyDown(int key, QKeyEvent* e) override;
    void afterFirstLayout() override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QString addressOf(const SharedItem& item) const;
    void onPosition(qint64 positionUs);
    void closeEpisodList(int index);
    void placeEpisodList();

    AppBlocs blocs_;
    ContentsType kind_;
    std::shared_ptr<SharedItem> item_;
    PlayerRepository* player_;
    UtilRepository* util_;
    PlayerEngine* engine_;
    VideoPane* pane_;
    PlayerControlBar* bar_;
    QPointer<PlayerEpisodList> episodList_;
    QPointer<DialogVeil> resumeDialog_;
    QString address_;
    double subtitleSize_ = 20;
    double progress_ = 0;
    bool resumeShown_ = false;
};
