#pragma once
// Finding the UI context (the app root) from any widget inside it.

class QWidget;
class UiContext;

// The nearest ancestor of w (or w itself) that is a UiContext; null when w is
// not inside an app root.
UiContext* uiContextOf(const QWidget* w);
