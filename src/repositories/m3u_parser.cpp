#include "m3u_parser.h"

#include "core/json_utf8.h"

#include <QHash>
#include <cstring>

namespace {

constexpr std::string_view kEntryMark = "#EXTINF:-";

bool contains(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }

// Group 1 of `attr="([^"]*)"`: the first occurrence of attr=" up to the next
// quote. Without a closing quote there is no match at all (a later attr="
// would itself supply the quote that closes the first).
std::string_view attribute(std::string_view line, std::string_view attrEq) {
    const size_t at = line.find(attrEq);
    if (at == std::string_view::npos) return {};
    const size_t start = at + attrEq.size();
    const size_t end = line.find('"', start);
    if (end == std::string_view::npos) return {};
    return line.substr(start, end - start);
}

// The first "S" followed by two digits, or npos.
size_t seasonMark(std::string_view name) {
    for (size_t i = 0; i + 2 < name.size(); ++i)
        if (name[i] == 'S' && unsigned(name[i + 1] - '0') < 10 && unsigned(name[i + 2] - '0') < 10) return i;
    return std::string_view::npos;
}

// Drops one trailing carriage return: playlists saved on Windows end their
// lines with CRLF, and an address ending in "\r" does not play.
std::string_view chompCr(std::string_view s) {
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    return s;
}

// The first ","-separated part of the group, double quotes removed.
QString firstGroupName(const QString& group) {
    QString first = group.left(group.indexOf(QLatin1Char(',')) < 0 ? group.size() : group.indexOf(QLatin1Char(',')));
    first.remove(QLatin1Char('"'));
    return first;
}

// A category list with a set beside it, so finding a category is not a scan.
struct CategoryIndex {
    CategoryList& list;
    QSet<QString> ids;
    void add(const QString& id) {
        if (ids.contains(id)) return;
        ids.insert(id);
        list.append(std::make_shared<CategoryModel>(id, id.isEmpty() ? QStringLiteral("Unknown") : id));
    }
};

struct EntryError {
    QString what;
};

} // namespace

