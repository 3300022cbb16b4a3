#pragma once
// The playlist state machine: the device's playlists and the selected one.
//
// It also runs the sequences that change them, top-down: the start-up
// exchange with the portal, the selection of a playlist (open its data box,
// log in, hand the selected playlist's values to the repositories and start
// the catalogue load), adding and deleting playlists. The repositories it
// calls return results; what the UI must show comes out as signals (a toast,
// the home screen being due), which the app root connects.

#include "blocs/bloc.h"
#include "blocs/playlist/play_list_event.h"
#include "blocs/playlist/play_list_state.h"
#include "records/selected_playlist.h"
#include "repositories/playlist_repository.h"

#include <QCoroTask>

class ContentBloc;
class ContentRepository;
class PlayerRepository;
class StorageRepository;

class PlayListBloc : public Bloc<PlayListState> {
    Q_OBJECT
public:
    // What the sequences run on.
    struct Repositories {
        PlaylistRepository& playlists;
        StorageRepository& storage;
        ContentRepository& content;
        PlayerRepository& player;
    };

    // Uses the registry's repositories.
    explicit PlayListBloc(QObject* parent = nullptr);
    PlayListBloc(Repositories repositories, QObject* parent = nullptr);

    // The catalogue state machine a selection loads (or clears); it must
    // outlive this one.
    void setContentBloc(ContentBloc* content) { contentBloc_ = content; }

    void updatePlayList(const QList<PlayListModel>& playlists);
    void selectPlayList(const QString& playlistId, bool alreadySelected);

    void add(UpdatePlayList event);
    void add(SelectPlayList event);

    // The start-up exchange: the portal's (or the stored) playlists, then
    // the selection of the remembered one and, 5 s after it began, the home
    // screen. Never fails to its caller.
    QCoro::Task<void> start();
    // The part of start() after the portal (or the stored copies) answered.
    QCoro::Task<void> startWith(PortalStart found);
    // Makes a playlist the source of the catalogue. An empty id stands for
    // the remembered playlist, or the first one. With navigate, publishes
    // the selection at once and asks for the home screen 5 s after the
    // start. False when the selection was not made (no playlist, data box
    // not opened, overtaken by a newer one).
    QCoro::Task<bool> select(QString playlistId, bool navigate);
    // Adds a playlist on the portal and takes the portal's list.
    QCoro::Task<bool> addPlaylist(QString name, QString username, QString password, QString url, QString type);
    // Deletes a playlist on the portal, then from the list; a deleted
    // selected playlist hands the selection to a neighbour (or clears the
    // catalogue when it was the only one).
    QCoro::Task<bool> deletePlaylist(QString playlistId);

    // The values of the playlist selected last (empty before the first).
    const SelectedPlaylist& selected() const { return selected_; }

Q_SIGNALS:
    // A short message for the user.
    void toast(const QString& text);
    // The start-up selection is over (or gave up): the home screen replaces
    // every screen.
    void homeScreenDue();

private:
    QCoro::Task<void> onUpdatePlayList(UpdatePlayList event);
    QCoro::Task<void> onSelectPlayList(SelectPlayList event);
    QCoro::Task<void> openHomeLater();
    // Makes values the selected playlist's for every reader.
    void useSelection(const SelectedPlaylist& values);

    Repositories repositories_;
    ContentBloc* contentBloc_ = nullptr;
    SelectedPlaylist selected_;
    quint64 selectGeneration_ = 0;
};
