// Any bytes as playlist text: the parser must end, and every record it makes
// must hold what the catalogue screens rely on.

#include "records/stream_address.h"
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
    // Whole lines: no line end, no NUL inside.
    auto whole = [](const QString& url) {
        return !url.contains(QLatin1Char('\r')) && !url.contains(QLatin1Char('\n')) && !url.contains(QChar(0));
    };
    // Films and episodes play from web addresses only.
    auto playable = [&](const QString& url) {
        const QString lower = url.left(8).toLower();
        return (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"))) &&
               whole(url);
    };
    // Channels may be network streams too (rtsp://, srt://, udp://…), never
    // local files or the engine's pseudo-protocols.
    auto channelAddress = [&](const QString& url) {
        const QByteArray bytes = url.toUtf8();
        return whole(url) && StreamAddress::kindOf(std::string_view(bytes.constData(), size_t(bytes.size()))) !=
                                 StreamAddress::Kind::none;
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
        if (!channelAddress(ch->m3uUrl) || ch->title.toString().contains(QChar(0))) std::abort();
    return 0;
}