namespace M3uParser {

M3uCatalogue parse(std::string_view text, const ViewingMarks& marks, const M3uWords& words, const ErrorSink& onError) {
    M3uCatalogue out;
    if (!contains(text, "tvg-")) return out;

    CategoryIndex movieCats{out.movieCategories, {}};
    CategoryIndex seriesCats{out.seriesCategories, {}};
    CategoryIndex channelCats{out.channelCategories, {}};

    SeasonList currentSeasons;
    EpisodList currentEpisods;
    const QString uncategorized = QStringLiteral("Uncategorized");

    auto closeSeries = [&] {
        if (out.series.isEmpty()) return;
        auto& last = out.series.last();
        last->seasons = std::move(currentSeasons);
        last->episods = std::move(currentEpisods);
        currentSeasons = {};
        currentEpisods = {};
    };

    // Entries start after every "#EXTINF:-<digit>"; the text before the first
    // one is the header and is dropped.
    size_t pos = 0;
    auto nextMark = [&](size_t from) -> size_t {
        while (true) {
            const size_t at = text.find(kEntryMark, from);
            if (at == std::string_view::npos) return at;
            const size_t digit = at + kEntryMark.size();
            if (digit < text.size() && unsigned(text[digit] - '0') < 10) return at;
            from = at + 1;
        }
    };
    size_t mark = nextMark(pos);
    int number = -1;
    while (mark != std::string_view::npos) {
        const size_t begin = mark + kEntryMark.size() + 1;
        mark = nextMark(begin);
        const std::string_view piece =
            text.substr(begin, (mark == std::string_view::npos ? text.size() : mark) - begin);
        ++number;
        const int i = number;
        try {
            const size_t nl = piece.find('\n');
            if (nl == std::string_view::npos) throw EntryError{QStringLiteral("the entry has no address line")};
            const std::string_view info = chompCr(piece.substr(0, nl));
            const size_t nl2 = piece.find('\n', nl + 1);
            const std::string_view address =
                chompCr(piece.substr(nl + 1, nl2 == std::string_view::npos ? std::string_view::npos : nl2 - nl - 1));
            // Only web addresses play; plain http and https alike.
            if (address.empty() || !(contains(address, "http:") || contains(address, "https:"))) continue;

            const std::string_view nameBytes = attribute(info, "tvg-name=\"");
            const std::string_view groupBytes = attribute(info, "group-title=\"");
            const bool isMovie = contains(address, "/movie/") || contains(address, "vod") || contains(address, "=movie");
            const bool isSeries = !isMovie && contains(address, "/series/");
            const QString id = QString::number(i);

            if (isSeries) {
                const size_t at = seasonMark(nameBytes);
                if (at == std::string_view::npos) throw EntryError{QStringLiteral("no season mark in the name")};
                // "S07" → season 7; only leading zeros go ("S10" stays 10, "S00" is 0).
                std::string_view digits = nameBytes.substr(at + 1, 2);
                if (digits[0] == '0') digits.remove_prefix(1);
                const QString seasonNumber = utf8ToQString(digits);
                const QString seriesName = utf8ToQString(nameBytes.substr(0, at));
                QString seriesId = seriesName;
                seriesId.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
                QString group = utf8ToQString(groupBytes);
                const QString categoryId = firstGroupName(group.isEmpty() ? uncategorized : group);
                const QString episodKey = seriesId + QLatin1Char('-') + id;

                auto series = std::make_shared<ContentModel>(
                    seriesId, categoryId, seriesName.isEmpty() ? QStringLiteral("Unknown") : seriesName, QString(),
                    QStringLiteral("0.0"), QString(), QStringLiteral("0"), QString(), QString(),
                    marks.favoriteSeries.contains(seriesId), marks.watchedSeries.contains(seriesId), 0.0);
                series->contentKind = ContentsType::series;
                auto season = std::make_shared<SeasonModel>(QStringLiteral("Season ") + seasonNumber, QString(),
                                                            seasonNumber, QString());
                auto episod = std::make_shared<EpisodModel>(
                    id, seriesId, utf8ToQString(nameBytes), utf8ToQString(attribute(info, "tvg-logo=\"")), seasonNumber,
                    QStringLiteral("mp4"), QString(), utf8ToQString(address), marks.favoriteEpisods.contains(episodKey),
                    marks.watchedEpisods.contains(episodKey), 0.0);

                seriesCats.add(categoryId);
                if (out.series.isEmpty()) {
                    out.series.append(std::move(series));
                } else if (out.series.last()->id != seriesId) {
                    closeSeries();
                    out.series.append(std::move(series));
                }
                // Seasons merge only with the season directly before them.
                if (currentSeasons.isEmpty() || currentSeasons.last()->seasonNumber != seasonNumber)
                    currentSeasons.append(std::move(season));
                currentEpisods.append(std::move(episod));
            } else if (isMovie) {
                QString categoryId = utf8ToQString(groupBytes);
                if (categoryId.isEmpty()) categoryId = uncategorized;
                const QString name = utf8ToQString(nameBytes);
                movieCats.add(categoryId);
                auto movie = std::make_shared<ContentModel>(
                    id, categoryId, name.isEmpty() ? QStringLiteral("Unknown") : name,
                    utf8ToQString(attribute(info, "tvg-logo=\"")), QStringLiteral("0.0"), QString(), QStringLiteral("0"),
                    utf8ToQString(address), QString(), marks.favoriteMovies.contains(id), marks.watchedMovies.contains(id),
                    0.0);
                out.movies.append(std::move(movie));
            } else {
                QString group = utf8ToQString(groupBytes);
                const QString categoryId = firstGroupName(group.isEmpty() ? uncategorized : group);
                const QString name = utf8ToQString(nameBytes);
                channelCats.add(categoryId);
                out.channels.append(std::make_shared<ChannelModel>(
                    id, name.isEmpty() ? QStringLiteral("Unknown") : name, utf8ToQString(attribute(info, "tvg-logo=\"")),
                    QString(), QStringLiteral("ts"), categoryId, utf8ToQString(address),
                    marks.favoriteChannels.contains(id), marks.watchedChannels.contains(id)));
            }
        } catch (const EntryError& e) {
            if (onError) onError(i, e.what);
        }
    }
    closeSeries();

    auto addVirtual = [](CategoryList& list, const QString& firstId, const QString& firstTitle,
                         const QString& favorites) {
        if (list.isEmpty()) return;
        list.insert(0, std::make_shared<CategoryModel>(firstId, firstTitle));
        list.insert(1, std::make_shared<CategoryModel>(QStringLiteral("favorites"), favorites));
    };
    addVirtual(out.movieCategories, QStringLiteral("continue-watching"),
               words.continueWatching + QLatin1Char(' ') + words.movies, words.favorites);
    addVirtual(out.seriesCategories, QStringLiteral("recent"), words.recentlyViewed + QLatin1Char(' ') + words.series,
               words.favorites);
    addVirtual(out.channelCategories, QStringLiteral("recent"),
               words.recentlyViewed + QLatin1Char(' ') + words.channels, words.favorites);
    return out;
}

} // namespace M3uParser
