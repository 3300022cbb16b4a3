#pragma once
// Loads the pictures and fonts compiled into ilo-ui and makes Roboto the
// application's font. Call once after the QApplication exists.

#include <QString>

void initUiResources();

// ":/assets/images/" + name: where the program's pictures live.
QString assetImage(const QString& name);
