/*
 * Shows the bloc's playlists as a grid of tiles and runs the dialogs behind them. Each state
 * change of the bloc throws the tiles away and builds new ones. A tile's click enters
 * openPlaylist(), which waits for its dialog and then goes on to connectTo() or deletePlaylist();
 * both switch to the loader page, wait, and switch back. The screen can be destroyed during such a
 * wait, so coroutines and tile callbacks check a QPointer before they touch it again.
 */
#include "views/playlist/playlist_screen.h"

#include "blocs/playlist/play_list_bloc.h"
#include "core/language_text.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/dialog_await.h"
#include "ui/filled_box.h"
#include "ui/labels.h"
#include "ui/ui_resources.h"
#include "ui/ui_util.h"
#include "views/playlist/add_playlist_view.h"
#include "views/playlist/normal_input_widget.h"
#include "views/playlist/playlist_item.h"
#include "widgets/normal_btn.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <qcoro/qcorotimer.h>

namespace {
NormalBtn* dialogButton(const QString& title, std::function<void()> action) {
    // Made without a parent: the layout it is added to must take ownership.
    return new NormalBtn({.title = title,
                          .width = 250,
                          .height = 40,
                          .radius = 20,
                          .color = AppColors::buttonGrey,
                          .borderColor = Qt::white,
                          .textStyle = AppFonts::titleMedium(),
                          .action = std::move(action)});
}
} // namespace

PlaylistScreen::PlaylistScreen(const AppBlocs& blocs, QWidget* parent) : ScreenBase(parent), blocs_(blocs) {
    setObjectName(QStringLiteral("playlistScreen"));

    auto* panel = new FilledBox(AppColors::black(0.26));
    pages_ = new QStackedLayout(panel);
    pages_->setContentsMargins(20, 20, 20, 20);

    auto* loader = new QLabel;
    loader->setObjectName(QStringLiteral("playlistLoader"));
    loader->setAlignment(Qt::AlignCenter);
    auto* movie = new QMovie(assetImage(QStringLiteral("loader3.gif")), QByteArray(), loader);
    movie->setScaledSize(QSize(150, 150));
    loader->setMovie(movie);
    // The loader has to be the first page: setLoading() fetches page 0 and casts it to QLabel
    // unchecked.
    pages_->addWidget(loader);

    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UiUtil::setTransparentBackground(scroll_);
    gridHost_ = new QWidget;
    auto* hostCol = new QVBoxLayout(gridHost_);
    hostCol->setContentsMargins(0, 0, 0, 0);
    grid_ = new QGridLayout;
    grid_->setSpacing(10);
    hostCol->addLayout(grid_);
    // Takes up the spare height, so that a few rows stay at the top and do not spread out.
    hostCol->addStretch(1);
    scroll_->setWidget(gridHost_);
    scroll_->viewport()->setAutoFillBackground(false);
    UiUtil::setScrollBehavior(scroll_);
    pages_->addWidget(scroll_);
    // A stacked layout shows the first page added to it, which here is the loader.
    pages_->setCurrentWidget(scroll_);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 40, 20, 20);
    root->addWidget(panel);

    connect(blocs_.playList, &PlayListBloc::stateChanged, this, [this] { rebuild(); });
    // A tile reached by the keys scrolls into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The signal covers the whole application, and now is null when no widget gets the focus,
        // so only widgets inside this grid may scroll it.
        if (now && gridHost_->isAncestorOf(now)) scroll_->ensureWidgetVisible(now, 0, 0);
    });
    // The signal reports later changes only; the state already there is shown by this call.
    rebuild();
}

int PlaylistScreen::columns() const { return UiUtil::isFullScreen(this) ? 4 : 3; }

void PlaylistScreen::resizeEvent(QResizeEvent* e) {
    ScreenBase::resizeEvent(e);
    // Only a switch between the two layouts needs new tiles; other resizes are left to the grid
    // layout.
    if (UiUtil::isFullScreen(this) != largeBuilt_) rebuild();
}

