#pragma once
// The UI languages the portal hands to every device: code, name and a
// complete word table for each language key the player uses.

#include <QStringList>
#include <boost/json/array.hpp>

namespace Languages {
// [{"code": "en", "name": "English", "words": {key: text, ...}}, ...]
const boost::json::array& all();
// Every language key the tables cover (the same set in every language).
QStringList keys();
} // namespace Languages
