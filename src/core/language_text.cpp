#include "language_text.h"

#include "core/app_values.h"

QString getText(const QString& key, const QString& defaultText) {
    const auto it = LanguageStrings::data.constFind(key);
    return it == LanguageStrings::data.constEnd() ? defaultText : it.value();
}

void setWordTable(const boost::json::object& words) {
    QHash<QString, QString> table;
    table.reserve(qsizetype(words.size()));
    for (const auto& kv : words) {
        if (!kv.value().is_string()) continue;
        const boost::json::string& s = kv.value().get_string();
        table.insert(QString::fromUtf8(kv.key().data(), qsizetype(kv.key().size())),
                     QString::fromUtf8(s.data(), qsizetype(s.size())));
    }
    LanguageStrings::data = std::move(table);
}

void clearWordTable() { LanguageStrings::data.clear(); }
