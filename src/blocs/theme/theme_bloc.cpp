/*
 * Handles a theme choice synchronously: selectTheme wraps the name in an event and add passes it
 * straight to the handler, which publishes, saves and publishes again.
 */
#include "theme_bloc.h"

#include "core/service_registry.h"
#include "repositories/storage_repository.h"

ThemeBloc::ThemeBloc(QObject* parent) : ThemeBloc(locator<StorageRepository>(), parent) {}

ThemeBloc::ThemeBloc(StorageRepository& storage, QObject* parent)
    : Bloc<ThemeState>(ThemeState{}, parent), storage_(storage) {}

void ThemeBloc::selectTheme(const QString& theme) { add(SelectTheme{theme}); }

void ThemeBloc::add(const SelectTheme& event) { onSelectTheme(event); }

void ThemeBloc::onSelectTheme(const SelectTheme& event) {
    // Still carries the old theme; the new one appears only after the save call.
    emitState(ThemeState{ThemeProcessStatus::SELECT, state().theme});
    storage_.saveCoreData(QStringLiteral("theme"), event.theme);
    emitState(ThemeState{ThemeProcessStatus::SELECTED, event.theme});
}

