/*
 * Wraps a page in a background that takes the bloc's current theme at once and again at each state
 * change, until the background is destroyed.
 */
#include "views/common/themed_background.h"

#include "blocs/theme/theme_bloc.h"
#include "widgets/background_widget.h"

BackgroundWidget* themedBackground(QWidget* content, ThemeBloc* theme) {
    auto* background = new BackgroundWidget(content);
    if (!theme) return background;
    background->setTheme(theme->state().theme);
    QObject::connect(theme, &BlocBase::stateChanged, background,
                     [background, theme] { background->setTheme(theme->state().theme); });
    return background;
}
