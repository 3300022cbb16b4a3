#pragma once
// The 62-character sequence shared by the player and the portal: the position
// of a character is its value in the portal payload encoding. Changing the
// order breaks every portal conversation, so both sides include this file.

#include <QString>
#include <string_view>

namespace CharSequence {
inline constexpr std::string_view chars =
    "kQ7mZr2XbTfL9pAeW4sHcN0yUgJ6vD1iRoK8tBxE3nYqM5hCwSaPzGIuFdVjOl";

// Position of c in the sequence, or -1.
int indexOf(QChar c);
} // namespace CharSequence
