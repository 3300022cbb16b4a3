#pragma once
// A clear "coming soon" page for menu entries whose screens are not in this
// build yet. Over the home screen it has a back button (and Escape); in the
// home screen's content pane it is a plain panel.

#include "blocs/app_blocs.h"
#include "ui/screen_base.h"

class ComingSoonScreen : public ScreenBase {
    Q_OBJECT
public:
    ComingSoonScreen(const AppBlocs& blocs, const QString& title, const QString& icon, bool overHome,
                     QWidget* parent = nullptr);
    QString title() const { return title_; }

private:
    QString title_;
};
