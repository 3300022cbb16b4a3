#pragma once
// Closing the dialog that holds a widget with a result (DialogVeil::closeFor
// closes it without one).

#include "ui/ui_util.h"

inline bool finishDialogFor(QWidget* w, int result) {
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* veil = qobject_cast<DialogVeil*>(p)) {
            veil->finish(result);
            return true;
        }
    }
    return false;
}
