/*
 * Answers the UI context's calls by forwarding them to real state machines, so a test sees the
 * state changes the app would make. Toasts, including the content machine's refusals, collect in
 * one list.
 */
#include "fake_ui_context.h"

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "blocs/localization/localization_bloc.h"
#include "blocs/playlist/play_list_bloc.h"
#include "blocs/theme/theme_bloc.h"

FakeUiContext::FakeUiContext()
    : playList_(std::make_unique<PlayListBloc>()), content_(std::make_unique<ContentBloc>()),
      episods_(std::make_unique<EpisodsBloc>()), localization_(std::make_unique<LocalizationBloc>()),
      theme_(std::make_unique<ThemeBloc>()) {
    // The episode machine gets a plain pointer; content_ is declared before episods_ and so is
    // destroyed after it.
    episods_->setContentBloc(content_.get());
    QObject::connect(content_.get(), &ContentBloc::loadRefused,
                     [this](const QString& text) { toasts << text; });
}

// Defined here because the unique_ptr members need the complete types, which the header only
// forward-declares.
FakeUiContext::~FakeUiContext() = default;

QList<PlayListModel> FakeUiContext::playlists() const {
    // While no list is set yet, the answer is an empty list.
    return playList_->state().playlists.value_or(QList<PlayListModel>());
}

QString FakeUiContext::selectedPlaylistId() const {
    return playList_->state().selectedPlaylistId.value_or(QString());
}

void FakeUiContext::updatePlayList(const QList<PlayListModel>& playlists) {
    playList_->updatePlayList(playlists);
}

void FakeUiContext::playListSelected(const QString& playlistId) {
    // Differs from selectPlayList only in the last argument.
    playList_->selectPlayList(*this, playlistId, true);
}

void FakeUiContext::selectPlayList(const QString& playlistId) {
    playList_->selectPlayList(*this, playlistId, false);
}

void FakeUiContext::loadContents(const QString& m3uUrl) {
    content_->loadContents(m3uUrl);
}

void FakeUiContext::clearContents() {
    content_->clear();
}
