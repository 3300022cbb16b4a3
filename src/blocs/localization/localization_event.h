/*
 * Carries the language code that LocalizationBloc is asked to switch to.
 */
#pragma once

#include <QString>

struct SelectLanguage {
    QString code;
};
