/*
 * Reports a language switch in two steps: SELECT still holds the previous state's code, SELECTED
 * the new one.
 */
#pragma once
// The selected UI language.

#include <QString>

enum class LocalizationProcessStatus { INIT, SELECT, SELECTED };

struct LocalizationState {
    LocalizationProcessStatus status = LocalizationProcessStatus::INIT;
    QString selectedCode;

    bool operator==(const LocalizationState&) const = default;
};
