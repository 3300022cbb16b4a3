#pragma once
// What every screen shares: toasts, the dark and light dialogs, the switch to
// the large layout, drag-to-scroll for lists, and the clock format. Each takes
// a widget of the calling screen as its context (the window is found from it).
// The dialog, toast and clock pieces live in their own headers, included here.

#include "ui/alert_dialogs.h"
#include "ui/dialog_veil.h"
#include "ui/time_format.h"
#include "ui/toast.h"

#include <QWidget>

class QAbstractScrollArea;

namespace UiUtil {

// True when the window is taller than 720 logical pixels (the large layout).
bool isFullScreen(const QWidget* context);
bool isFullScreenHeight(int windowHeight);

// Lets the list be scrolled by dragging it with the mouse (a drag never
// counts as a click); wheel and scroll bars work as before.
void setScrollBehavior(QAbstractScrollArea* area);

// Lets what is behind a list view or scroll area show through it; what the
// area holds keeps its own look.
void setTransparentBackground(QAbstractScrollArea* area);

} // namespace UiUtil
