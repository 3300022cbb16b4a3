/*
 * Finds the nearest AppScope from a widget upwards, itself included; without one, callers get
 * nullptr or a default AppBlocs.
 */
#include "ui/ui_scope.h"

#include <QWidget>

AppScope* uiContextOf(const QWidget* w) {
    for (QWidget* p = const_cast<QWidget*>(w); p; p = p->parentWidget())
        if (auto* scope = dynamic_cast<AppScope*>(p)) return scope;
    return nullptr;
}

AppBlocs appBlocsOf(const QWidget* w) {
    AppScope* scope = uiContextOf(w);
    return scope ? scope->appBlocs() : AppBlocs{};
}
