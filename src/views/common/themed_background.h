#pragma once
// A screen's background page that follows the theme state: the picture
// changes as soon as the theme does.

#include "widgets/background_widget.h"

class ThemeBloc;

// theme may be null: the default picture stays.
BackgroundWidget* themedBackground(QWidget* content, ThemeBloc* theme);
