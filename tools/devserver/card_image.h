#pragma once
// Generated pictures for posters, logos and covers: a coloured card with the
// title written on it. Drawn pixel by pixel with a tiny built-in font, so it
// needs no font files and no GUI application object (it runs on server
// threads).

#include <QByteArray>
#include <string>

namespace CardImage {
// A PNG of width × height, its colour chosen from the title.
QByteArray png(const std::string& title, int width, int height);
} // namespace CardImage
