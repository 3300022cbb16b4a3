/*
 * Shows the start of one catalogue list at a time in a single grid, which swaps between a channel
 * model and a content model. A change of the loaded lists or of the chosen kind ends in rebuild(),
 * which orders the state's list and hands its first rows to the model. A tapped tile is looked up
 * in that model, checked against its category and the adult lock, and then pushed on the
 * navigator. mayOpen_ is shared by both ways of opening and blocks a second push until the
 * navigator has called back.
 */
#include "views/latest/latest_screen.h"

#include "blocs/content/content_bloc.h"
#include "core/language_text.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/filled_box.h"
#include "ui/loading_pages.h"
#include "ui/navigator.h"
#include "ui/paint_mark.h"
#include "ui/shown_updates.h"
#include "ui/ui_util.h"
#include "ui/virtual_grid_view.h"
#include "views/common/parental_lock.h"
#include "views/contents/content_detail_screen.h"
#include "views/latest/added_order.h"
#include "views/latest/latest_channel_item.h"
#include "views/latest/latest_content_item.h"
#include "widgets/normal_btn.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <qcoro/qcorotimer.h>

namespace {
// The first shownCount rows of a list of n.
std::vector<int> firstRows(qsizetype n) {
    // A list of 100 gives rows 0 to 39, one of 12 gives 0 to 11, an empty one none.
    std::vector<int> rows(size_t(std::min<qsizetype>(n, LatestScreen::shownCount)));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = int(i);
    return rows;
}

// The first category with this id, or null when there is none; openChannel() and openContent()
// then open nothing.
CategoryPtr categoryWithId(const CategoryList& categories, const QString& id) {
    for (const auto& c : categories)
        if (c->id == id) return c;
    return nullptr;
}

struct KindButton {
    ContentsType kind;
    const char* key;
    const char* title;
};
// The constructor makes the buttons in this order and rebuild() pairs buttons_[i] with
// kindTable[i], so both must keep the same order.
constexpr KindButton kindTable[] = {
    {ContentsType::channel, "latest_channels", "Latest Channels"},
    {ContentsType::movie, "latest_movies", "Latest Movies"},
    {ContentsType::series, "latest_series", "Latest Series"},
};
const QColor chosenFill = [] {
    QColor c = AppColors::orange;
    c.setAlphaF(0.7);
    return c;
}();
} // namespace

// The models, delegates, pages and updates_ are all made before the closing rebuild(), which uses
// the grid, the buttons and the models at once.
LatestScreen::LatestScreen(ContentDeps deps, std::function<QWidget*()> openChannels, QWidget* parent)
    : ScreenBase(parent), deps_(deps), openChannels_(std::move(openChannels)) {
    setObjectName(QStringLiteral("latestScreen"));

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(0);
    for (const KindButton& b : kindTable) {
        // Copied out of the table entry so that the button's action holds the kind by value.
        const ContentsType kind = b.kind;
        auto* btn = new NormalBtn({.title = getText(QString::fromLatin1(b.key), QString::fromLatin1(b.title)).toUpper(),
                                   .width = 250,
                                   .height = 40,
                                   .radius = 0,
                                   .color = Qt::transparent,
                                   .textStyle = AppFonts::titleLarge(),
                                   .action = [this, kind] { chooseKind(kind); }});
        // Named before it is appended, so the numbers start at 0: latestKind0 is the channels
        // button.
        btn->setObjectName(QStringLiteral("latestKind%1").arg(buttons_.size()));
        buttons_.append(btn);
        buttonRow->addWidget(btn);
    }
    buttonRow->addStretch(1);

    auto* panel = new FilledBox(AppColors::black(0.26));
    pages_ = new LoadingPages(panel);

    grid_ = new VirtualGridView;
    grid_->setObjectName(QStringLiteral("latestGrid"));
    UiUtil::setTransparentBackground(grid_);
    channelModel_ = new IndexedListModel<ChannelModel>(this);
    contentModel_ = new IndexedListModel<ContentModel>(this);
    // The delegates ask for the hovered position each time they paint, so hovered_ is its one home
    // and needs no copying to them.
    const auto hovered = [this] { return hovered_; };
    channelItem_ = new LatestChannelItem(hovered, grid_);
    contentItem_ = new LatestContentItem(hovered, grid_);
    // The highlighted tile (the focus, or the pointer's) grows; none while
    // the focus is elsewhere.
    connect(grid_, &VirtualListView::hoveredRowChanged, this, &LatestScreen::setHoveredTile);
    connect(grid_, &QListView::clicked, this, [this](const QModelIndex& i) { openTile(i.row()); });
    UiUtil::setScrollBehavior(grid_);
    gridPage_ = pages_->addWidget(grid_);
    PaintMark::watch(grid_->viewport(), "latest", [this] { return tileCount() > 0; });

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 30, 20, 20);
    root->setSpacing(10);
    root->addLayout(buttonRow);
    root->addWidget(panel, 1);

    // The tiles show the three lists (ordered here): no marks, and nothing
    // of a search or a selection, which screens over this one make.
    const ContentChanges shown =
        ContentChange::Loading | ContentChange::Movies | ContentChange::Series | ContentChange::Channels;
    // The mask is ignored: whichever shown list changed, the whole grid is built again.
    updates_ = new ShownUpdates(this, [this](unsigned) { rebuild(); });
    connect(deps_.blocs.content, &ContentBloc::changed, this, [this, shown](ContentChanges what) {
        if (what & shown) updates_->changed((what & shown).toInt());
    });
    // The signal tells only of later changes, so what is already loaded is shown here.
    rebuild();
}

