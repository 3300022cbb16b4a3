#pragma once
// Catch Up on the live TV screen: the dialog with the chosen channel's whole
// guide, and from a programme with an archive, the page that plays it over
// the screen. The catalogue state takes the guide and the programme first:
// the page plays the state's selected programme.

#include "blocs/app_blocs.h"
#include "player/player_engine.h"
#include "records/channel_model.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class ChannelGuide;
class DialogVeil;
class PlayerRepository;
class QWidget;
class UtilRepository;

class CatchUpLaunch : public QObject {
    Q_OBJECT
public:
    struct Options {
        AppBlocs blocs;
        PlayerRepository* player = nullptr;
        UtilRepository* util = nullptr;
        std::optional<PlayerEngine::Config> engineConfig;
        // Whether the screen may open the page now (not while it is leaving
        // or another page is being opened).
        std::function<bool()> mayOpen;
    };
    // screen: where the dialog and the toasts show, whose navigator gets the page.
    CatchUpLaunch(QWidget* screen, Options options);

    // The dialog for the guide of guide's channel (a toast when it has none).
    void showGuide(ChannelGuide* guide);
    // The programme at index of channel's guide, on a page of its own.
    void play(const ChannelPtr& channel, int index);

    DialogVeil* dialog() const { return dialog_; }
    // From the page's making to its closing.
    bool isOpen() const { return open_; }

Q_SIGNALS:
    // A programme was chosen: Back waits until the page is closed.
    void starting();
    // The page goes on top now: the screen's preview pauses.
    void opening();
    // The page was closed (or could not be opened).
    void closed();

private:
    QWidget* screen_;
    Options o_;
    QPointer<DialogVeil> dialog_;
    bool open_ = false;
};
