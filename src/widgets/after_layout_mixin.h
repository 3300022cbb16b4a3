#pragma once
// Runs a screen's first step once, after the screen has been laid out and
// shown for the first time (not in its constructor, where its size and its
// place in the window are not known yet).

#include <QObject>
#include <functional>

class QWidget;
class UiContext;

class AfterLayoutMixin {
public:
    explicit AfterLayoutMixin(QWidget* self);
    virtual ~AfterLayoutMixin() = default;

    // Calls fn(context) once after w's first layout. The context is the app
    // root holding w (null when there is none).
    static void install(QWidget* w, std::function<void(UiContext*)> fn);

protected:
    virtual void afterFirstLayout(UiContext* context) = 0;
};
