#pragma once
// The background image: the choice is stored in the core box under "theme".

#include "blocs/bloc.h"
#include "blocs/theme/theme_event.h"
#include "blocs/theme/theme_state.h"

class StorageRepository;

class ThemeBloc : public Bloc<ThemeState> {
    Q_OBJECT
public:
    // Uses the registry's StorageRepository.
    explicit ThemeBloc(QObject* parent = nullptr);
    explicit ThemeBloc(StorageRepository& storage, QObject* parent = nullptr);

    void selectTheme(const QString& theme);
    void add(const SelectTheme& event);

private:
    void onSelectTheme(const SelectTheme& event);

    StorageRepository& storage_;
};
