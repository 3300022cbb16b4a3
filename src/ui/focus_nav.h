#pragma once
// The one highlight of the program and how the arrows move it.
//
// The keyboard focus is the highlight. A widget that takes the focus (any
// policy but Qt::NoFocus) paints itself highlighted while it is the
// holder, whether the keys or the pointer put it there: a real pointer move
// over it takes the focus, so there is never a hover look beside a focus
// look. The holder survives the window losing activation (the highlight
// stays where it was) and goes with clearFocus() or the widget.
//
// The arrows a focused widget has no use for (a list at its end, a button)
// go up to its screen, which moves the focus geometrically: to the nearest
// visible, enabled, focusable widget in that direction (left and right
// between the columns of a screen, up and down within one).

#include <QEvent>
#include <QRect>

class QMouseEvent;
class QWidget;

namespace FocusNav {

// The widget drawn highlighted; null when none.
QWidget* holder();
bool isHolder(const QWidget* w);
// Sent (a plain QEvent of this type) to a widget when it becomes or stops
// being the holder; it asks isHolder() and repaints.
QEvent::Type highlightEvent();
// Starts following the focus (idempotent; the clickable base, the list
// views and the screen base call it).
void watch();
// Gives w the focus and the highlight. In a window that is not active
// (another program's in front, or no window manager to activate it) Qt
// only notes the focus for later: w is made the holder all the same, so
// the highlight shows where the keys will act once the window is active.
void give(QWidget* w, Qt::FocusReason reason);

// Whether w can be given the highlight by keys now: shown with some part on
// screen, enabled, taking the focus (any policy but Qt::NoFocus; Qt drops
// Tab from buttons on some styles), and a list view with rows.
bool canFocus(const QWidget* w);
// The same, but something may lie over w for a moment (a screen on its way
// out, a full-screen picture not yet gone): it can hold the focus it had.
bool canHold(const QWidget* w);
// The part of w that shows the highlight, in root's coordinates: a list's
// current row, else the visible part of w.
QRect focusRect(const QWidget* w, const QWidget* root);
// The focusable widget inside root nearest to from in the direction of the
// arrow key (Qt::Key_Left … Qt::Key_Down); null when nothing lies that way.
QWidget* nearest(const QWidget* root, const QWidget* from, int arrowKey);
// Moves the focus from the focus widget inside root to nearest(); a list
// entered this way keeps its current row when on screen, else takes the
// row nearest to where the focus came from. False when nothing lies that way.
bool move(QWidget* root, int arrowKey);

// Whether a mouse move is the pointer really moving, not a move Qt makes up
// when what lies under a still pointer changed (a screen shown, a list
// scrolled by the keys).
bool pointerMoved(const QMouseEvent* e);

} // namespace FocusNav