void PlaylistScreen::rebuild() {
    // The keys stay on the same place of the grid across a rebuild.
    int focused = -1;
    // Must be read before the tiles are hidden below, since hiding a widget takes the focus from
    // it. It stays -1 when no tile has the focus.
    for (int i = 0; i < tiles_.size(); ++i)
        if (tiles_[i]->hasFocus()) focused = i;
    // Later, not now: a rebuild may come from inside a tile's own click.
    for (PlaylistItem* t : std::as_const(tiles_)) {
        grid_->removeWidget(t);
        // The old tiles live until the event loop gets back to them, and would otherwise show
        // among the new ones.
        t->hide();
        t->deleteLater();
    }
    tiles_.clear();
    largeBuilt_ = UiUtil::isFullScreen(this);
    const PlayListState& s = blocs_.playList->state();
    const QList<PlayListModel> playlists = s.playlists.value_or(QList<PlayListModel>());
    const QString selected = s.selectedPlaylistId.value_or(QString());

    QPointer<PlaylistScreen> self(this);
    for (int i = 0; i < playlists.size(); ++i) {
        // The tile keeps its index, not the playlist; openPlaylist() looks it up in the state of
        // that moment and checks the range.
        tiles_.append(new PlaylistItem(playlists[i], playlists[i].id == selected, largeBuilt_, [self, i] {
            if (self) self->openPlaylist(i);
        }));
    }
    tiles_.append(new PlaylistItem(std::nullopt, false, largeBuilt_, [self] {
        if (self) self->openAddForm();
    }));
    const int cols = columns();
    // All four columns are set each time: after a change from 4 to 3 the last one would keep its
    // stretch and hold an empty strip.
    for (int c = 0; c < 4; ++c)
        grid_->setColumnStretch(c, c < cols ? 1 : 0);
    // Filled row by row: with 3 columns, tile 5 goes to row 1, column 2.
    for (int i = 0; i < tiles_.size(); ++i)
        grid_->addWidget(tiles_[i], i / cols, i % cols);
    if (focused >= 0) focusTile(focused);
}

void PlaylistScreen::focusTile(int index) {
    // While the loader shows, the tiles are on a hidden page and must not be given the keys.
    if (tiles_.isEmpty() || pages_->currentWidget() != scroll_) return;
    // The list may have shrunk since the index was taken: index 4 with four tiles left becomes 3,
    // the add tile.
    PlaylistItem* tile = tiles_[qBound(0, index, int(tiles_.size()) - 1)];
    tile->setFocus(Qt::OtherFocusReason);
}

void PlaylistScreen::setLoading(bool loading) {
    loading_ = loading;
    auto* loader = static_cast<QLabel*>(pages_->widget(0));
    if (loading) {
        // The screen holds the keys while its grid is away, so that they do
        // not wander off to whatever comes next in the window.
        QWidget* focus = QApplication::focusWidget();
        // Asked before the page changes, because hiding the grid moves the focus away from its
        // tiles.
        const bool keysHere = focus && (focus == this || isAncestorOf(focus));
        pages_->setCurrentIndex(0);
        loader->movie()->start();
        if (keysHere) setFocus(Qt::OtherFocusReason);
    } else {
        loader->movie()->stop();
        // The page comes first: focusTile() does nothing while the loader is the current page.
        pages_->setCurrentWidget(scroll_);
        rebuild();
        // Back on the grid, on the selected playlist (or the first tile).
        if (hasFocus()) {
            // Stays 0, the first tile, when none is selected.
            int at = 0;
            for (int i = 0; i < tiles_.size(); ++i)
                if (tiles_[i]->isSelected()) at = i;
            focusTile(at);
        }
    }
}

