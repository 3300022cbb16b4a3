#pragma once
// A UiContext for tests: real state machines, and a record of what the UI
// was asked to do (toasts shown, home screen opened).

#include "repositories/ui_context.h"

#include <QStringList>
#include <memory>

class PlayListBloc;
class ContentBloc;
class EpisodsBloc;
class LocalizationBloc;
class ThemeBloc;

class FakeUiContext : public UiContext {
public:
    // Needs the services registered (TestEnv) for the state machines.
    FakeUiContext();
    ~FakeUiContext() override;

    PlayListBloc* playListBloc() { return playList_.get(); }
    ContentBloc* contentBloc() { return content_.get(); }
    EpisodsBloc* episodsBloc() { return episods_.get(); }
    LocalizationBloc* localizationBloc() { return localization_.get(); }
    ThemeBloc* themeBloc() { return theme_.get(); }

    void showToast(const QString& text) override { toasts << text; }
    void openHomeScreen() override { ++homeOpened; }
    QList<PlayListModel> playlists() const override;
    QString selectedPlaylistId() const override;
    void updatePlayList(const QList<PlayListModel>& playlists) override;
    void playListSelected(const QString& playlistId) override;
    void selectPlayList(const QString& playlistId) override;
    void loadContents(const QString& m3uUrl) override;
    void clearContents() override;

    QStringList toasts;
    int homeOpened = 0;

private:
    std::unique_ptr<PlayListBloc> playList_;
    std::unique_ptr<ContentBloc> content_;
    std::unique_ptr<EpisodsBloc> episods_;
    std::unique_ptr<LocalizationBloc> localization_;
    std::unique_ptr<ThemeBloc> theme_;
};