bool LatestScreen::isLoading() const { return pages_->isLoading(); }

int LatestScreen::columns() const { return UiUtil::isFullScreen(this) ? 6 : 5; }

// The grid has no model until rebuild() first runs with the lists loaded; until then the count is
// 0.
int LatestScreen::tileCount() const { return grid_->model() ? grid_->model()->rowCount() : 0; }

QString LatestScreen::tileTitle(int position) const {
    if (kind_ == ContentsType::channel) {
        const auto& c = channelModel_->record(position);
        return c ? c->title.toString() : QString();
    }
    const auto& c = contentModel_->record(position);
    return c ? c->title.toString() : QString();
}

// largeLaidOut_ holds the layout last applied, so a resize that does not cross between large and
// small lays out nothing.
void LatestScreen::resizeEvent(QResizeEvent* e) {
    ScreenBase::resizeEvent(e);
    // The window was resized, maximised or made full-screen: the tiles
    // follow the large layout as it is now.
    if (UiUtil::isFullScreen(this) != largeLaidOut_) layoutGrid();
}

void LatestScreen::layoutGrid() {
    const bool large = UiUtil::isFullScreen(this);
    largeLaidOut_ = large;
    // Both delegates are told, also the one not in use, so that a later change of kind finds it in
    // the right size.
    channelItem_->setLarge(large);
    contentItem_->setLarge(large);
    // The cell is as high as picture and caption together: 180 + 50 = 230 when large, 120 + 40 =
    // 160 otherwise.
    grid_->setGrid({.columns = columns(),
                    .gap = large ? 10 : 0,
                    .cellHeight = LatestTile::imageHeight(large) + LatestTile::captionHeight(large)});
}

