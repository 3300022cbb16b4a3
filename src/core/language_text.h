#pragma once
// UI texts by language key: the word table of the current language, with the
// call site's default standing in for a missing key.

#include <QString>
#include <boost/json/object.hpp>

// The word table's entry for key, or defaultText when there is none.
QString getText(const QString& key, const QString& defaultText);

// Replaces the word table with a language's "words" object. Entries that are
// not texts are left out, so their keys show the call site's default.
void setWordTable(const boost::json::object& words);
void clearWordTable();
