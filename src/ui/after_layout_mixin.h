#pragma once
// Runs a first step once, after the widget has been shown and laid out for
// the first time (not in its constructor, where its size and its place in
// the window are not known yet). Every screen has it through ScreenBase;
// widgets inside a screen (a list in a dialog, a panel) take the mixin or
// install a step directly.

#include <functional>

class QWidget;

class AfterLayoutMixin {
public:
    explicit AfterLayoutMixin(QWidget* self);
    virtual ~AfterLayoutMixin() = default;

    // Calls fn once after w's first show and layout; never before, never twice.
    static void install(QWidget* w, std::function<void()> fn);

protected:
    virtual void afterFirstLayout() = 0;
};
