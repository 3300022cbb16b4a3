#pragma once
// `ilo-player --play-item movie|episode[:N]`: once the selected playlist's
// catalogue is loaded and the home screen is up, opens the player screen on
// its N-th movie (or the first episode of its N-th series; N from 0, 0 when
// absent), so the player can be looked at and tested on its own.

#include <QString>

class AppRoot;

// False when `what` is not of that form (nothing is scheduled then).
bool launchPlayItem(AppRoot* root, const QString& what);
