#include "play_list_bloc.h"

#include "core/service_registry.h"
#include "repositories/playlist_repository.h"

#include <QCoroTimer>
#include <QPointer>
#include <chrono>
#include <cstdio>
#include <exception>

using namespace std::chrono_literals;

PlayListBloc::PlayListBloc(QObject* parent) : PlayListBloc(locator<PlaylistRepository>(), parent) {}

PlayListBloc::PlayListBloc(PlaylistRepository& repository, QObject* parent)
    : Bloc<PlayListState>(PlayListState{}, parent), repository_(repository) {}

void PlayListBloc::updatePlayList(const QList<PlayListModel>& playlists) {
    add(UpdatePlayList{playlists});
}

void PlayListBloc::selectPlayList(UiGuard context, const QString& playlistId,
                                  bool alreadySelected) {
    add(SelectPlayList{std::move(context), playlistId, alreadySelected});
}

void PlayListBloc::add(UpdatePlayList event) {
    onUpdatePlayList(std::move(event));
}

void PlayListBloc::add(SelectPlayList event) {
    onSelectPlayList(std::move(event));
}

QCoro::Task<void> PlayListBloc::onUpdatePlayList(UpdatePlayList event) {
    QPointer<PlayListBloc> self(this);
    emitState(state().copyWith(PlayListProcessStatus::UPDATE));
    co_await QCoro::sleepFor(50ms);
    if (!self) co_return;
    emitState(state().copyWith(
        PlayListProcessStatus::UPDATED,
        std::optional<std::optional<QList<PlayListModel>>>(std::move(event.playlists))));
}

QCoro::Task<void> PlayListBloc::onSelectPlayList(SelectPlayList event) {
    QPointer<PlayListBloc> self(this);
    if (!event.alreadySelected) {
        // A selection that failed (its data box would not open) or that a
        // newer one overtook leaves the state as it was; the user saw why.
        bool selected = false;
        try {
            selected = co_await repository_.select(event.context, event.playlistId, false);
        } catch (const std::exception& e) {
            std::printf("playlist selection failed: %s\n", e.what());
        }
        if (!self || !selected) co_return;
    }
    emitState(state().copyWith(PlayListProcessStatus::SELECTED, std::nullopt,
                               std::optional<std::optional<QString>>(event.playlistId)));
}
