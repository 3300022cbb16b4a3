#include "views/channels/channels_screen.h"

#include "blocs/content/content_bloc.h"
#include "blocs/mark_watched.h"
#include "core/language_text.h"
#include "core/service_registry.h"
#include "records/category_ids.h"
#include "repositories/content_repository.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/filled_box.h"
#include "ui/focus_nav.h"
#include "ui/labels.h"
#include "ui/loading_pages.h"
#include "ui/navigator.h"
#include "ui/shown_updates.h"
#include "ui/ui_util.h"
#include "ui/virtual_list_view.h"
#include "views/channels/catch_up_launch.h"
#include "views/channels/channel_item.h"
#include "views/channels/channel_list_model.h"
#include "views/channels/channel_pane.h"
#include "views/channels/channel_player.h"
#include "views/channels/guide_strip.h"
#include "views/channels/program_item.h"
#include "views/common/category_column.h"
#include "views/common/category_list_model.h"
#include "views/common/content_search.h"
#include "views/common/parental_lock.h"
#include "views/common/player_control_bar.h"
#include "views/common/themed_background.h"
#include "views/guide/guide_screen.h"
#include "widgets/back_btn.h"
#include "widgets/normal_btn.h"
#include "widgets/search_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kNone = QStringLiteral("none");

void listLook(VirtualListView* v, int rowHeight) {
    v->setObjectName(QStringLiteral("list"));
    v->setFrameShape(QFrame::NoFrame);
    v->setFocusPolicy(Qt::StrongFocus); // the keys walk the rows; OK chooses
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->viewport()->setAutoFillBackground(false);
    UiUtil::setTransparentBackground(v);
    v->setRowSize(QSize(1, rowHeight));
    UiUtil::setScrollBehavior(v);
}

ChannelPtr placeholderChannel() {
    auto c = std::make_shared<ChannelModel>();
    c->id = kNone;
    return c;
}

// What the screen shows of the catalogue state.
constexpr ContentChanges shownChanges = ContentChange::Loading | ContentChange::Channels |
                                        ContentChange::ChannelMarks | ContentChange::Search |
                                        ContentChange::ChannelSelection;
} // namespace

ChannelsScreen::ChannelsScreen(Options o, QWidget* parent)
    : ScreenBase(parent), deps_(o.deps), player_(o.player), engineConfig_(o.engineConfig), guideSource_(o.guide),
      locked_(deps_.storage ? deps_.storage->getLockedCategories(ContentsType::channel) : QStringList()),
      category_(std::make_shared<CategoryModel>(kNone, QString())), channel_(placeholderChannel()),
      categoryModel_(new CategoryListModel(this)), channelModel_(new ChannelListModel(this)) {
    setObjectName(QStringLiteral("channelsScreen"));
    ChannelPlayerOptions players;
    QPointer<ChannelsScreen> self(this);
    players.back = [self] {
        if (self) self->leaveFullScreen();
    };
    players.skip = [self](bool forward) {
        if (self) self->onSkip(forward);
    };
    players.otherKeys = [self](int key) { return self && self->fullScreenKey(key); };
    players.blocs = deps_.blocs;
    players.player = player_;
    players.util = deps_.util;
    players_ = new LivePlayers(std::move(players), o.engineConfig, this);
    connect(players_, &LivePlayers::previewClicked, this, &ChannelsScreen::enterFullScreen);
    catchUp_ = new CatchUpLaunch(this, {.blocs = deps_.blocs,
                                        .player = player_,
                                        .util = deps_.util,
                                        .engineConfig = o.engineConfig,
                                        .mayOpen = [this] { return backEnabled_; }});
    connect(catchUp_, &CatchUpLaunch::starting, this, [this] { backEnabled_ = false; });
    // The live preview would play on under the catch-up page.
    connect(catchUp_, &CatchUpLaunch::opening, this, [this] { players_->engine()->pause(); });
    connect(catchUp_, &CatchUpLaunch::closed, this, [this] {
        backEnabled_ = true;
        redraw(); // plays the preview again
    });
    numberTimer_ = new QTimer(this);
    numberTimer_->setSingleShot(true);
    numberTimer_->setInterval(numberPauseMs);
    connect(numberTimer_, &QTimer::timeout, this, &ChannelsScreen::jumpToTypedNumber);
    guide_ = new ChannelGuide(std::move(o.guide), deps_.content, this);
    connect(guide_, &ChannelGuide::answered, this, &ChannelsScreen::guideAnswered);
    connect(guide_, &ChannelGuide::settled, this, &ChannelsScreen::programsSettled);

    auto* page = new QWidget;
    pages_ = new LoadingPages(page);
    browsePage_ = pages_->addColumn(buildHeader(), buildBody(), QMargins(), 0);
    fullPage_ = new QWidget;
    auto* fullLayout = new QVBoxLayout(fullPage_);
    fullLayout->setContentsMargins(0, 0, 0, 0);
    fullScreenPage_ = pages_->addWidget(fullPage_);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(themedBackground(page, deps_.blocs.theme));

    updates_ = new ShownUpdates(this, [this](unsigned) { redrawOnce(); });
    if (deps_.blocs.content) {
        connect(deps_.blocs.content, &ContentBloc::changed, this, [this](ContentChanges what) {
            if (what & shownChanges) updates_->changed((what & shownChanges).toInt());
        });
        // An M3U playlist's guide arrives after its channels: ask again.
        connect(deps_.blocs.content, &ContentBloc::guideLoaded, this, [this] {
            guide_->forget();
            (void)getPrograms();
        });
    }
    redraw();
}

