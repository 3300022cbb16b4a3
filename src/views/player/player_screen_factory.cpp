#include "views/player/player_screen_factory.h"

// Replaced by the player screen; until then nothing opens.
QWidget* makePlayerScreen(const AppBlocs&, ContentsType, std::shared_ptr<SharedItem>) { return nullptr; }
