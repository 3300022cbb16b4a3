/*
 * Builds the state machines, links them to the content one and records their signals in public
 * members. The free functions work on the registry's repositories instead: useM3u() and
 * useApiUrl() copy the current selection, change one field and pass the whole through
 * useSelection().
 */
#include "test_blocs.h"

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "blocs/localization/localization_bloc.h"
#include "blocs/playlist/play_list_bloc.h"
#include "blocs/theme/theme_bloc.h"
#include "core/address_mask.h"
#include "core/service_registry.h"
#include "repositories/content_repository.h"
#include "repositories/player_repository.h"

TestBlocs::TestBlocs()
    : playList_(std::make_unique<PlayListBloc>()), content_(std::make_unique<ContentBloc>()),
      episods_(std::make_unique<EpisodsBloc>()), localization_(std::make_unique<LocalizationBloc>()),
      theme_(std::make_unique<ThemeBloc>()) {
    episods_->setContentBloc(content_.get());
    playList_->setContentBloc(content_.get());
    // These connections have no context object and capture this. They end with their senders,
    // which this object owns and destroys before toasts and homeOpened.
    QObject::connect(content_.get(), &ContentBloc::loadRefused, [this](const QString& text) { toasts << text; });
    QObject::connect(playList_.get(), &PlayListBloc::toast, [this](const QString& text) { toasts << text; });
    QObject::connect(playList_.get(), &PlayListBloc::homeScreenDue, [this] { ++homeOpened; });
}

// Defined here because the header only forward declares the types that the unique_ptr members
// delete.
TestBlocs::~TestBlocs() = default;

QList<PlayListModel> TestBlocs::playlists() const {
    return playList_->state().playlists.value_or(QList<PlayListModel>());
}

QString TestBlocs::selectedPlaylistId() const { return playList_->state().selectedPlaylistId.value_or(QString()); }

void TestBlocs::updatePlayList(const QList<PlayListModel>& playlists) { playList_->updatePlayList(playlists); }

void useSelection(const SelectedPlaylist& values) {
    locator<ContentRepository>().useSelection(values);
    locator<PlayerRepository>().useSelection(values);
    maskPasswordEverywhere(values.xtreamPassword);
}

void useM3u(bool isM3u) {
    SelectedPlaylist values = currentSelection();
    values.isM3u = isM3u;
    useSelection(values);
}

void useApiUrl(const QString& xtreamApiUrl) {
    SelectedPlaylist values = currentSelection();
    values.xtreamApiUrl = xtreamApiUrl;
    useSelection(values);
}

// Reads the player repository alone, so it speaks for both only while selections go through
// useSelection().
const SelectedPlaylist& currentSelection() { return locator<PlayerRepository>().selection(); }
