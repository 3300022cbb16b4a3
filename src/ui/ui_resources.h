#pragma once
// Loads the pictures and fonts compiled into ilo-ui and makes Roboto the
// application's font. Call once after the QApplication exists.

#include <QString>

void initUiResources();

// The program's start: initUiResources() with the fonts registered on a
// worker thread (the font database is thread-safe), so that the window and
// the splash are built meanwhile. waitForUiFonts() before anything lays
// out text; both are harmless to repeat.
void initUiResourcesFontsAhead();
void waitForUiFonts();

// ":/assets/images/" + name: where the program's pictures live.
QString assetImage(const QString& name);
