#pragma once
// A UiContext for tests: real state machines, and a record of what the UI
// was asked to do (toasts shown, home screen opened).

#include "blocs/ui_context.h"

#include <QStringList>
#include <memory>

class FakeUiContext : public UiContext {
public:
    // Needs the services registered (TestEnv) for the state machines.
    FakeUiContext();
    ~FakeUiContext() override;

    PlayListBloc* playListBloc() override;
    ContentBloc* contentBloc() override;
    EpisodsBloc* episodsBloc() override { return nullptr; }
    LocalizationBloc* localizationBloc() override;
    ThemeBloc* themeBloc() override;

    void showToast(const QString& text) override { toasts << text; }
    void openHomeScreen() override { ++homeOpened; }
    bool isAlive() const override { return alive; }

    QStringList toasts;
    int homeOpened = 0;
    bool alive = true;

private:
    std::unique_ptr<PlayListBloc> playList_;
    std::unique_ptr<ContentBloc> content_;
    std::unique_ptr<LocalizationBloc> localization_;
    std::unique_ptr<ThemeBloc> theme_;
};
