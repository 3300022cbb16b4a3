#include "views/channels/channels_screen.h"

#include "blocs/content/content_bloc.h"
#include "core/app_values.h"
#include "core/language_text.h"
#include "core/service_registry.h"
#include "records/category_ids.h"
#include "video/video_pane.h"
#include "repositories/content_repository.h"
#include "repositories/storage_repository.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/elided_label.h"
#include "ui/image_cache.h"
#include "ui/labels.h"
#include "ui/loading_pages.h"
#include "ui/material_icons.h"
#include "ui/navigator.h"
#include "ui/ui_resources.h"
#include "ui/ui_util.h"
#include "ui/virtual_list_view.h"
#include "views/channels/catch_up_page.h"
#include "views/channels/channel_item.h"
#include "views/channels/channel_list_model.h"
#include "views/channels/channel_player.h"
#include "views/channels/program_item.h"
#include "views/contents/category_column.h"
#include "views/contents/category_list_model.h"
#include "widgets/back_btn.h"
#include "widgets/background_widget.h"
#include "widgets/filled_box.h"
#include "ui/loading_widget.h"
#include "widgets/normal_btn.h"
#include "widgets/parental_lock.h"
#include "widgets/player_control_bar.h"
#include "widgets/search_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QColor kButtonColor(0x27, 0x2A, 0x31);
const QString kNone = QStringLiteral("none");

QLabel* pictureLabel(const QPixmap& pm) {
    auto* l = new QLabel;
    l->setPixmap(pm);
    l->setStyleSheet(QStringLiteral("background: transparent;"));
    return l;
}

void listLook(VirtualListView* v, int rowHeight) {
    v->setObjectName(QStringLiteral("list"));
    v->setFrameShape(QFrame::NoFrame);
    v->setFocusPolicy(Qt::NoFocus);
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->viewport()->setAutoFillBackground(false);
    v->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    v->setRowSize(QSize(1, rowHeight));
    UiUtil::setScrollBehavior(v);
}

// A coroutine of its own, with its arguments by value: the id outlives every wait.
QCoro::Task<ProgramsAnswer> askPanel(ContentRepository* content, QString id) {
    co_return co_await content->getPrograms(id);
}

ChannelPtr placeholderChannel() {
    auto c = std::make_shared<ChannelModel>();
    c->id = kNone;
    return c;
}
} // namespace

ChannelsScreen::ChannelsScreen(Options o, QWidget* parent)
    : ScreenBase(parent), deps_(o.deps), player_(o.player),
      locked_(deps_.storage ? deps_.storage->getLockedCategories(ContentsType::channel) : QStringList()),
      category_(std::make_shared<CategoryModel>(kNone, QString())), channel_(placeholderChannel()),
      categoryModel_(new CategoryListModel(this)), channelModel_(new ChannelListModel(this)) {
    setObjectName(QStringLiteral("channelsScreen"));
    engine_ = new PlayerEngine(o.engineConfig ? *o.engineConfig : PlayerEngine::defaultConfig(), this);
    engineConfig_ = o.engineConfig;
    guideSource_ = std::move(o.guide);
    if (!guideSource_ && deps_.content) {
        ContentRepository* content = deps_.content;
        guideSource_ = [content](QString id) { return askPanel(content, std::move(id)); };
    }

    auto* page = new QWidget;
    pages_ = new LoadingPages(page);
    browsePage_ = pages_->addColumn(buildHeader(), buildBody(), QMargins(), 0);
    fullPage_ = new QWidget;
    auto* fullLayout = new QVBoxLayout(fullPage_);
    fullLayout->setContentsMargins(0, 0, 0, 0);
    fullScreenPage_ = pages_->addWidget(fullPage_);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(new BackgroundWidget(page, deps_.blocs.theme, false));

    if (deps_.blocs.content) {
        connect(deps_.blocs.content, &BlocBase::stateChanged, this, &ChannelsScreen::redraw);
        // An M3U playlist's guide arrives after its channels: ask again.
        connect(deps_.blocs.content, &ContentBloc::guideLoaded, this, [this] {
            programsLoaded_ = false;
            (void)getPrograms();
        });
    }
    redraw();
}

