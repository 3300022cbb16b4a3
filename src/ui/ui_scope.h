#pragma once
// Finding the app root's services from a widget inside it: the UI context
// the repositories talk to, and the state machines. Screens get both through
// their constructors; these lookups serve the few widgets that have no
// constructor path yet.

#include "blocs/app_blocs.h"
#include "repositories/ui_context.h"

class QWidget;

// What the app root offers widgets: the UI context and its state machines.
class AppScope : public UiContext {
public:
    virtual AppBlocs appBlocs() = 0;
};

// The nearest ancestor of w (or w itself) that is an app scope; null when w
// is not inside an app root.
AppScope* uiContextOf(const QWidget* w);
// Its state machines; all null outside an app root.
AppBlocs appBlocsOf(const QWidget* w);