ChannelsScreen::~ChannelsScreen() = default;

QWidget* ChannelsScreen::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 10, 10, 10);
    row->setSpacing(0);
    row->addWidget(new BackBtn([this] { goBack(); }));
    row->addSpacing(10);
    auto* title = makeLabel(getText(QStringLiteral("live_channels"), QStringLiteral("Live Channels")),
                            AppFonts::withSize(AppFonts::titleLarge(), 25), AppColors::orange);
    title->setObjectName(QStringLiteral("channelsTitle"));
    row->addWidget(title);
    row->addStretch(1);
    guideButton_ = new NormalBtn({.title = getText(QStringLiteral("tv_guide"), QStringLiteral("TV Guide")),
                                  .width = 130,
                                  .height = 40,
                                  .radius = 6,
                                  .color = AppColors::buttonGrey,
                                  .action = [this] { showGuide(); }});
    guideButton_->setObjectName(QStringLiteral("guideButton"));
    row->addWidget(guideButton_);
    row->addSpacing(10);
    search_ = contentSearch(*deps_.blocs.content, ContentsType::channel);
    search_->setFixedWidth(400);
    row->addWidget(search_);
    return header;
}

QWidget* ChannelsScreen::buildBody() {
    auto* outer = new QWidget;
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(10, 0, 10, 10);
    auto* body = new FilledBox(AppColors::black(0.26)); // the body's backdrop
    outerLayout->addWidget(body);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(0);

    auto* lists = new QHBoxLayout;
    lists->setSpacing(10);
    categoryView_ = makeCategoryColumn(categoryModel_, ContentsType::channel, *deps_.util, this,
                                       [this](int row) { selectCategory(row); });
    lists->addWidget(categoryView_, 1);

    channelView_ = new VirtualListView;
    listLook(channelView_, ChannelItem::rowHeight);
    channelView_->setObjectName(QStringLiteral("channelView"));
    channelView_->setModel(channelModel_);
    channelView_->setItemDelegate(new ChannelItem(channelView_));
    connect(channelView_, &QListView::clicked, this, [this](const QModelIndex& i) {
        QPointer<ChannelsScreen> self(this);
        const int row = i.row();
        behindLock(row, [self, row] {
            if (self) self->selectChannel(row);
        });
    });
    lists->addWidget(channelView_, 1);
    row->addLayout(lists, 3);
    row->addSpacing(20);
    pane_ = new ChannelPane;
    connect(pane_, &ChannelPane::catchUpClicked, this, &ChannelsScreen::showCatchUp);
    connect(pane_, &ChannelPane::favoriteClicked, this, &ChannelsScreen::toggleFavorite);
    QWidget* pane = pane_;
    row->addWidget(pane, 2);
    // The widths are the stretch factors' alone: nothing a provider names
    // (a long channel title in the pane) can take width from the lists.
    for (QWidget* w : {static_cast<QWidget*>(categoryView_), static_cast<QWidget*>(channelView_), pane})
        w->setSizePolicy(QSizePolicy::Ignored, w->sizePolicy().verticalPolicy());
    return outer;
}

bool ChannelsScreen::isLoading() const { return pages_->isLoading(); }
NormalBtn* ChannelsScreen::catchUpButton() const { return pane_->catchUpButton(); }
NormalBtn* ChannelsScreen::favoriteButton() const { return pane_->favoriteButton(); }
QWidget* ChannelsScreen::guideStrip() const { return pane_->guideStrip(); }

