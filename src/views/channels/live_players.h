#pragma once
// The live TV screen's engine and its two views of it: the preview in the
// channel pane and the full-screen player. Switching between them hands the
// stream that plays from one view to the other without reopening it.

#include "player/player_engine.h"
#include "views/channels/channel_player.h"

#include <QObject>
#include <QPointer>

class QVBoxLayout;

class LivePlayers : public QObject {
    Q_OBJECT
public:
    // base: what both views are made with (their channel and engine are set here).
    LivePlayers(ChannelPlayerOptions base, const std::optional<PlayerEngine::Config>& engineConfig,
                QObject* parent = nullptr);
    ~LivePlayers() override;

    PlayerEngine* engine() const { return engine_; }
    ChannelPlayer* preview() const { return preview_; }
    ChannelPlayer* fullScreen() const { return full_; }

    // The preview of channel in slot, made there when there is none (a new
    // preview starts its control bar, which marks the channel watched). An
    // existing one plays channel unless covered: under another screen it
    // stays as it is.
    void showPreview(const ChannelPtr& channel, QVBoxLayout* slot, bool covered);
    // The full-screen view of channel in page; the preview goes.
    void showFullScreen(const ChannelPtr& channel, QWidget* page, bool covered);
    // The full-screen view goes (later: it may be in its own key handler).
    void leaveFullScreen();

Q_SIGNALS:
    // The preview was clicked: the screen goes full screen.
    void previewClicked();
    // The preview's bar took the focus: the screen takes the keyboard back.
    void previewFocused();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    ChannelPlayer* make(const ChannelPtr& channel, QWidget* parent);
    static void drop(QPointer<ChannelPlayer>& player);

    ChannelPlayerOptions base_;
    PlayerEngine* engine_;
    QPointer<ChannelPlayer> preview_;
    QPointer<QObject> previewBar_; // the preview's control bar, whose clicks go full screen
    QPointer<ChannelPlayer> full_;
};
