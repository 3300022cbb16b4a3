#pragma once
// Waiting for a dialog's answer inside a coroutine:
//     auto* veil = UiUtil::showAlertDialog(body, this, 300, title);
//     const int choice = co_await awaitDialog(veil);
//     if (!self) co_return;   // the screen may have closed meanwhile
// The result is what the dialog's body passed to DialogVeil::finish(), or
// DialogVeil::rejected when it was dismissed (Escape, a click on the veil).

#include "ui/ui_util.h"

#include <QPointer>
#include <qcoro/qcorosignal.h>
#include <QCoroTask>

inline QCoro::Task<int> awaitDialog(DialogVeil* veil) {
    QPointer<DialogVeil> guard = veil;
    if (!guard) co_return DialogVeil::rejected;
    const auto result = co_await qCoro(veil, &DialogVeil::finished);
    co_return result;
}