// ---- redraw -----------------------------------------------------------------------

void ChannelsScreen::redraw() { updates_->updateNow(shownChanges.toInt()); }

void ChannelsScreen::redrawOnce() {
    if (!deps_.blocs.content) return;
    const ContentState& s = deps_.blocs.content->state();
    if (s.status == ContentProcessStatus::LOADING) {
        pages_->showLoading();
        return;
    }
    // A long list's titles are indexed on a worker: the loading page until
    // then (full screen stays as it is; its redraw indexes at once).
    if (!filter_.prepare(s.channels, this, [this] { updates_->changed(unsigned(ContentChange::Channels)); }) &&
        !fullScreen_) {
        pages_->showLoading();
        return;
    }

    CategoryList categories;
    for (const auto& c : s.channelCategories)
        if (c && !locked_.contains(c->id)) categories.append(c);
    if (!categories.isEmpty()) {
        const int i = s.selectedChannelCategoryIndex;
        if (i == -1)
            category_ = categories.size() >= 3 ? categories[2] : categories[0];
        else if (i < 0 || i >= categories.size())
            category_ = categories[0];
        else
            category_ = categories[i];
    }
    categoryModel_->setRows(categories, s.channels);
    categoryModel_->setSelected(s.selectedChannelCategoryIndex);

    std::vector<int> rows;
    if (!s.channels.isEmpty()) {
        const ChannelSort sort = ChannelFilter::sortFrom(
            deps_.storage ? deps_.storage->getCoreData(QStringLiteral("sort-channel-type")) : QString());
        const bool recent = category_->id == CategoryIds::recent;
        const QStringList watched =
            recent && deps_.storage ? deps_.storage->getWatchedContents(ContentsType::channel) : QStringList();
        rows = filter_.rows(s.channels, sort, category_->id, watched, s.searchTitle);
    }
    const bool chooseNow = firstBuild_ && !rows.empty();
    if (!channelModel_->show(s.channels, std::move(rows))) channelView_->viewport()->update();
    channelModel_->setSelected(s.selectedChannelIndex);
    if (chooseNow) {
        // An index beyond the list (the catalogue changed meanwhile) shows the first channel.
        const int i = s.selectedChannelIndex;
        const int row = i >= 0 && i < channelModel_->rowCount() ? i : 0;
        channel_ = channelModel_->record(row);
        guide_->setChannel(channel_);
        (void)getPrograms();
        // Left from the channel shown goes to its category.
        channelView_->setCurrentRow(row);
        categoryView_->setCurrentRow(int(categories.indexOf(category_)));
    }
    firstBuild_ = false;

    if (fullScreen_) {
        showFullScreen();
        return;
    }
    pages_->setCurrentIndex(browsePage_);
    // The keys start on the channel shown, once the list is on screen (after
    // the loading page, the focus is on the screen itself).
    if (chooseNow) takeStartFocus();
    updateChannelPane();
}

bool ChannelsScreen::isCovered() const {
    // The catch-up page counts from its construction: its control bar marks
    // the channel watched (a publication) before the page is on the stack.
    if (catchUp_->isOpen()) return true;
    const Navigator* nav = Navigator::of(this);
    return nav && nav->top() != this;
}

void ChannelsScreen::updateChannelPane() {
    if (channel_->id == kNone) {
        pane_->showNone();
        return;
    }
    pane_->showChannel(*channel_);
    // Under the catch-up page the preview stays paused, whatever the
    // catalogue publishes meanwhile; closing the page redraws.
    players_->showPreview(channel_, pane_->previewSlot(), isCovered());
    updateGuideStrip();
}

void ChannelsScreen::updateGuideStrip() {
    const bool isM3u = player_ && player_->selection().isM3u;
    pane_->guideStrip()->showGuide(channel_.get(), guide_->programs(), guide_->current(), guide_->loaded() || isM3u);
}

void ChannelsScreen::guideAnswered() {
    if (!fullScreen_ && pages_->currentIndex() == browsePage_) updateGuideStrip();
    // The full-screen bar shows the programmes of its own channel; the
    // answer publishes no state, so it is told here.
    ChannelPlayer* full = players_->fullScreen();
    if (full && full->channel() == guide_->channel()) full->controlBar()->refreshChannelInfo();
}

// ---- selection ----------------------------------------------------------------------

void ChannelsScreen::selectCategory(int row) {
    deps_.blocs.content->selectChannel(true, row);
    channelView_->scrollToRow(0, 300);
}

