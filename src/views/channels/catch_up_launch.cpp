/*
 * Takes the user from a channel's guide to the page that plays one programme. showGuide() opens
 * the dialog, whose choice comes back to play(); play() checks it, hands the guide and the index
 * to the content state, waits on a timer, then dismisses the dialog and pushes the page. Listeners
 * get starting, opening and closed in that order, but closed can follow starting directly.
 */
#include "views/channels/catch_up_launch.h"

#include "blocs/content/content_bloc.h"
#include "ui/dialog_veil.h"
#include "ui/navigator.h"
#include "views/channels/channel_guide.h"
#include "ui/ui_util.h"
#include "views/channels/catch_up_page.h"

#include <QTimer>
#include <QWidget>

CatchUpLaunch::CatchUpLaunch(QWidget* screen, Options options)
    : QObject(screen), screen_(screen), o_(std::move(options)) {}

void CatchUpLaunch::showGuide(ChannelGuide* guide) {
    if (guide->programs().isEmpty()) {
        UiUtil::showToast(screen_, QStringLiteral("No available programs"));
        return;
    }
    const ChannelPtr channel = guide->channel();
    // The dialog is given the window, not this object, so its callback holds a guarded pointer.
    // The channel is captured too: i counts in the guide the box was made from.
    QPointer<CatchUpLaunch> self(this);
    auto* box = new CatchUpBox(channel, [self, channel](int i) {
        if (self) self->play(channel, i);
    });
    dialog_ = new DialogVeil(screen_->window(), box);
}

void CatchUpLaunch::play(const ChannelPtr& channel, int index) {
    if (!channel->programs || index < 0 || index >= channel->programs->size()) return;
    const ProgramPtr program = channel->programs->at(index);
    if (!program || !program->hasArchive) {
        if (dialog_) dialog_->dismiss();
        UiUtil::showToast(screen_, QStringLiteral("Unavailable to play the program"));
        return;
    }
    // A second click while the page is being opened.
    if (o_.mayOpen && !o_.mayOpen()) return;
    Q_EMIT starting();
    // The channel's whole guide: the page steps through it.
    o_.blocs.content->updatePrograms(*channel->programs);
    o_.blocs.content->selectProgram(index);
    // Lets the catalogue state take the list and the index before the page reads them.
    QPointer<CatchUpLaunch> self(this);
    // open_ is still false during this wait, so holding back a second click is up to mayOpen.
    QTimer::singleShot(50, this, [self, channel] {
        if (!self) return;
        if (self->dialog_) self->dialog_->dismiss();
        Navigator* nav = Navigator::of(self->screen_);
        if (!nav) {
            // Ends what starting() began, though opening() was never sent.
            Q_EMIT self->closed();
            return;
        }
        Q_EMIT self->opening();
        self->open_ = true;
        nav->push(new CatchUpPage(channel, self->o_.blocs, self->o_.player, self->o_.util, self->o_.engineConfig),
                  [self] {
                      // Unlike the timer, the navigator's callback has no context object that
                      // cancels it, hence the test.
                      if (!self) return;
                      self->open_ = false;
                      Q_EMIT self->closed();
                  });
    });
}
