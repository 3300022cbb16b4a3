/*
 * Switches the UI language in one synchronous pass. SELECT is published with the old code, then
 * the code is saved and copied to the global languageCode, the word table is replaced, and
 * SELECTED follows with the new code. That order matters: whoever redraws on SELECTED must already
 * find the new words.
 */
#include "localization_bloc.h"

#include "core/app_values.h"
#include "core/language_text.h"
#include "core/service_registry.h"
#include "repositories/storage_repository.h"

#include <boost/json/parse.hpp>

LocalizationBloc::LocalizationBloc(QObject* parent) : LocalizationBloc(locator<StorageRepository>(), parent) {}

LocalizationBloc::LocalizationBloc(StorageRepository& storage, QObject* parent)
    : Bloc<LocalizationState>(LocalizationState{}, parent), storage_(storage) {}

void LocalizationBloc::selectLanguage(const QString& code) { add(SelectLanguage{code}); }

void LocalizationBloc::add(const SelectLanguage& event) { onSelectLanguage(event); }

void LocalizationBloc::onSelectLanguage(const SelectLanguage& event) {
    // Choosing the current language again does nothing, so it does not reload the word table
    // either.
    if (event.code == languageCode) return;
    emitState(LocalizationState{LocalizationProcessStatus::SELECT, state().selectedCode});

    // A stored list that does not parse counts as no languages: the texts
    // then fall back to their defaults.
    const QByteArray stored = storage_.getCoreData(QStringLiteral("languages")).toUtf8();
    // With an error code parse reports bad JSON through ec instead of throwing, so the switch
    // still completes.
    boost::system::error_code ec;
    const boost::json::value list =
        boost::json::parse(boost::json::string_view(stored.constData(), size_t(stored.size())), ec);

    storage_.saveCoreData(QStringLiteral("language-code"), event.code);
    languageCode = event.code;

    const QByteArray wanted = event.code.toUtf8();
    // Points into list, which therefore has to stay alive until the table is set.
    const boost::json::object* words = nullptr;
    if (!ec && list.is_array()) {
        for (const auto& item : list.get_array()) {
            const auto* lang = item.if_object();
            if (!lang) continue;
            const auto* code = lang->if_contains("code");
            if (!code || !code->is_string()) continue;
            // Letter case counts here: the settings offer the stored codes as they are.
            if (code->get_string() != boost::json::string_view(wanted.constData(), size_t(wanted.size()))) continue;
            // The first entry with the code decides, even if its "words" is missing or no object;
            // the table is then cleared.
            const auto* w = lang->if_contains("words");
            words = w ? w->if_object() : nullptr;
            break;
        }
    }
    if (words) setWordTable(*words);
    else clearWordTable();

    emitState(LocalizationState{LocalizationProcessStatus::SELECTED, event.code});
}
