#pragma once
// The root of the UI: one instance of each state machine for every screen,
// the screen stack (splash first), toasts and the move to the home screen.

#include "blocs/app_blocs.h"
#include "blocs/ui_context.h"

#include <QWidget>

class Navigator;

class AppRoot : public QWidget, public UiContext {
    Q_OBJECT
public:
    explicit AppRoot(QWidget* parent = nullptr);
    ~AppRoot() override;

    // Shows the splash screen as the first screen.
    void start();
    // Title "Ilo Player v<version>", 1280 × 720, not resizable, centred.
    void setUpWindow();

    PlayListBloc* playListBloc() override;
    ContentBloc* contentBloc() override;
    EpisodsBloc* episodsBloc() override;
    LocalizationBloc* localizationBloc() override;
    ThemeBloc* themeBloc() override;

    void showToast(const QString& text) override;
    void openHomeScreen() override;
    bool isAlive() const override { return alive_; }

    Navigator* navigator() const { return navigator_; }
    // The state machines every screen is built with (made at the first call).
    const AppBlocs& blocs();

private:
    Navigator* navigator_;
    PlayListBloc* playList_ = nullptr;
    ContentBloc* content_ = nullptr;
    EpisodsBloc* episods_ = nullptr;
    LocalizationBloc* localization_ = nullptr;
    ThemeBloc* theme_ = nullptr;
    AppBlocs blocs_;
    bool alive_ = true;
};