void ChannelsScreen::selectChannel(int row) {
    if (row == deps_.blocs.content->state().selectedChannelIndex) {
        enterFullScreen();
        return;
    }
    choose(row, false);
}

void ChannelsScreen::onSkip(bool forward) {
    const int i = deps_.blocs.content->state().selectedChannelIndex;
    const int count = channelModel_->rowCount();
    int next;
    if (forward) {
        if (i + 1 >= count) return;
        next = i + 1;
    } else {
        if (i <= 0) return;
        next = i - 1;
    }
    choose(next, true);
}

void ChannelsScreen::choose(int row, bool markAsWatched) {
    const ChannelPtr chosen = channelModel_->record(row);
    if (!chosen) return;
    channel_ = chosen;
    guide_->setChannel(chosen);
    deps_.blocs.content->selectChannel(false, row); // redraws
    redraw();
    (void)getPrograms();
    if (markAsWatched) ::markWatched(deps_.blocs.content, nullptr, ContentsType::channel, *chosen);
}

QCoro::Task<void> ChannelsScreen::getPrograms() { return guide_->fetch(); }

// ---- full screen ------------------------------------------------------------------

QWidget* ChannelsScreen::startFocus() const {
    if (channelModel_->rowCount() > 0) return channelView_;
    return categoryModel_->rowCount() > 0 ? categoryView_ : nullptr;
}

void ChannelsScreen::enterFullScreen() {
    if (fullScreen_ || channel_->id == kNone) return;
    // Back from full screen, the keys go on where they were.
    ChannelPlayer* preview = players_->preview();
    fromPreview_ = preview && QApplication::focusWidget() == preview->controlBar();
    backEnabled_ = false;
    fullScreen_ = true;
    redraw();
}

void ChannelsScreen::showFullScreen() {
    // The preview goes, its engine stays: the full-screen view takes over the
    // stream that plays without reopening it.
    players_->showFullScreen(channel_, fullPage_, isCovered());
    pages_->setCurrentIndex(fullScreenPage_);
    players_->fullScreen()->controlBar()->setFocus();
}

void ChannelsScreen::leaveFullScreen() {
    if (!fullScreen_) return;
    numberTimer_->stop();
    typed_.clear();
    backEnabled_ = true;
    fullScreen_ = false;
    // Called from the full-screen view's own key handler: it goes later.
    players_->leaveFullScreen();
    redraw();
    ChannelPlayer* preview = players_->preview();
    if (fromPreview_ && preview) {
        preview->controlBar()->setFocus(Qt::OtherFocusReason);
    } else {
        const int row = deps_.blocs.content->state().selectedChannelIndex;
        if (row >= 0) channelView_->setCurrentRow(row);
        channelView_->setFocus(Qt::OtherFocusReason);
    }
}

bool ChannelsScreen::fullScreenKey(int key) {
    if (!fullScreen_) return false;
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_ChannelUp: onSkip(true); return true;
    case Qt::Key_PageDown:
    case Qt::Key_ChannelDown: onSkip(false); return true;
    default: break;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // A number longer than any channel list starts over.
        if (typed_.size() >= numberMaxDigits) typed_.clear();
        typed_ += QChar(u'0' + (key - Qt::Key_0));
        showTypedNumber();
        numberTimer_->start();
        return true;
    }
    if (typed_.isEmpty()) return false;
    // While a number is being typed, OK jumps at once and Back forgets it.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select) {
        jumpToTypedNumber();
        return true;
    }
    if (key == Qt::Key_Escape || key == Qt::Key_Back || key == Qt::Key_Backspace) {
        numberTimer_->stop();
        typed_.clear();
        showTypedNumber();
        return true;
    }
    return false;
}

void ChannelsScreen::showTypedNumber() {
    if (ChannelPlayer* full = players_->fullScreen()) full->controlBar()->showTypedNumber(typed_);
}

void ChannelsScreen::jumpToTypedNumber() {
    numberTimer_->stop();
    bool ok = false;
    const int number = typed_.toInt(&ok);
    typed_.clear();
    showTypedNumber();
    if (!fullScreen_ || !ok) return;
    // The number is the one the channel list shows: its row + 1.
    const int row = number - 1;
    if (row < 0 || row >= channelModel_->rowCount()) return;
    if (row == deps_.blocs.content->state().selectedChannelIndex) return;
    // A number asks for the PIN where a click on the row would.
    QPointer<ChannelsScreen> self(this);
    behindLock(row, [self, row] {
        if (self && self->fullScreen_) self->choose(row, true);
    });
}

