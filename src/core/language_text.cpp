/*
 * Lookups read the shared LanguageStrings::data; setWordTable fills a new table first and moves it
 * in whole, so no word of the previous table lingers.
 */
#include "language_text.h"

#include "core/app_values.h"
#include "core/json_utf8.h"

QString getText(const QString& key, const QString& defaultText) {
    // An entry whose text is empty counts as found and is returned.
    const auto it = LanguageStrings::data.constFind(key);
    return it == LanguageStrings::data.constEnd() ? defaultText : it.value();
}

void setWordTable(const boost::json::object& words) {
    QHash<QString, QString> table;
    table.reserve(qsizetype(words.size()));
    for (const auto& kv : words) {
        if (!kv.value().is_string()) continue;
        table.insert(utf8ToQString(kv.key()), utf8ToQString(kv.value().get_string()));
    }
    LanguageStrings::data = std::move(table);
}

void clearWordTable() { LanguageStrings::data.clear(); }
