/*
 * Runs the guide page: the grid with its info bar, the preview, and a full-screen page stacked
 * over them. The rows appear at once and loadGuide fills in the programmes when they arrive. Each
 * move of the focus refreshes the bar through updateInfo and, once it rests, may ask for the
 * channel's own listing; OK goes through activate to live play, catch-up or the PIN. Two flags
 * steer what is allowed: fullScreen_ tells which page has the keys, and backEnabled_ is off while
 * a catch-up page is opening or open.
 */
#include "views/guide/guide_screen.h"

#include "blocs/content/content_bloc.h"
#include "core/language_text.h"
#include "repositories/content_repository.h"
#include "repositories/storage_repository.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/focus_nav.h"
#include "ui/labels.h"
#include "ui/ui_util.h"
#include "views/channels/catch_up_launch.h"
#include "views/channels/channel_list_model.h"
#include "views/channels/channel_player.h"
#include "views/channels/live_players.h"
#include "views/common/parental_lock.h"
#include "views/common/player_control_bar.h"
#include "views/common/themed_background.h"
#include "views/guide/guide_grid.h"
#include "views/guide/guide_info_bar.h"
#include "widgets/back_btn.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QSet>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// A coroutine of its own, with its arguments by value.
QCoro::Task<MatchedGuidePtr> askFullGuide(ContentRepository* content) {
    // Without a repository the answer is a null guide, which loadGuide handles like a failed load.
    if (!content) co_return MatchedGuidePtr();
    co_return co_await content->fullGuide();
}

// The rows without the channels of hidden categories ("favorites" and
// "recent" list channels of any category).
std::vector<int> withoutHidden(const ChannelList& channels, std::vector<int> rows, const QStringList& locked) {
    if (locked.isEmpty()) return rows;
    // A set, as each listed row is looked up in it; the order of the rows is kept.
    const QSet<QString> hidden(locked.begin(), locked.end());
    std::vector<int> kept;
    kept.reserve(rows.size());
    for (int i : rows)
        if (i >= 0 && i < channels.size() && !hidden.contains(channels[i]->categoryId.toString())) kept.push_back(i);
    return kept;
}

QString clock(int64_t t) { return UiUtil::getTimeFormat().format(QDateTime::fromSecsSinceEpoch(t)); }
} // namespace

