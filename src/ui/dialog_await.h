#pragma once
// Waiting for a dialog's answer inside a coroutine:
//     auto* veil = UiUtil::showAlertDialog(body, this, 300, title);
//     const int choice = co_await awaitDialog(veil);
//     if (!self) co_return;   // the screen may have closed meanwhile
// The result is what the dialog's body passed to DialogVeil::finish(), or
// DialogVeil::rejected when it was dismissed (Escape, a click on the veil) or
// when the screen given as the dialog's context was closed meanwhile (the
// dialog closes with it, after the screen is gone, so `self` is null by then).

#include "ui/dialog_veil.h"

#include <QCoroTask>
#include <QPointer>
#include <qcoro/qcorosignal.h>

inline QCoro::Task<int> awaitDialog(DialogVeil* veil) {
    if (!veil) co_return DialogVeil::rejected;
    // Already answered (finished before anyone awaited it): no signal will come.
    if (veil->isClosed()) co_return veil->result();
    const int result = co_await qCoro(veil, &DialogVeil::finished);
    co_return result;
}