// The buttons are coloured before the loading check, so a choice made during loading shows at
// once. With the initial kind none no button matches and none is filled.
void LatestScreen::rebuild() {
    for (int i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setColor(kindTable[i].kind == kind_ ? chosenFill : QColor(Qt::transparent));

    // The state's own list is ordered in place, so the other screens see the
    // same order. (QList shares its data: the state's copy is the one
    // reordered, and every later state is built from it.)
    auto& state = const_cast<ContentState&>(deps_.blocs.content->state());
    // While loading, the lists are neither ordered nor handed to a model; the rebuild after
    // loading does that.
    if (state.status == ContentProcessStatus::LOADING) {
        pages_->showLoading();
        return;
    }
    pages_->setCurrentIndex(gridPage_);
    layoutGrid();
    if (kind_ == ContentsType::channel) {
        // Ordering comes before firstRows(), which only takes the leading positions: the other way
        // round the tiles would be the first of the unsorted list.
        AddedOrder::sortInPlace(state.channels);
        channelModel_->setRecords(state.channels, firstRows(state.channels.size()));
        // Model and delegate change together, because LatestChannelItem reads its record through a
        // ChannelModel list and LatestContentItem through a ContentModel list.
        if (grid_->model() != channelModel_) {
            grid_->setModel(channelModel_);
            grid_->setItemDelegate(channelItem_);
        }
    } else {
        // Any kind but channel and movie, the initial none included, shows the series; openTile()
        // maps it the same way.
        ContentList& list = kind_ == ContentsType::movie ? state.movies : state.series;
        AddedOrder::sortInPlace(list);
        contentModel_->setRecords(list, firstRows(list.size()));
        if (grid_->model() != contentModel_) {
            grid_->setModel(contentModel_);
            grid_->setItemDelegate(contentItem_);
        }
    }
    grid_->viewport()->update();
}

// The hover is cleared first, since its position belongs to the old list and would raise an
// unrelated tile of the new one. Scrolling comes last, when the grid holds the new rows.
void LatestScreen::chooseKind(ContentsType kind) {
    kind_ = kind;
    hovered_ = -1;
    grid_->setRaisedRow(-1, 0);
    rebuild();
    grid_->scrollToRow(0, 100, QEasingCurve::InBounce);
}

// The grid's raised row and the delegates' hovered_ must change together: one gives the tile its
// 15 of extra room, the other makes the card fill it. Position -1 takes both away.
void LatestScreen::setHoveredTile(int position) {
    if (position == hovered_) return;
    hovered_ = position;
    // The hovered tile grows below its cell, over the row beneath.
    grid_->setRaisedRow(position, position >= 0 ? LatestTile::hoverLift : 0);
    grid_->viewport()->update();
}

// The record is copied as a shared pointer, so it outlives a rebuild that happens while the PIN is
// asked for.
void LatestScreen::openTile(int position) {
    if (kind_ == ContentsType::channel) {
        if (auto c = channelModel_->record(position)) openChannel(c);
        return;
    }
    const ContentsType kind = kind_ == ContentsType::movie ? ContentsType::movie : ContentsType::series;
    if (auto c = contentModel_->record(position)) openContent(kind, c);
}

// Empty when the channel is not in the lists as filtered. Without a storage no category counts as
// locked and the sort text is empty.
std::optional<ChannelFilter::Place> LatestScreen::channelPlace(const ChannelPtr& channel) const {
    // In the lists as the channels screen shows them: without the hidden
    // categories, in the channel sort.
    const ContentState& s = deps_.blocs.content->state();
    StorageRepository* storage = deps_.storage;
    return ChannelFilter::placeOf(
        s.channelCategories, s.channels, storage ? storage->getLockedCategories(ContentsType::channel) : QStringList(),
        ChannelFilter::sortFrom(storage ? storage->getCoreData(QStringLiteral("sort-channel-type")) : QString()),
        s.searchTitle, channel);
}

// A coroutine: the channel is taken by value so that it lives in the frame across the waits. The
// screen may be destroyed during each wait, so self is tested after it, before any member is
// touched. The state reference s is used only before the first wait.
QCoro::Task<void> LatestScreen::openChannel(std::shared_ptr<ChannelModel> channel) {
    const ContentState& s = deps_.blocs.content->state();
    const CategoryPtr category = categoryWithId(s.channelCategories, channel->categoryId);
    // A channel of a hidden category opens nothing.
    if (!category || !channelPlace(channel)) co_return;
    QPointer<LatestScreen> self(this);
    if (isAdult(category->title) || isAdult(channel->title)) {
        const bool unlocked = co_await askLockCode(this, *deps_.util);
        if (!self || !unlocked) co_return;
    }
    // Positions in the state at this moment (the PIN dialog may have taken a while).
    const auto place = channelPlace(channel);
    if (!place) co_return;
    // The category is selected before the channel, whose row counts within the place just found.
    deps_.blocs.content->selectChannel(true, place->categoryRow);
    deps_.blocs.content->selectChannel(false, place->channelRow);
    co_await QCoro::sleepFor(std::chrono::milliseconds(100));
    if (!self || !openChannels_) co_return;
    Navigator* nav = Navigator::of(this);
    // Tested after the last wait, with no wait before it is set below: of two quick taps, the
    // second to arrive finds it false and stops.
    if (!nav || !mayOpen_) co_return;
    // When no screen is made, mayOpen_ stays true and the next tap can try again.
    if (QWidget* screen = openChannels_()) {
        mayOpen_ = false;
        nav->push(screen, [self] {
            if (self) self->mayOpen_ = true;
        });
    }
}

// An item whose category is not in its kind's list opens nothing.
void LatestScreen::openContent(ContentsType kind, std::shared_ptr<ContentModel> item) {
    const ContentState& s = deps_.blocs.content->state();
    const CategoryList& categories = kind == ContentsType::movie ? s.movieCategories : s.seriesCategories;
    const CategoryPtr category = categoryWithId(categories, item->categoryId);
    if (!category) return;
    QPointer<LatestScreen> self(this);
    // The lambda may run after a PIN dialog, so it holds the item itself and tests both the screen
    // and mayOpen_ when it runs, not when the tile was tapped.
    runBehindLock(isAdult(category->title) || isAdult(item->title), this, *deps_.util, [self, kind, item] {
        if (!self || !self->mayOpen_) return;
        Navigator* nav = Navigator::of(self);
        if (!nav) return;
        self->mayOpen_ = false;
        nav->push(new ContentDetailScreen(self->deps_, kind, item), [self] {
            if (self) self->mayOpen_ = true;
        });
    });
}