GuideScreen::GuideScreen(Options options, QWidget* parent)
    : ScreenBase(parent), o_(std::move(options)), model_(new ChannelListModel(this)), grid_(new GuideGrid),
      info_(new GuideInfoBar), archiveCheck_(new QTimer(this)) {
    setObjectName(QStringLiteral("guideScreen"));
    // Never null from here on, so the adult check and the header can read the title without
    // testing.
    category_ = o_.category ? o_.category : std::make_shared<CategoryModel>(QString(), QString());
    categoryAdult_ = isAdult(category_->title);
    const QStringList locked =
        o_.deps.storage ? o_.deps.storage->getLockedCategories(ContentsType::channel) : QStringList();
    model_->show(o_.channels, withoutHidden(o_.channels, std::move(o_.rows), locked));
    o_.rows.clear();

    channelGuide_ = new ChannelGuide(o_.programmes, o_.deps.content, this);
    catchUp_ = new CatchUpLaunch(this, {.blocs = o_.deps.blocs,
                                        .player = o_.player,
                                        .util = o_.deps.util,
                                        .engineConfig = o_.engineConfig,
                                        .mayOpen = [this] { return backEnabled_; }});
    // From here until closed, goBack, activate and playPast do nothing, so the screen is neither
    // left nor asked to play a second thing under the catch-up page.
    connect(catchUp_, &CatchUpLaunch::starting, this, [this] { backEnabled_ = false; });
    // The preview would play on under the catch-up page.
    connect(catchUp_, &CatchUpLaunch::opening, this, [this] {
        if (players_) players_->engine()->pause();
    });
    connect(catchUp_, &CatchUpLaunch::closed, this, [this] {
        backEnabled_ = true;
        // Only a preview that still exists is resumed; the keyboard goes back to the grid either
        // way.
        if (players_ && players_->preview()) players_->engine()->play();
        FocusNav::give(grid_, Qt::OtherFocusReason);
    });

    gridPage_ = new QWidget;
    auto* column = new QVBoxLayout(gridPage_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 0, 10, 10);
    body->setSpacing(0);
    body->addWidget(grid_, 1);
    body->addWidget(info_);
    column->addLayout(body, 1);
    // Stays an empty page until enterFullScreen puts a player into it.
    fullPage_ = new QWidget;
    auto* fullLayout = new QVBoxLayout(fullPage_);
    fullLayout->setContentsMargins(0, 0, 0, 0);
    auto* page = new QWidget;
    pages_ = new QStackedLayout(page);
    pages_->addWidget(gridPage_);
    pages_->addWidget(fullPage_);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(themedBackground(page, o_.deps.blocs.theme));

    int focusRow = o_.focusedId.isEmpty() ? 0 : model_->rowOfId(o_.focusedId);
    // Must come before show, which places the focus and the view by this clock.
    if (o_.now) grid_->now = o_.now;
    grid_->setHidden([this](int row) { return titlesHidden(row); });
    connect(grid_, &GuideGrid::focusChanged, this, [this] {
        updateInfo();
        // Starting a running timer restarts it, so stepping quickly through programmes sends no
        // request until the focus has rested for the whole interval.
        archiveCheck_->start();
    });
    connect(grid_, &GuideGrid::activated, this, &GuideScreen::activate);
    // Shown without a guide first, so that the channels can be browsed while it loads. A negative
    // row from rowOfId falls back to the first.
    grid_->show(model_, nullptr, std::max(0, focusRow));
    grid_->setLoading(true);

    // A panel's channel tells its archive in its own guide: asked once the focus rests.
    archiveCheck_->setSingleShot(true);
    archiveCheck_->setInterval(300);
    connect(archiveCheck_, &QTimer::timeout, this, &GuideScreen::checkArchive);
    connect(channelGuide_, &ChannelGuide::answered, this, [this] {
        updateInfo();
        Q_EMIT archiveChecked();
    });

    // An M3U playlist's guide may arrive after the channels.
    if (o_.deps.blocs.content)
        connect(o_.deps.blocs.content, &ContentBloc::guideLoaded, this, [this] { (void)loadGuide(); });
    (void)loadGuide();
    // loadGuide may still be waiting, so the bar is filled from what the grid has now; it is
    // filled again when the guide arrives.
    updateInfo();
}

GuideScreen::~GuideScreen() = default;

QWidget* GuideScreen::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 10, 20, 10);
    row->setSpacing(0);
    row->addWidget(new BackBtn([this] { goBack(); }));
    row->addSpacing(10);
    auto* title = makeLabel(getText(QStringLiteral("tv_guide"), QStringLiteral("TV Guide")),
                            AppFonts::withSize(AppFonts::titleLarge(), 25), AppColors::orange);
    title->setObjectName(QStringLiteral("guideScreenTitle"));
    row->addWidget(title);
    row->addSpacing(20);
    auto* category = makeLabel(category_->title, AppFonts::titleMedium(), Qt::white);
    category->setObjectName(QStringLiteral("guideCategoryTitle"));
    row->addWidget(category);
    row->addStretch(1);
    return header;
}

QWidget* GuideScreen::startFocus() const { return grid_; }

ChannelPtr GuideScreen::focusedChannel() const { return grid_->lines().channel(grid_->focusRow()); }
// players_ is null until something is first played, so callers of this and fullScreenPlayer must
// expect null.
ChannelPlayer* GuideScreen::preview() const { return players_ ? players_->preview() : nullptr; }
ChannelPlayer* GuideScreen::fullScreenPlayer() const { return players_ ? players_->fullScreen() : nullptr; }

// The one rule for hiding: the grid's painting, the bar, the archive request and OK all ask here,
// so a title is not hidden in one place and shown in another.
bool GuideScreen::titlesHidden(int row) const {
    if (unlocked_ || categoryAdult_) return false; // inside an adult category the PIN was asked already
    const ChannelPtr c = grid_->lines().channel(row);
    return c && isAdult(c->title);
}

