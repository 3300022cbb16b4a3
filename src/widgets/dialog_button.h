/*
 * Builds a transparent button with a white border from a title and an action; no parent is passed,
 * so the caller has to give it one.
 */
#pragma once
// The 130 × 40 buttons of the lock dialogs (Cancel, OK).

#include "widgets/normal_btn.h"

inline NormalBtn* dialogButton(const QString& title, std::function<void()> action) {
    return new NormalBtn({.title = title,
                          .width = 130,
                          .height = 40,
                          .radius = 6,
                          .color = Qt::transparent,
                          .borderColor = Qt::white,
                          .action = std::move(action)});
}
