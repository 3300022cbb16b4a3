#pragma once
// The white back arrow of the screens opened over the home screen.

#include "ui/icon_button.h"

#include <functional>

class BackBtn : public IconButton {
    Q_OBJECT
public:
    explicit BackBtn(std::function<void()> action, QWidget* parent = nullptr);
};
