#pragma once
// The five state machines wired as the app root wires them, for tests, with
// a record of what the UI was asked to do (toasts shown, home screen due).
// Also: handing the registry's repositories a selected playlist's values,
// as a selection does, for tests that need a panel or an M3U playlist
// without selecting one.

#include "records/play_list_model.h"
#include "records/selected_playlist.h"

#include <QList>
#include <QStringList>
#include <memory>

class PlayListBloc;
class ContentBloc;
class EpisodsBloc;
class LocalizationBloc;
class ThemeBloc;

class TestBlocs {
public:
    // Needs the services registered (TestEnv) for the state machines.
    TestBlocs();
    ~TestBlocs();

    PlayListBloc* playListBloc() { return playList_.get(); }
    ContentBloc* contentBloc() { return content_.get(); }
    EpisodsBloc* episodsBloc() { return episods_.get(); }
    LocalizationBloc* localizationBloc() { return localization_.get(); }
    ThemeBloc* themeBloc() { return theme_.get(); }

    // The playlist state's list (empty when none) and selected id ("" when none).
    QList<PlayListModel> playlists() const;
    QString selectedPlaylistId() const;
    void updatePlayList(const QList<PlayListModel>& playlists);

    QStringList toasts;
    int homeOpened = 0;

private:
    std::unique_ptr<PlayListBloc> playList_;
    std::unique_ptr<ContentBloc> content_;
    std::unique_ptr<EpisodsBloc> episods_;
    std::unique_ptr<LocalizationBloc> localization_;
    std::unique_ptr<ThemeBloc> theme_;
};

// Hands values to the registry's content and player repositories (and the
// address masking), as a selection does.
void useSelection(const SelectedPlaylist& values);
// The values the repositories hold now, with isM3u changed.
void useM3u(bool isM3u);
// The values the repositories hold now, with the panel's API address changed.
void useApiUrl(const QString& xtreamApiUrl);
// The values the registry's repositories hold now.
const SelectedPlaylist& currentSelection();