void ChannelsScreen::behindLock(int row, std::function<void()> action) {
    const ChannelPtr& c = channelModel_->record(row);
    if (!c) return;
    // Inside an adult category the PIN was asked when it was chosen.
    const bool locked = !isAdult(category_->title) && isAdult(c->title);
    runBehindLock(locked, this, *deps_.util, std::move(action));
}

// ---- buttons ---------------------------------------------------------------------------

void ChannelsScreen::toggleFavorite() {
    if (channel_->id == kNone) return;
    deps_.blocs.content->liked(ContentsType::channel, channel_->id, !channel_->liked);
}

QString ChannelsScreen::getDayStr(const ProgramModel& program) {
    return ProgramItem::dayText(program, QStringLiteral("dd MMM, yyyy"));
}

void ChannelsScreen::showCatchUp() { catchUp_->showGuide(guide_); }

DialogVeil* ChannelsScreen::catchUpDialog() const { return catchUp_->dialog(); }

void ChannelsScreen::showGuide() {
    Navigator* nav = Navigator::of(this);
    if (!nav || !backEnabled_ || fullScreen_ || !deps_.blocs.content) return;
    GuideScreen::Options o;
    o.deps = deps_;
    o.player = player_;
    o.engineConfig = engineConfig_;
    o.category = category_;
    o.channels = channelModel_->records();
    o.rows = channelModel_->shownRows();
    o.focusedId = channel_->id;
    o.programmes = guideSource_;
    // The guide plays on an engine of its own: this one waits.
    backEnabled_ = false;
    players_->engine()->pause();
    QPointer<GuideScreen> guide(new GuideScreen(std::move(o)));
    QPointer<ChannelsScreen> self(this);
    nav->push(guide, [self, guide] {
        if (!self) return;
        self->backEnabled_ = true;
        // Back shows the channel focused in the guide.
        const ChannelPtr focused = guide ? guide->focusedChannel() : ChannelPtr();
        const int row = focused ? self->channelModel_->rowOfId(focused->id) : -1;
        if (row >= 0 && row != self->deps_.blocs.content->state().selectedChannelIndex) {
            self->choose(row, false);
            self->channelView_->scrollToRow(std::max(0, row - 3), 100);
        } else {
            self->redraw(); // plays the preview again
        }
        // The keys go on from the channel shown.
        if (row >= 0) {
            self->channelView_->setCurrentRow(row);
            self->channelView_->setFocus(Qt::OtherFocusReason);
        }
    });
}

// ---- keys, leaving ------------------------------------------------------------------

bool ChannelsScreen::keyDown(int key, QKeyEvent* e) {
    if ((key == Qt::Key_G || key == Qt::Key_Guide) && !fullScreen_) {
        showGuide();
        return true;
    }
    ChannelPlayer* preview = fullScreen_ ? nullptr : players_->preview();
    if (preview) {
        // Play/pause and the media keys are the preview's wherever the focus is.
        if ((key == Qt::Key_Space || PlayerControlBar::isMediaKey(key)) && preview->controlBar()->handleKeyboard(key))
            return true;
    }
    const QWidget* focus = QApplication::focusWidget();
    // Down (and Enter) from the search goes to its results, the channel list,
    // not to whatever lies under the box (the preview).
    if (key == Qt::Key_Down && focus && search_->isAncestorOf(focus)) {
        for (VirtualListView* list : {channelView_, categoryView_}) {
            if (!FocusNav::canFocus(list)) continue;
            FocusNav::give(list, Qt::OtherFocusReason);
            list->enterFrom(QRect(list->viewport()->rect().topLeft(), QSize(1, 1))); // the top row shown
            return true;
        }
    }
    // Down past the end of a list stays there: the lists are columns.
    if (key == Qt::Key_Down && (focus == channelView_ || focus == categoryView_)) return true;
    // The arrows move the focus, Escape and Backspace go back.
    return ScreenBase::keyDown(key, e);
}

void ChannelsScreen::goBack() {
    if (!backEnabled_) return;
    backEnabled_ = false;
    deps_.blocs.content->selectChannel(true, -1);
    deps_.blocs.content->clearSearch();
    ScreenBase::goBack();
}

void ChannelsScreen::afterFirstLayout() {
    const ContentState& s = deps_.blocs.content->state();
    if (s.selectedChannelIndex > 10) channelView_->scrollToRow(s.selectedChannelIndex - 3, 100);
    if (s.selectedChannelCategoryIndex > 10) categoryView_->scrollToRow(s.selectedChannelCategoryIndex - 3, 100);
}
