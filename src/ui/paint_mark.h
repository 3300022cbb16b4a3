#pragma once
// A start-up mark (core/start_marks.h) for the first time a widget is on
// screen: after its first paint, once the window has been flushed.

#include <QWidget>
#include <functional>

class PaintMark {
public:
    // Marks `name` after the first paint of w for which shown() holds (any
    // paint when not given). Nothing is watched unless marks are on.
    static void watch(QWidget* w, const char* name, std::function<bool()> shown = {});
};
