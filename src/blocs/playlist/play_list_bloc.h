#pragma once
// The playlist state machine: the device's playlists and the selected one.

#include "blocs/bloc.h"
#include "blocs/playlist/play_list_event.h"
#include "blocs/playlist/play_list_state.h"

#include <QCoroTask>

class PlaylistRepository;
class UiGuard;

class PlayListBloc : public Bloc<PlayListState> {
    Q_OBJECT
public:
    // Uses the registry's PlaylistRepository.
    explicit PlayListBloc(QObject* parent = nullptr);
    explicit PlayListBloc(PlaylistRepository& repository, QObject* parent = nullptr);

    void updatePlayList(const QList<PlayListModel>& playlists);
    void selectPlayList(UiGuard context, const QString& playlistId, bool alreadySelected);

    void add(UpdatePlayList event);
    void add(SelectPlayList event);

private:
    QCoro::Task<void> onUpdatePlayList(UpdatePlayList event);
    QCoro::Task<void> onSelectPlayList(SelectPlayList event);

    PlaylistRepository& repository_;
};
