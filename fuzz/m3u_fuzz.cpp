// Any bytes as playlist text: the parser must end, and every record it makes
// must hold what the catalogue screens rely on.

#include "repositories/m3u_parser.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ViewingMarks marks;
    marks.favoriteMovies = {QStringLiteral("0")};
    marks.watchedEpisods = {QStringLiteral("A-1")};
    int errors = 0;
    const M3uCatalogue c =
        M3uParser::parse(std::string_view(reinterpret_cast<const char*>(data), size), marks, {},
                         [&](int, const QString&) { ++errors; });
    // Only web addresses, whole lines: no line end, no NUL inside.
    auto playable = [](const QString& url) {
        const QString lower = url.left(8).toLower();
        return (lower.startsWith(QLatin1String("http://")) ||
                lower.startsWith(QLatin1String("https://"))) &&
               !url.contains(QLatin1Char('\r')) && !url.contains(QLatin1Char('\n')) &&
               !url.contains(QChar(0));
    };
    for (const auto& s : c.series) {
        // Every series record carries its seasons and episodes, and its id
        // can stand in a ","-joined viewing list.
        if (!s->m3uSeasons || s->m3uSeasons->episods.isEmpty() || s->m3uSeasons->seasons.isEmpty()) std::abort();
        if (s->id.isEmpty() || s->id.toString().contains(QLatin1Char(','))) std::abort();
        for (const auto& e : s->m3uSeasons->episods)
            if (e->seriesId != s->id || !playable(e->m3uUrl) || e->title.toString().contains(QChar(0))) std::abort();
    }
    for (const auto& m : c.movies)
        if (!playable(m->m3uUrl) || m->categoryId.isEmpty() || m->title.toString().contains(QChar(0))) std::abort();
    for (const auto& ch : c.channels)
        if (!playable(ch->m3uUrl) || ch->title.toString().contains(QChar(0))) std::abort();
    return 0;
}
