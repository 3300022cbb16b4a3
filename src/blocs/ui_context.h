#pragma once
// What repositories and state machines may ask of the UI: the five state
// machines of the app root, toasts and the move to the home screen. The app
// root implements it; tests use a recording fake.

#include <QString>

class PlayListBloc;
class ContentBloc;
class EpisodsBloc;
class LocalizationBloc;
class ThemeBloc;

class UiContext {
public:
    virtual ~UiContext() = default;

    virtual PlayListBloc* playListBloc() = 0;
    virtual ContentBloc* contentBloc() = 0;
    virtual EpisodsBloc* episodsBloc() = 0;
    virtual LocalizationBloc* localizationBloc() = 0;
    virtual ThemeBloc* themeBloc() = 0;

    // A short floating message (the toast).
    virtual void showToast(const QString& text) = 0;
    // The home screen as the only screen (replaces the splash screen).
    virtual void openHomeScreen() = 0;
    // False once the screen tree behind this context is gone.
    virtual bool isAlive() const { return true; }
};
