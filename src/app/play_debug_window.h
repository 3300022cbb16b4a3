#pragma once
// `ilo-player --play URL`: one address full-window on the engine and nothing
// else, for checking the engine by hand. Keys: Space pauses, Left/Right seek
// 30 s, Up/Down volume, A/S cycle the audio/subtitle tracks, Escape quits.

#include <QString>

// Runs the window until it is closed, covering the screen when fullScreen;
// the application object must exist. Returns the exit code for main().
int runPlayDebug(const QString& url, bool fullScreen = false);
