#include "ui/ui_scope.h"

#include "blocs/ui_context.h"

#include <QWidget>

UiContext* uiContextOf(const QWidget* w) {
    for (QWidget* p = const_cast<QWidget*>(w); p; p = p->parentWidget())
        if (auto* ctx = dynamic_cast<UiContext*>(p)) return ctx;
    return nullptr;
}
