#pragma once
// The UI language: switching it stores the code and replaces the word table
// from the language list kept in the core box.

#include "blocs/bloc.h"
#include "blocs/localization/localization_event.h"
#include "blocs/localization/localization_state.h"

class StorageRepository;

class LocalizationBloc : public Bloc<LocalizationState> {
    Q_OBJECT
public:
    // Uses the registry's StorageRepository.
    explicit LocalizationBloc(QObject* parent = nullptr);
    explicit LocalizationBloc(StorageRepository& storage, QObject* parent = nullptr);

    void selectLanguage(const QString& code);
    void add(const SelectLanguage& event);

private:
    void onSelectLanguage(const SelectLanguage& event);

    StorageRepository& storage_;
};
