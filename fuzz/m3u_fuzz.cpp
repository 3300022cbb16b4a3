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
    const M3uCatalogue c = M3uParser::parse(std::string_view(reinterpret_cast<const char*>(data), size), marks, {},
                                            [&](int, const QString&) { ++errors; });
    for (const auto& s : c.series) {
        // Every series record carries its seasons and episodes.
        if (!s->seasons || !s->episods || s->episods->isEmpty() || s->seasons->isEmpty()) std::abort();
        for (const auto& e : *s->episods)
            if (e->seriesId != s->id || e->m3uUrl.isEmpty()) std::abort();
    }
    for (const auto& m : c.movies)
        if (m->m3uUrl.isEmpty() || m->categoryId.isEmpty()) std::abort();
    return 0;
}
