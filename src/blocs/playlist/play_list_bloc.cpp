// The playlist state machine's events, and adding and deleting playlists.
// The start-up exchange and the selection are in play_list_selection.cpp.

#include "play_list_bloc.h"

#include "blocs/content/content_bloc.h"
#include "core/service_registry.h"
#include "repositories/content_repository.h"
#include "repositories/player_repository.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"

#include <QCoroTimer>
#include <QPointer>
#include <chrono>
#include <cstdio>
#include <exception>

using namespace std::chrono_literals;

PlayListBloc::PlayListBloc(QObject* parent)
    : PlayListBloc(Repositories{.playlists = locator<PlaylistRepository>(),
                                .storage = locator<StorageRepository>(),
                                .content = locator<ContentRepository>(),
                                .player = locator<PlayerRepository>()},
                   parent) {}

// Repositories holds references, so this copies no repository; all four must outlive the bloc.
PlayListBloc::PlayListBloc(Repositories repositories, QObject* parent)
    : Bloc<PlayListState>(PlayListState{}, parent), repositories_(repositories) {}

void PlayListBloc::updatePlayList(const QList<PlayListModel>& playlists) { add(UpdatePlayList{playlists}); }

void PlayListBloc::selectPlayList(const QString& playlistId, bool alreadySelected) {
    add(SelectPlayList{playlistId, alreadySelected});
}

// The returned task is dropped here; the coroutine runs on by itself and checks its QPointer after
// waiting.
void PlayListBloc::add(UpdatePlayList event) { onUpdatePlayList(std::move(event)); }

void PlayListBloc::add(SelectPlayList event) { onSelectPlayList(std::move(event)); }

// The event is taken by value so that the coroutine owns the list across the wait. The new list
// reaches the state only after 50 ms; code that needs it there, as startWith does, has to wait
// longer.
QCoro::Task<void> PlayListBloc::onUpdatePlayList(UpdatePlayList event) {
    QPointer<PlayListBloc> self(this);
    emitState(state().copyWith(PlayListProcessStatus::UPDATE));
    co_await QCoro::sleepFor(50ms);
    if (!self) co_return;
    emitState(state().copyWith(PlayListProcessStatus::UPDATED,
                               std::optional<std::optional<QList<PlayListModel>>>(std::move(event.playlists))));
}

QCoro::Task<void> PlayListBloc::onSelectPlayList(SelectPlayList event) {
    QPointer<PlayListBloc> self(this);
    // select() with navigate sends this event itself with alreadySelected set. Calling select()
    // again for it would start a second selection and overtake the one still running.
    if (!event.alreadySelected) {
        // A selection that failed (its data box would not open) or that a
        // newer one overtook leaves the state as it was; the user saw why.
        const bool selected = co_await select(event.playlistId, false);
        if (!self || !selected) co_return;
    }
    emitState(state().copyWith(PlayListProcessStatus::SELECTED, std::nullopt,
                               std::optional<std::optional<QString>>(event.playlistId)));
}

QCoro::Task<bool> PlayListBloc::addPlaylist(QString name, QString username, QString password, QString url,
                                            QString type) {
    QPointer<PlayListBloc> self(this);
    const QList<PlayListModel> current = state().playlists.value_or(QList<PlayListModel>());
    const std::optional<QList<PlayListModel>> playlists =
        co_await repositories_.playlists.addPlaylist(current, name, username, password, url, type);
    // No list from the repository means the add failed, and the current list stays. On success
    // true is returned before the new list is published.
    if (!self || !playlists) co_return false;
    updatePlayList(*playlists);
    co_return true;
}

QCoro::Task<bool> PlayListBloc::deletePlaylist(QString playlistId) {
    QPointer<PlayListBloc> self(this);
    // The repository deletes first; if that fails, the list and the selection stay untouched.
    if (!co_await repositories_.playlists.deletePlaylist(playlistId) || !self) co_return false;

    // Read after the wait, so that changes made to the list meanwhile are not lost.
    QList<PlayListModel> playlists = state().playlists.value_or(QList<PlayListModel>());
    qsizetype p = -1;
    for (qsizetype i = 0; i < playlists.size(); ++i) {
        if (playlists[i].id == playlistId) {
            p = i;
            break;
        }
    }
    if (p < 0) co_return false;

    if (state().selectedPlaylistId.value_or(QString()) == playlistId) {
        if (playlists.size() < 2) {
            if (contentBloc_) contentBloc_->clear();
        } else {
            // The previous neighbour takes over, or the next one when the first is deleted: in A,
            // B, C deleting B (p = 1) selects A, and deleting A (p = 0) selects B. The indexes
            // count the full list, so this has to come before removeAt.
            selectPlayList(playlists[p == 0 ? 1 : p - 1].id, false);
        }
    }
    playlists.removeAt(p);
    updatePlayList(playlists);
    co_return true;
}
