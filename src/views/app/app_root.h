#pragma once
// The root of the UI: one instance of each state machine for every screen,
// the screen stack (splash first), toasts and the move to the home screen
// when the playlist state machine says it is due.

#include "blocs/app_blocs.h"

#include <QWidget>

class Navigator;
class QShortcut;

class AppRoot : public QWidget {
    Q_OBJECT
public:
    explicit AppRoot(QWidget* parent = nullptr);
    ~AppRoot() override;

    // Shows the splash screen as the first screen.
    void start();
    // Title "Ilo Player v<version>", 1280 × 720 and centred at first;
    // resizable down to minimumWindowSize, maximisable, F11 for full screen.
    void setUpWindow();
    static constexpr QSize minimumWindowSize{1280, 720};
    // The window covers the screen (true) or goes back to its size (false).
    void setFullScreenWindow(bool on);
    void toggleFullScreenWindow();

    // The state machines, made at the first lookup; screens get them
    // through their constructors.
    PlayListBloc* playListBloc();
    ContentBloc* contentBloc();
    EpisodsBloc* episodsBloc();
    LocalizationBloc* localizationBloc();
    ThemeBloc* themeBloc();

    // A short floating message (the toast).
    void showToast(const QString& text);
    // The home screen as the only screen (replaces the splash screen).
    void openHomeScreen();

    Navigator* navigator() const { return navigator_; }
    // The state machines every screen is built with (made at the first call).
    const AppBlocs& blocs();

private:
    Navigator* navigator_;
    QShortcut* fullScreenKey_ = nullptr;
    QRect windowedGeometry_; // where the window was before full screen
    PlayListBloc* playList_ = nullptr;
    ContentBloc* content_ = nullptr;
    EpisodsBloc* episods_ = nullptr;
    LocalizationBloc* localization_ = nullptr;
    ThemeBloc* theme_ = nullptr;
    AppBlocs blocs_;
};
