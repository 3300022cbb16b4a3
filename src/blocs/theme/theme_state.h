#pragma once
// The background image of the screens.

#include <QString>

enum class ThemeProcessStatus { INIT, SELECT, SELECTED };

struct ThemeState {
    ThemeProcessStatus status = ThemeProcessStatus::INIT;
    QString theme = QStringLiteral("bg_black.jpg"); // file name under assets/images/

    bool operator==(const ThemeState&) const = default;
};
