#pragma once

#include <QString>

struct SelectTheme {
    QString theme; // file name of the background image; "" = the default one
};
