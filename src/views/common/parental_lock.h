#pragma once
// The parental lock as the browsing screens use it: the adult test on a
// title, and the PIN dialog in front of an action.

#include <QCoroTask>
#include <QString>
#include <functional>

class DialogVeil;
class QWidget;
class UtilRepository;

// True when the title, in lower case, contains "adult", "xxx" or "porn".
bool isAdult(const QString& title);

// Opens the PIN dialog over context's window; onSuccess runs after the right
// PIN (the dialog has closed by then). Cancel, Escape or a click on the veil
// run nothing. The PIN in force is read now, so a changed PIN counts at once.
DialogVeil* showLockAlert(QWidget* context, UtilRepository& util, std::function<void()> onSuccess);

// The same dialog, awaited: true after the right PIN, false when dismissed.
QCoro::Task<bool> askLockCode(QWidget* context, UtilRepository& util);

// Runs action at once, or behind the PIN dialog when locked is true.
void runBehindLock(bool locked, QWidget* context, UtilRepository& util, std::function<void()> action);
