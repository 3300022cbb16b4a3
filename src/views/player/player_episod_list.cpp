/*
 * Runs the episode strip: the bloc's state fills the model, index_ marks the highlighted episode,
 * and finish() reports the answer through close_. Keys move index_ by way of episodeScrollMove(),
 * which also scrolls, while a click goes straight to selectEpisod(). The highlight is first set
 * after the first show, once the event loop has run, because scrolling to it needs a list that is
 * laid out.
 */
#include "views/player/player_episod_list.h"

#include "blocs/episods/episods_bloc.h"
#include "ui/app_colors.h"
#include "ui/icon_button.h"
#include "ui/image_cache.h"
#include "ui/screen_base.h"
#include "ui/ui_util.h"
#include "ui/virtual_list_view.h"
#include "views/player/player_episod_item.h"
#include "views/player/player_episod_model.h"

#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

PlayerEpisodList::PlayerEpisodList(EpisodsBloc* episods, std::function<void(int)> close,
                                   QWidget* parent)
    : QWidget(parent), episods_(episods), close_(std::move(close)) {
    setObjectName(QStringLiteral("playerEpisodList"));
    setFocusPolicy(Qt::StrongFocus);
    // Decided once, here: the strip's height, the delegate and the row size all use this value and
    // have to agree.
    large_ = UiUtil::isFullScreen(parent ? parent : this);
    setFixedHeight(stripHeight(large_));

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(10, 10, 10, 0);
    col->setSpacing(5);
    model_ = new PlayerEpisodModel(this);
    delegate_ = new PlayerEpisodItem(large_, this);
    view_ = new VirtualListView;
    view_->setObjectName(QStringLiteral("episodStrip"));
    view_->setFlow(QListView::LeftToRight);
    view_->setWrapping(false);
    // The same sum as the delegate's sizeHint(): 216 × 190 when large, else 196 × 120. A change to
    // one needs the other.
    view_->setRowSize(PlayerEpisodItem::boxSize(large_) +
                      QSize(2 * PlayerEpisodItem::sideMargin, 0));
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setFrameShape(QFrame::NoFrame);
    // Neither the list nor the close button takes the focus, so the arrow keys, Enter and Escape
    // keep reaching this widget.
    view_->setFocusPolicy(Qt::NoFocus);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    UiUtil::setTransparentBackground(view_);
    view_->viewport()->setAutoFillBackground(false);
    view_->setFixedHeight(PlayerEpisodItem::boxSize(large_).height());
    view_->setItemDelegate(delegate_);
    view_->setModel(model_);
    ImageCache::instance().watch(view_->viewport());
    connect(view_, &QListView::clicked, this,
            [this](const QModelIndex& i) { selectEpisod(i.row()); });
    col->addWidget(view_);

    auto* closeBtn = new IconButton(QStringLiteral("keyboard_arrow_down"), 40, Qt::white);
    closeBtn->setObjectName(QStringLiteral("closeEpisods"));
    closeBtn->setFocusPolicy(Qt::NoFocus);
    connect(closeBtn, &QAbstractButton::clicked, this, [this] { finish(-1); });
    col->addWidget(closeBtn, 0, Qt::AlignHCenter);
    col->addStretch(1);

    // The signal covers later changes only; the call after it loads the present state.
    if (episods_) connect(episods_, &BlocBase::stateChanged, this, &PlayerEpisodList::showState);
    showState();
}

int PlayerEpisodList::count() const {
    return model_->rowCount();
}

void PlayerEpisodList::showState() {
    if (episods_) model_->setState(episods_->state());
}

void PlayerEpisodList::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppColors::black(0.87));
}

// Each show takes the focus, but only the first one schedules the highlight, so showing the strip
// again keeps the index the user had moved to.
void PlayerEpisodList::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    setFocus(Qt::OtherFocusReason);
    if (laidOut_) return;
    laidOut_ = true;
    QPointer<PlayerEpisodList> self = this;
    QTimer::singleShot(0, this, [self] {
        if (self) self->afterFirstLayout();
    });
}

void PlayerEpisodList::afterFirstLayout() {
    // Without a bloc the index is -1 and no card gets the border.
    setIndex(episods_ ? episods_->state().selectedEpisodIndex : -1);
    // Opened deep in a season: the playing episode comes third from the start.
    if (index_ > 5) scrollToRow(index_ - 2, QEasingCurve(QEasingCurve::Linear));
}

// The delegate learns the new row before the model reports the two changed rows, so that their
// repaint drops the old border and draws the new one.
void PlayerEpisodList::setIndex(int index) {
    const int old = index_;
    index_ = index;
    delegate_->setSelectedRow(index);
    model_->rowChanged(old);
    model_->rowChanged(index);
}

void PlayerEpisodList::scrollToRow(int row, const QEasingCurve& curve) {
    scrollTarget_ = row;
    view_->scrollToRow(row, scrollMs, curve);
}

// Keeps two episodes in view before the highlighted one: index 7 of 20 brings row 5 to the start.
// Index 2 or lower, or an empty list, starts no scroll.
void PlayerEpisodList::episodeScrollMove(std::optional<int> index) {
    if (index) setIndex(*index);
    const int n = count();
    if (index_ > 2 && n > 0) scrollToRow((index_ - 2) % n, QEasingCurve(QEasingCurve::InOutCubic));
}

void PlayerEpisodList::selectEpisod(int row) {
    setIndex(row);
    finish(row);
}

void PlayerEpisodList::finish(int result) {
    // One answer per strip, however fast the keys come.
    if (closed_) return;
    // Set before the callback runs, so that a call coming back in from it is also ignored.
    closed_ = true;
    if (close_) close_(result);
}

int PlayerEpisodList::firstVisibleRow() const {
    return view_->indexAt(QPoint(1, 1)).row();
}

void PlayerEpisodList::handleKeyboard(int key) {
    switch (key) {
    case Qt::Key_Escape:
        finish(-1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter with nothing highlighted closes like Escape, with -1.
        finish(index_ >= 0 ? index_ : -1);
        return;
    case Qt::Key_Right:
        // Stops at the last episode. In an empty strip index_ is -1 and the count 0, so this
        // returns too; with episodes but no highlight, Right goes to row 0.
        if (index_ + 1 == count()) return;
        episodeScrollMove(index_ + 1);
        return;
    case Qt::Key_Left:
        if (index_ <= 0) return;
        episodeScrollMove(index_ - 1);
        return;
    default:
        return;
    }
}

void PlayerEpisodList::keyPressEvent(QKeyEvent* e) {
    // A held arrow walks on through the episodes; Enter and Escape act once.
    if (e->isAutoRepeat() && !ScreenBase::repeatsWhileHeld(e->key())) {
        // Accepted although nothing is done: an ignored key event would go on to the parent
        // widget.
        e->accept();
        return;
    }
    handleKeyboard(ScreenBase::physicalKey(e));
    e->accept();
}

// Coming back to the strip scrolls the highlighted episode into place again. While index_ is still
// -1 this does nothing.
void PlayerEpisodList::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    episodeScrollMove();
}