QCoro::Task<void> PlaylistScreen::openPlaylist(int index) {
    const QList<PlayListModel> playlists = blocs_.playList->state().playlists.value_or(QList<PlayListModel>());
    if (index < 0 || index >= playlists.size()) co_return;
    // A copy, since the bloc's list may change while the dialog is open; the choice then still
    // applies to the playlist that was tapped.
    const PlayListModel playlist = playlists[index];

    auto* body = new QWidget;
    body->setFixedSize(300, 300);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addStretch(1);
    auto* title = makeLabel(playlist.title, AppFonts::titleLarge(), Qt::white, Qt::AlignCenter);
    title->setWordWrap(true);
    col->addWidget(title);
    col->addSpacing(50);
    col->addWidget(dialogButton(getText(QStringLiteral("connect"), QStringLiteral("Connect")),
                                [body] {
                                    // The veil is made only after these buttons, so it is looked
                                    // up at the click. The value given to finish() is what
                                    // awaitDialog() returns below.
                                    DialogVeil* v = DialogVeil::topIn(body);
                                    if (v) v->finish(Connect);
                                }),
                   0, Qt::AlignHCenter);
    col->addSpacing(30);
    col->addWidget(dialogButton(getText(QStringLiteral("delete"), QStringLiteral("Delete")),
                                [body] {
                                    DialogVeil* v = DialogVeil::topIn(body);
                                    if (v) v->finish(Delete);
                                }),
                   0, Qt::AlignHCenter);
    col->addStretch(1);

    QPointer<PlaylistScreen> self(this);
    auto* veil = new DialogVeil(window(), body, this);
    const int choice = co_await awaitDialog(veil);
    // The screen may have gone while the dialog was open; no member may be used before this check.
    if (!self) co_return;
    if (choice == Connect) {
        // Already the selected one: no reselection and no eight-second wait. The selection is read
        // afresh, as it may have changed meanwhile.
        if (playlist.id == blocs_.playList->state().selectedPlaylistId.value_or(QString())) co_return;
        co_await connectTo(playlist.id);
    } else if (choice == Delete) {
        co_await deletePlaylist(playlist.id);
    }
}

// The id is taken by value so that the coroutine owns it; a reference could dangle once the
// coroutine is suspended.
QCoro::Task<void> PlaylistScreen::connectTo(QString id) {
    QPointer<PlaylistScreen> self(this);
    setLoading(true);
    blocs_.playList->selectPlayList(id, false);
    // A fixed wait: the selection reports nothing back to this screen.
    co_await QCoro::sleepFor(std::chrono::milliseconds(connectWaitMs));
    // Leaving the loading state also rebuilds the grid from the bloc's state as it is by then.
    if (self) setLoading(false);
}

QCoro::Task<void> PlaylistScreen::deletePlaylist(QString id) {
    QPointer<PlaylistScreen> self(this);
    // State changes during the wait still rebuild the tiles, but on the hidden page and without
    // moving the focus.
    setLoading(true);
    // Not awaited: its outcome shows in the list after the wait.
    blocs_.playList->deletePlaylist(id);
    co_await QCoro::sleepFor(std::chrono::milliseconds(deleteWaitMs));
    if (self) setLoading(false);
}

void PlaylistScreen::openAddForm() {
    auto* box = new FilledBox(AppColors::dialogGrey);
    box->setFixedSize(500, 550);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(20, 30, 20, 30);
    QPointer<PlaylistScreen> self(this);
    auto* form = new AddPlaylistView(*blocs_.playList, [self] {
        if (self) self->afterAdd();
    });
    col->addWidget(form);
    auto* veil = new DialogVeil(window(), box, this);
    // The keys start on the first input, not on the active tab.
    veil->setStartFocus(form->nameInput()->lineEdit());
}

void PlaylistScreen::afterAdd() {
    const auto& playlists = blocs_.playList->state().playlists;
    // The count alone decides: a missing or empty list does nothing, and with two or more the
    // present selection stays.
    if (playlists && playlists->size() == 1) blocs_.playList->selectPlayList(playlists->first().id, false);
}