QCoro::Task<void> GuideScreen::loadGuide() {
    // The screen may be closed while the guide loads; after the await no member may be touched
    // before this is checked.
    QPointer<GuideScreen> self(this);
    MatchedGuidePtr guide;
    try {
        // Named first, one await: GCC 12 destroys the result of a co_await
        // inside a conditional expression twice.
        QCoro::Task<MatchedGuidePtr> asking = o_.guide ? o_.guide() : askFullGuide(o_.deps.content);
        guide = co_await asking;
    } catch (...) {
        // A failure counts as no guide. Callers discard the task, so nobody else would handle the
        // exception.
        guide = nullptr;
    }
    if (!self) co_return;
    // An M3U playlist without its guide yet: the rows wait for it.
    const bool waiting = !guide && o_.deps.content && o_.deps.content->selection().isM3u && !o_.guide;
    grid_->setLoading(waiting);
    // Once a load has settled, a later null answer does not wipe the guide on screen. Before that
    // even null is passed on, so the grid gets a definite state.
    if (guide || !guideLoaded_) grid_->setGuide(guide);
    guideLoaded_ = !waiting;
    updateInfo();
    Q_EMIT guideArrived();
}

void GuideScreen::resizeEvent(QResizeEvent* e) {
    ScreenBase::resizeEvent(e);
    info_->setLarge(UiUtil::isFullScreen(this));
}

// ---- the bar ------------------------------------------------------------------------

void GuideScreen::updateInfo() {
    // The cases go from least to most known: no channel blanks the bar, no programme leaves the
    // channel's name, a hidden title leaves only channel and time, and the rest shows everything.
    // Each earlier case returns, so the texts below are not read for a locked channel.
    const int row = grid_->focusRow();
    const ChannelPtr channel = focusedChannel();
    GuideInfoBar::Shown shown;
    if (!channel) {
        info_->showProgramme(shown);
        return;
    }
    const GuideLines& lines = grid_->lines();
    const uint32_t p = grid_->focusProgramme();
    const GuideLines::Range r = lines.range(row);
    if (p == GuideLines::none || r.empty()) {
        shown.title = channel->title;
        shown.when = getText(QStringLiteral("no_information"), QStringLiteral("No information"));
        info_->showProgramme(shown);
        return;
    }
    // These times already include the channel's shift, so they can be compared with the clock and
    // shown as they are.
    const int64_t start = lines.start(r, p), stop = lines.stop(r, p);
    const int64_t now = grid_->now();
    shown.when = channel->title.toString() + QStringLiteral("  ·  ") +
                 QLocale().toString(QDateTime::fromSecsSinceEpoch(start).date(), QStringLiteral("ddd d MMM")) +
                 QStringLiteral("  ") + clock(start) + QStringLiteral(" - ") + clock(stop);
    if (titlesHidden(row)) {
        shown.title = getText(QStringLiteral("guide_locked"), QStringLiteral("Locked: OK asks for the PIN"));
        info_->showProgramme(shown);
        return;
    }
    const KeptTexts texts = lines.texts(p);
    shown.title = GuideLines::text(texts.title);
    shown.category = GuideLines::text(texts.category);
    shown.description = GuideLines::text(texts.description);
    // The end is exclusive: a programme from 20:00 to 21:00 is on at 20:59:59 and past at
    // 21:00:00, when the next one may start. act draws the same line, so the note agrees with what
    // OK does.
    if (start <= now && now < stop) {
        shown.note = getText(QStringLiteral("guide_on_now"), QStringLiteral("On now: OK to watch"));
    } else if (stop <= now) {
        // An M3U channel's archive is known from its playlist; a panel's from its own guide.
        bool archive = lines.m3uArchive(row, p, now);
        // channelGuide_ holds one channel at a time and may still be on an earlier one, so its
        // listing counts only for the same channel and once loaded. When the answer comes,
        // updateInfo runs again and the note can appear.
        if (!archive && channelGuide_->channel() == channel && channelGuide_->loaded()) {
            const int i = indexIn(channelGuide_->programs(), start, stop);
            archive = i >= 0 && channelGuide_->programs()[i]->hasArchive;
        }
        if (archive) shown.note = getText(QStringLiteral("guide_catch_up"), QStringLiteral("Catch-up: OK to play"));
    }
    info_->showProgramme(shown);
}