ChannelsScreen::~ChannelsScreen() {
    // The players go before the engine they share.
    delete preview_.data();
    delete fullPlayer_.data();
}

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
    search_ = new SearchView(*deps_.blocs.content, ContentsType::channel);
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
        const ChannelPtr& c = channelModel_->record(i.row());
        if (!c) return;
        // Inside an adult category the PIN was asked when it was chosen.
        const bool locked = !isAdult(category_->title) && isAdult(c->title);
        QPointer<ChannelsScreen> self(this);
        const int row = i.row();
        runBehindLock(locked, this, *deps_.util, [self, row] {
            if (self) self->selectChannel(row);
        });
    });
    lists->addWidget(channelView_, 1);
    row->addLayout(lists, 3);
    row->addSpacing(20);
    QWidget* pane = buildChannelPane();
    row->addWidget(pane, 2);
    // The widths are the stretch factors' alone: nothing a provider names
    // (a long channel title in the pane) can take width from the lists.
    for (QWidget* w : {static_cast<QWidget*>(categoryView_), static_cast<QWidget*>(channelView_), pane})
        w->setSizePolicy(QSizePolicy::Ignored, w->sizePolicy().verticalPolicy());
    return outer;
}

QWidget* ChannelsScreen::buildChannelPane() {
    auto* pane = new QWidget;
    paneStack_ = new QStackedLayout(pane);
    paneStack_->addWidget(new QWidget); // no channel yet

    auto* shown = new QWidget;
    auto* column = new QVBoxLayout(shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* previewBox = new QWidget;
    previewSlot_ = new QVBoxLayout(previewBox);
    previewSlot_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(previewBox, 4);

    auto* details = new QWidget;
    auto* detail = new QVBoxLayout(details);
    detail->setContentsMargins(0, 10, 0, 10);
    detail->setSpacing(0);
    auto* clock =
        pictureLabel(QPixmap(assetImage(QStringLiteral("clock.png"))).scaledToWidth(20, Qt::SmoothTransformation));
    clock->setContentsMargins(0, 0, 7, 0);
    auto* arrow =
        pictureLabel(MaterialIcons::pixmap(QStringLiteral("arrow_right"), 25, Qt::white, devicePixelRatioF()));
    arrow->setContentsMargins(5, 0, 0, 0);
    catchUpBtn_ = new NormalBtn({.title = getText(QStringLiteral("catch_up"), QStringLiteral("Catch Up")),
                                 .width = 180,
                                 .height = 40,
                                 .radius = 6,
                                 .color = kButtonColor,
                                 .leading = clock,
                                 .trailing = arrow,
                                 .action = [this] { showCatchUp(); }});
    catchUpBtn_->setObjectName(QStringLiteral("catchUpButton"));
    detail->addWidget(catchUpBtn_, 0, Qt::AlignRight);
    channelTitle_ = new ElidedLabel;
    channelTitle_->setFont(AppFonts::titleLarge());
    setTextColor(channelTitle_, Qt::white);
    channelTitle_->setObjectName(QStringLiteral("channelTitle"));
    detail->addWidget(channelTitle_);
    detail->addSpacing(10);
    guide_ = new QWidget;
    guide_->setObjectName(QStringLiteral("guideStrip"));
    guideLines_ = new QVBoxLayout(guide_);
    guideLines_->setContentsMargins(0, 0, 0, 0);
    guideLines_->setSpacing(0);
    detail->addWidget(guide_, 1);
    detail->addSpacing(10);
    favoriteBtn_ = new NormalBtn(
        {.width = 180, .height = 40, .radius = 6, .color = kButtonColor, .action = [this] { toggleFavorite(); }});
    favoriteBtn_->setObjectName(QStringLiteral("favoriteButton"));
    detail->addWidget(favoriteBtn_, 0, Qt::AlignRight);
    column->addWidget(details, 5);
    paneStack_->addWidget(shown);
    return pane;
}

bool ChannelsScreen::isLoading() const { return pages_->isLoading(); }

// ---- redraw -----------------------------------------------------------------------

void ChannelsScreen::redraw() {
    // A new control bar marks its channel watched, and the state machine may
    // publish at once: a redraw asked for during a redraw runs after it.
    if (redrawing_) {
        redrawAgain_ = true;
        return;
    }
    redrawing_ = true;
    do {
        redrawAgain_ = false;
        redrawOnce();
    } while (redrawAgain_);
    redrawing_ = false;
}

void ChannelsScreen::redrawOnce() {
    if (!deps_.blocs.content) return;
    const ContentState& s = deps_.blocs.content->state();
    if (s.status == ContentProcessStatus::LOADING) {
        pages_->showLoading();
        return;
    }
    // A long list's titles are indexed on a worker: the loading page until
    // then (full screen stays as it is; its redraw indexes at once).
    if (!filter_.prepare(s.channels, this, [this] { redraw(); }) && !fullScreen_) {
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
        channel_ = channelModel_->record(i >= 0 && i < channelModel_->rowCount() ? i : 0);
        (void)getPrograms();
    }
    firstBuild_ = false;

    if (fullScreen_) {
        showFullScreen();
        return;
    }
    pages_->setCurrentIndex(browsePage_);
    updateChannelPane();
}

bool ChannelsScreen::isCovered() const {
    // The catch-up page counts from its construction: its control bar marks
    // the channel watched (a publication) before the page is on the stack.
    if (catchUpOpen_) return true;
    const Navigator* nav = Navigator::of(this);
    return nav && nav->top() != this;
}

ChannelPlayer* ChannelsScreen::makePlayer(QWidget* parent) {
    ChannelPlayerOptions o;
    o.engine = engine_;
    o.kind = ContentsType::channel;
    o.channel = channel_;
    QPointer<ChannelsScreen> self(this);
    o.back = [self] {
        if (self) self->leaveFullScreen();
    };
    o.skip = [self](bool forward) {
        if (self) self->onSkip(forward);
    };
    o.blocs = deps_.blocs;
    o.player = player_;
    o.util = deps_.util;
    return new ChannelPlayer(std::move(o), parent);
}

void ChannelsScreen::updateChannelPane() {
    if (channel_->id == kNone) {
        paneStack_->setCurrentIndex(0);
        return;
    }
    paneStack_->setCurrentIndex(1);
    if (!preview_) {
        // A new preview starts its control bar, which marks the channel watched.
        preview_ = makePlayer(nullptr);
        previewSlot_->addWidget(preview_);
        previewBar_ = preview_->controlBar();
        previewBar_->installEventFilter(this);
    } else if (!isCovered()) {
        // Under the catch-up page the preview stays paused, whatever the
        // catalogue publishes meanwhile; closing the page redraws.
        preview_->redraw(channel_);
    }
    channelTitle_->setText(channel_->title);
    favoriteBtn_->setTitle(channel_->liked
                               ? getText(QStringLiteral("remove_favorites"), QStringLiteral("Remove Favorite"))
                               : getText(QStringLiteral("add_to_favorite"), QStringLiteral("Add Favorite")));
    updateGuideStrip();
}

void ChannelsScreen::updateGuideStrip() {
    // Most redraws change nothing here: keep the lines (and the spinner's animation).
    const GuideShown shown{channel_.get(), current_.get(), programs_.size(), programsLoaded_ || isM3u};
    if (guideShown_ && *guideShown_ == shown) return;
    guideShown_ = shown;
    while (QLayoutItem* item = guideLines_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (programs_.isEmpty()) {
        // An M3U playlist has no guide; a panel's answer may hold none either.
        if (programsLoaded_ || isM3u) {
            auto* none = makeLabel(getText(QStringLiteral("no_guide"), QStringLiteral("No programme guide")),
                                   AppFonts::titleSmall(), AppColors::white(0.6));
            none->setObjectName(QStringLiteral("noGuide"));
            guideLines_->addWidget(none);
        } else {
            auto* waiting = new LoadingWidget(30);
            waiting->setObjectName(QStringLiteral("guideLoading"));
            guideLines_->addWidget(waiting, 0, Qt::AlignLeft);
        }
        guideLines_->addStretch(1);
        return;
    }
    const qsizetype k = qMax<qsizetype>(0, programs_.indexOf(current_));
    const qsizetype end = qMin<qsizetype>(k + 4, programs_.size());
    for (qsizetype i = k; i < end; ++i)
        guideLines_->addWidget(new ProgramItem(programs_[i], true, i == k, {}));
    guideLines_->addStretch(1);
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

void ChannelsScreen::choose(int row, bool markWatched) {
    const ChannelPtr chosen = channelModel_->record(row);
    if (!chosen) return;
    channel_ = chosen;
    programs_.clear();
    current_.reset();
    programsLoaded_ = false;
    deps_.blocs.content->selectChannel(false, row); // redraws
    redraw();
    (void)getPrograms();
    if (markWatched) deps_.blocs.content->watched(ContentsType::channel, chosen->id);
}

QCoro::Task<void> ChannelsScreen::getPrograms() {
    if (programsLoaded_) co_return;
    const ChannelPtr asked = channel_;
    const quint64 request = ++guideRequest_;
    QPointer<ChannelsScreen> self(this);
    ProgramsAnswer answer;
    // An M3U playlist has no panel to ask: its guide is the playlist's XMLTV
    // guide, kept by the content repository.
    if (asked->id != kNone) {
        try {
            if (isM3u && deps_.content) answer = co_await askPanel(deps_.content, asked->id);
            else if (!isM3u && guideSource_) answer = co_await guideSource_(asked->id);
        } catch (...) {
            answer = {};
        }
    }
    if (!self) co_return;
    // Only the answer for the channel still chosen counts.
    if (request != guideRequest_ || channel_ != asked) {
        Q_EMIT programsSettled();
        co_return;
    }
    if (answer.programs && answer.currentProgram) {
        programs_ = *answer.programs;
        current_ = answer.currentProgram;
        asked->programs = answer.programs;
        asked->currentProgram = answer.currentProgram;
    }
    programsLoaded_ = true;
    if (!fullScreen_ && pages_->currentIndex() == browsePage_) updateGuideStrip();
    // The full-screen bar shows the programmes of its own channel; the
    // answer publishes no state, so it is told here.
    if (fullPlayer_ && fullPlayer_->channel() == asked) fullPlayer_->controlBar()->refreshChannelInfo();
    Q_EMIT programsSettled();
}

// ---- full screen ------------------------------------------------------------------

void ChannelsScreen::enterFullScreen() {
    if (fullScreen_ || channel_->id == kNone) return;
    backEnabled_ = false;
    fullScreen_ = true;
    redraw();
}

void ChannelsScreen::showFullScreen() {
    // The preview goes, its engine stays: the full-screen view takes over the
    // stream that plays without reopening it.
    if (preview_) {
        preview_->hide();
        preview_->deleteLater();
        preview_ = nullptr;
        previewBar_ = nullptr;
    }
    if (fullPlayer_ && fullPlayer_->channel() != channel_) {
        // Skipped to another channel: a new view for its channel block.
        fullPlayer_->hide();
        fullPlayer_->deleteLater();
        fullPlayer_ = nullptr;
    }
    if (!fullPlayer_) {
        fullPlayer_ = makePlayer(fullPage_);
        fullPage_->layout()->addWidget(fullPlayer_);
    } else if (!isCovered()) {
        fullPlayer_->redraw(channel_);
    }
    pages_->setCurrentIndex(fullScreenPage_);
    fullPlayer_->controlBar()->setFocus();
}

void ChannelsScreen::leaveFullScreen() {
    if (!fullScreen_) return;
    backEnabled_ = true;
    fullScreen_ = false;
    // Called from the full-screen view's own key handler: it goes later.
    if (fullPlayer_) {
        fullPlayer_->hide();
        fullPlayer_->deleteLater();
        fullPlayer_ = nullptr;
    }
    redraw();
    setFocus();
}

bool ChannelsScreen::eventFilter(QObject* o, QEvent* e) {
    // Compared by address only: the bar's events can come while the preview
    // is being destroyed, when it can no longer be asked for its bar.
    if (previewBar_ && o == previewBar_) {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            enterFullScreen();
            return true;
        }
        // The preview plays along; the screen keeps the keyboard.
        if (e->type() == QEvent::FocusIn) {
            QPointer<ChannelsScreen> self(this);
            QTimer::singleShot(0, this, [self] {
                if (self && !self->fullScreen_) self->setFocus();
            });
        }
    }
    return ScreenBase::eventFilter(o, e);
}

// ---- buttons ---------------------------------------------------------------------------

void ChannelsScreen::toggleFavorite() {
    if (channel_->id == kNone) return;
    deps_.blocs.content->liked(ContentsType::channel, channel_->id, !channel_->liked);
}

QString ChannelsScreen::getDayStr(const ProgramModel& program) {
    return ProgramItem::dayText(program, QStringLiteral("dd MMM, yyyy"));
}

void ChannelsScreen::showCatchUp() {
    if (programs_.isEmpty()) {
        UiUtil::showToast(this, QStringLiteral("No available programs"));
        return;
    }
    QPointer<ChannelsScreen> self(this);
    auto* box = new CatchUpBox(channel_, [self](int i) {
        if (self) self->playProgram(i);
    });
    catchUpDialog_ = new DialogVeil(window(), box);
}

void ChannelsScreen::playProgram(int index) {
    const ChannelPtr channel = channel_;
    if (!channel->programs || index < 0 || index >= channel->programs->size()) return;
    const ProgramPtr program = channel->programs->at(index);
    if (!program || !program->hasArchive) {
        if (catchUpDialog_) catchUpDialog_->dismiss();
        UiUtil::showToast(this, QStringLiteral("Unavailable to play the program"));
        return;
    }
    // A second click while the page is being opened.
    if (!backEnabled_) return;
    backEnabled_ = false;
    deps_.blocs.content->updatePrograms(programs_);
    deps_.blocs.content->selectProgram(index);
    // Lets the catalogue state take the list and the index before the page reads them.
    QPointer<ChannelsScreen> self(this);
    QTimer::singleShot(50, this, [self, channel] {
        if (!self) return;
        if (self->catchUpDialog_) self->catchUpDialog_->dismiss();
        Navigator* nav = Navigator::of(self);
        if (!nav) {
            self->backEnabled_ = true;
            return;
        }
        // The live preview would play on under the catch-up page.
        self->engine_->pause();
        self->catchUpOpen_ = true;
        nav->push(new CatchUpPage(channel, self->deps_.blocs, self->player_, self->deps_.util, self->engineConfig_),
                  [self] {
                      if (!self) return;
                      self->catchUpOpen_ = false;
                      self->backEnabled_ = true;
                      self->redraw(); // plays the preview again
                  });
    });
}

// ---- keys, leaving ------------------------------------------------------------------

bool ChannelsScreen::keyDown(int key, QKeyEvent* e) {
    Q_UNUSED(e);
    if (key == Qt::Key_Escape) {
        goBack();
        return true;
    }
    // The screen keeps the keyboard (Escape must leave it); the preview's
    // playback keys go to its bar.
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (preview_ && !fullScreen_) {
            preview_->controlBar()->handleKeyboard(key);
            return true;
        }
        return false;
    default: return false;
    }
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
