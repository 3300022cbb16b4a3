#pragma once
// A UiContext over the state machines a screen was given, for the state
// machine operations that take one (an episode's watched mark reaches the
// catalogue through it). Toasts show over the widget's window.

#include "blocs/app_blocs.h"
#include "blocs/ui_context.h"
#include "ui/ui_util.h"

#include <QPointer>
#include <QWidget>

class AppBlocsContext : public UiContext {
public:
    AppBlocsContext(const AppBlocs& blocs, QWidget* widget) : blocs_(blocs), widget_(widget) {}

    PlayListBloc* playListBloc() override { return blocs_.playList; }
    ContentBloc* contentBloc() override { return blocs_.content; }
    EpisodsBloc* episodsBloc() override { return blocs_.episods; }
    LocalizationBloc* localizationBloc() override { return blocs_.localization; }
    ThemeBloc* themeBloc() override { return blocs_.theme; }
    void showToast(const QString& text) override {
        if (widget_) UiUtil::showToast(widget_, text);
    }
    void openHomeScreen() override {}
    bool isAlive() const override { return !widget_.isNull(); }

private:
    AppBlocs blocs_;
    QPointer<QWidget> widget_;
};
