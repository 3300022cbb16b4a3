#pragma once
// The ids of the categories the app adds in front of a catalogue's own: they
// list records by their flags rather than by their categoryId. A provider's
// category with one of these ids is shadowed by the built-in one.

#include <QLatin1String>
#include <QString>

namespace CategoryIds {
inline constexpr QLatin1String all("all");                             // every record
inline constexpr QLatin1String continueWatching("continue-watching"); // movies with a resume position
inline constexpr QLatin1String recent("recent");                       // watched records
inline constexpr QLatin1String favorites("favorites");                 // liked records

inline bool isBuiltIn(const QString& id) {
    return id == all || id == continueWatching || id == recent || id == favorites;
}
} // namespace CategoryIds