// Runs when archiveCheck_ fires. It returns nothing: the answer comes through
// ChannelGuide::answered, which refreshes the bar.
void GuideScreen::checkArchive() {
    const ChannelPtr channel = focusedChannel();
    const uint32_t p = grid_->focusProgramme();
    if (!channel || p == GuideLines::none || titlesHidden(grid_->focusRow())) return;
    const GuideLines::Range r = grid_->lines().range(grid_->focusRow());
    if (grid_->lines().stop(r, p) > grid_->now()) return; // only past programmes have an archive
    if (channelGuide_->channel() != channel) channelGuide_->setChannel(channel);
    (void)channelGuide_->fetch();
}

// ---- acting ---------------------------------------------------------------------------

void GuideScreen::activate(int row, uint32_t programme) {
    // OK is ignored while a catch-up page is opening or open, and while the full-screen player
    // covers the grid.
    if (!backEnabled_ || fullScreen_) return;
    if (!titlesHidden(row)) {
        act(row, programme);
        return;
    }
    // The lock alert calls back later, when the screen may be gone. The callback only lifts the
    // lock and does not call act, so playing takes another OK.
    QPointer<GuideScreen> self(this);
    const ChannelPtr channel = grid_->lines().channel(row);
    if (!o_.deps.util) return;
    showLockAlert(this, *o_.deps.util, [self, channel] {
        if (!self) return;
        // Given once, for this screen.
        self->unlocked_ = true;
        // The grid learns of the unlocking only by asking titlesHidden again, so it has to be
        // repainted.
        self->grid_->update();
        self->updateInfo();
        self->setFocus();
    });
}

// Chooses by the clock at the moment of the press, not by the note on the bar, which may have been
// written before a programme ended.
void GuideScreen::act(int row, uint32_t programme) {
    const ChannelPtr channel = grid_->lines().channel(row);
    if (!channel) return;
    const GuideLines& lines = grid_->lines();
    const GuideLines::Range r = lines.range(row);
    // A channel without a guide plays live.
    if (programme == GuideLines::none || r.empty()) {
        playLive(channel);
        return;
    }
    // Start and stop go on to playPast as times, since an index into the full guide means nothing
    // in the channel's own listing.
    const int64_t start = lines.start(r, programme), stop = lines.stop(r, programme);
    const int64_t now = grid_->now();
    if (start <= now && now < stop)
        playLive(channel);
    else if (stop <= now)
        (void)playPast(channel, start, stop);
    // A future programme: its details are on the bar already.
}

LivePlayers* GuideScreen::players() {
    if (players_) return players_;
    // Made at the first play: opening the guide starts no engine.
    ChannelPlayerOptions base;
    // The players keep these callbacks, so they hold the screen weakly and do nothing once it is
    // gone.
    QPointer<GuideScreen> self(this);
    base.back = [self] {
        if (self) self->leaveFullScreen();
    };
    base.skip = [self](bool forward) {
        if (self) self->skip(forward);
    };
    base.blocs = o_.deps.blocs;
    base.player = o_.player;
    base.util = o_.deps.util;
    players_ = new LivePlayers(std::move(base), o_.engineConfig, this);
    connect(players_, &LivePlayers::previewClicked, this, [this] {
        if (const ChannelPlayer* p = preview()) enterFullScreen(p->channel());
    });
    // The preview plays along; the screen keeps the keyboard.
    connect(players_, &LivePlayers::previewFocused, this, [this] {
        QPointer<GuideScreen> self(this);
        // Put off to the next turn of the event loop, so the focus is taken back after the current
        // change has finished. By then a click may have opened full screen, whose control bar must
        // keep the keyboard; hence the second look at fullScreen_.
        QTimer::singleShot(0, this, [self] {
            if (self && !self->fullScreen_) self->setFocus();
        });
    });
    return players_;
}

void GuideScreen::playLive(const ChannelPtr& channel) {
    // A second OK on the channel that plays: full screen.
    if (const ChannelPlayer* p = preview(); p && p->channel() == channel) {
        enterFullScreen(channel);
        return;
    }
    // The same call starts the first preview and moves a running one to another channel.
    players()->showPreview(channel, info_->previewSlot(), false);
    info_->setPreviewShown(true);
}

void GuideScreen::enterFullScreen(const ChannelPtr& channel) {
    if (fullScreen_) return;
    // Set before the player is shown, so that a focus return already queued by players() sees it
    // and leaves the keyboard alone.
    fullScreen_ = true;
    players()->showFullScreen(channel, fullPage_, false);
    pages_->setCurrentWidget(fullPage_);
    players_->fullScreen()->controlBar()->setFocus();
}

void GuideScreen::leaveFullScreen() {
    if (!fullScreen_) return;
    fullScreen_ = false;
    // Read before the players leave full screen, while that player can still be asked. players_ is
    // not null here, because only enterFullScreen sets fullScreen_ and it makes the players.
    const ChannelPtr channel = players_->fullScreen() ? players_->fullScreen()->channel() : focusedChannel();
    players_->leaveFullScreen();
    pages_->setCurrentWidget(gridPage_);
    // The preview takes the stream back without reopening it.
    players_->showPreview(channel, info_->previewSlot(), false);
    setFocus();
}

void GuideScreen::skip(bool forward) {
    // Full screen steps through the grid's channels, and the grid follows.
    const int row = grid_->focusRow() + (forward ? 1 : -1);
    if (row < 0 || row >= grid_->lines().rowCount()) return;
    // Keeping the focus time means that stepping through channels stays at the same hour of the
    // guide.
    grid_->focusAt(row, grid_->focusTime());
    const ChannelPtr channel = focusedChannel();
    // Before anything has played there is no player to switch, and only the focus moves.
    if (!channel || !players_) return;
    if (fullScreen_)
        players_->showFullScreen(channel, fullPage_, false);
    else
        players_->showPreview(channel, info_->previewSlot(), false);
}

int GuideScreen::indexIn(const ProgramList& programs, int64_t start, int64_t stop) {
    // The panel's own listing and its full guide may differ by seconds: the
    // programme on at the middle is the one.
    const int64_t middle = start + (stop - start) / 2;
    for (int i = 0; i < programs.size(); ++i) {
        const ProgramPtr& p = programs[i];
        if (p && p->startTimestamp.toLongLong() <= middle && middle < p->stopTimestamp.toLongLong()) return i;
    }
    return -1;
}

// The channel is taken by value because the coroutine outlives the call that started it. The full
// guide only gives the times; the programme that is played comes from the channel's own listing,
// which has to be fetched first.
QCoro::Task<void> GuideScreen::playPast(ChannelPtr channel, int64_t start, int64_t stop) {
    QPointer<GuideScreen> self(this);
    if (channelGuide_->channel() != channel) channelGuide_->setChannel(channel);
    co_await channelGuide_->fetch();
    // During the fetch the screen may have closed, a catch-up page may have started, or the
    // resting focus may have moved channelGuide_ to another channel. In the last case the listing
    // belongs to that channel, and an index into it would play the wrong programme.
    if (!self || !backEnabled_ || channelGuide_->channel() != channel) co_return;
    const int i = indexIn(channelGuide_->programs(), start, stop);
    if (i < 0) {
        UiUtil::showToast(this, QStringLiteral("Unavailable to play the program"));
        co_return;
    }
    // The same page and addresses as the live TV screen's catch-up.
    catchUp_->play(channel, i);
}

// ---- keys, leaving ------------------------------------------------------------------

bool GuideScreen::keyDown(int key, QKeyEvent* e) {
    Q_UNUSED(e);
    // Back leaves one level at a time: full screen returns to the grid, and only from there is the
    // guide left. The key is used up even when goBack refuses.
    if (key == Qt::Key_Escape || key == Qt::Key_Back || key == Qt::Key_Backspace) {
        if (fullScreen_)
            leaveFullScreen();
        else
            goBack();
        return true;
    }
    // Full screen uses up every key, so the grid beneath does not move unseen. Page Up goes to the
    // row above and Page Down to the one below, as the channels are listed.
    if (fullScreen_) {
        if (key == Qt::Key_PageUp || key == Qt::Key_ChannelUp)
            skip(false);
        else if (key == Qt::Key_PageDown || key == Qt::Key_ChannelDown)
            skip(true);
        else if (ChannelPlayer* full = fullScreenPlayer())
            full->controlBar()->handleKeyboard(key);
        return true;
    }
    // The guide key closes the guide it opened.
    if (key == Qt::Key_G || key == Qt::Key_Guide) {
        goBack();
        return true;
    }
    // A key the grid does not use returns false, which tells the caller it was not handled here.
    return grid_->handleKey(key);
}

void GuideScreen::goBack() {
    // Not while a catch-up page is being opened.
    if (!backEnabled_) return;
    ScreenBase::goBack();
}
