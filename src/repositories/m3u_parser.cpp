#include "m3u_parser.h"

#include "core/json_utf8.h"
#include "records/record_blocks.h"
#include "records/utf8_keys.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

constexpr std::string_view kEntryMark = "#EXTINF:-";

bool contains(std::string_view hay, std::string_view needle) {
    return hay.find(needle) != std::string_view::npos;
}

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
        if (name[i] == 'S' && unsigned(name[i + 1] - '0') < 10 && unsigned(name[i + 2] - '0') < 10)
            return i;
    return std::string_view::npos;
}

// Where the line starting at `from` ends: the first CR or LF, or the end.
// Playlists come with LF, CRLF and (from old Mac tools) CR alone.
size_t lineEnd(std::string_view s, size_t from) {
    const char* begin = s.data() + from;
    const size_t len = s.size() - from;
    const void* lf = std::memchr(begin, '\n', len);
    const size_t lfLen = lf ? size_t(static_cast<const char*>(lf) - begin) : len;
    const void* cr = std::memchr(begin, '\r', lfLen);
    return from + (cr ? size_t(static_cast<const char*>(cr) - begin) : lfLen);
}

// The start of the next line after a line end at `end` ("\r\n" is one end).
size_t nextLine(std::string_view s, size_t end) {
    if (end >= s.size()) return s.size();
    if (s[end] == '\r' && end + 1 < s.size() && s[end + 1] == '\n') return end + 2;
    return end + 1;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        // Only letters fold: or-ing 0x20 into any byte would read 0x1a as ':'.
        const char c = s[i] >= 'A' && s[i] <= 'Z' ? char(s[i] | 0x20) : s[i];
        if (c != prefix[i]) return false; // prefix is lower case
    }
    return true;
}

// Only web addresses play: a playlist must not make the player open local
// files or anything else the engine understands.
bool isWebAddress(std::string_view address) {
    return startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://");
}

bool hasNul(std::string_view s) {
    // An empty view may have no data pointer, which memchr must not get.
    return !s.empty() && std::memchr(s.data(), '\0', s.size()) != nullptr;
}

// Text of a field; NUL bytes (a damaged file) are dropped.
QString textOf(std::string_view bytes) {
    QString t = utf8ToQString(bytes);
    if (hasNul(bytes)) t.remove(QChar(0));
    return t;
}

// The same as a record's text, carved from the records' blocks.
RecordText recordTextOf(RecordBlocks& blocks, std::string_view bytes) {
    if (!hasNul(bytes)) return RecordText::inBlock(blocks, bytes);
    std::string kept;
    kept.reserve(bytes.size());
    for (const char c : bytes)
        if (c) kept.push_back(c);
    return RecordText::inBlock(blocks, kept);
}

// The first ","-separated part of the group, double quotes removed.
QString firstGroupName(const QString& group) {
    const qsizetype comma = group.indexOf(QLatin1Char(','));
    QString first = comma < 0 ? group : group.left(comma);
    first.remove(QLatin1Char('"'));
    return first;
}

// A series id is the series name without blanks and "-". The viewing lists
// join ids with ",", so a "," in a name becomes a blank: no ordinary id has
// one, so the result cannot meet another series' id. A name that is empty
// (the season mark comes first) gets an id that is never empty either.
QString seriesIdOf(const QString& seriesName) {
    QString id = seriesName;
    id.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
    id.replace(QLatin1Char(','), QLatin1Char(' '));
    if (id.isEmpty()) id = QStringLiteral("Unknown series");
    return id;
}

// A category list with the ids it holds, so finding a category is not a scan.
struct CategoryIndex {
    CategoryList& list;
    QSet<QString> ids;
    // The category id for a group's bytes, shared by every entry of the group.
    std::unordered_map<std::string_view, RecordText> byGroup;

    template <typename Derive> const RecordText& idFor(std::string_view groupBytes, Derive derive) {
        auto it = byGroup.find(groupBytes);
        if (it != byGroup.end()) return it->second;
        const QString id = derive(groupBytes);
        if (!ids.contains(id)) {
            ids.insert(id);
            list.append(
                std::make_shared<CategoryModel>(id, id.isEmpty() ? QStringLiteral("Unknown") : id));
        }
        return byGroup.emplace(groupBytes, RecordText(id)).first->second;
    }
};

// "S07" gives season 7: only a leading zero goes ("S10" stays 10, "S00" is 0).
// The hundred possible texts are made once and shared by every episode.
struct SeasonTexts {
    std::array<RecordText, 100> number;
    std::array<QString, 100> title;
    void get(std::string_view digits, RecordText& n, QString& t) {
        const int k = (digits[0] - '0') * 10 + (digits[1] - '0');
        if (title[size_t(k)].isNull()) {
            const QString text = k < 10 ? QString::number(k) : utf8ToQString(digits);
            number[size_t(k)] = text;
            title[size_t(k)] = QStringLiteral("Season ") + text;
        }
        n = number[size_t(k)];
        t = title[size_t(k)];
    }
};

// The marks as UTF-8 keys, built once per playlist.
struct MarkKeys {
    Utf8Keys favoriteMovies, watchedMovies, favoriteSeries, watchedSeries, favoriteEpisods, watchedEpisods,
        favoriteChannels, watchedChannels;
    explicit MarkKeys(const ViewingMarks& m)
        : favoriteMovies(m.favoriteMovies), watchedMovies(m.watchedMovies), favoriteSeries(m.favoriteSeries),
          watchedSeries(m.watchedSeries), favoriteEpisods(m.favoriteEpisods), watchedEpisods(m.watchedEpisods),
          favoriteChannels(m.favoriteChannels), watchedChannels(m.watchedChannels) {}
};

bool holds(const Utf8Keys& set, const RecordText& id) { return !set.isEmpty() && set.contains(id.utf8()); }

struct EntryError {
    QString what;
};

} // namespace

namespace M3uParser {

M3uCatalogue parse(std::string_view text, const ViewingMarks& marks, const M3uWords& words,
                   const ErrorSink& onError) {
    M3uCatalogue out;
    if (!contains(text, "tvg-")) return out;

    // The records and their longer texts, carved from blocks.
    RecordBlocks blocks;
    const MarkKeys keys(marks);
    const QString uncategorized = QStringLiteral("Uncategorized");
    const RecordText unknown = RecordText::fromUtf8("Unknown"), zeroRating = RecordText::fromUtf8("0.0"),
                     zero = RecordText::fromUtf8("0"), mp4 = RecordText::fromUtf8("mp4"),
                     ts = RecordText::fromUtf8("ts");
    // Movies keep the whole group; channels and series its first name.
    // A group of nothing but NUL bytes is as empty as no group.
    auto groupText = [&](std::string_view g) {
        const QString t = textOf(g);
        return t.isEmpty() ? uncategorized : t;
    };
    auto wholeGroup = groupText;
    auto firstGroup = [&](std::string_view g) { return firstGroupName(groupText(g)); };
    CategoryIndex movieCats{out.movieCategories, {}, {}};
    CategoryIndex seriesCats{out.seriesCategories, {}, {}};
    CategoryIndex channelCats{out.channelCategories, {}, {}};
    SeasonTexts seasonTexts;

    SeasonList currentSeasons;
    EpisodList currentEpisods;
    // The series of the previous episode: its episodes share the id text.
    std::string_view lastNameBytes;
    RecordText lastSeriesName, lastSeriesId;
    bool haveLast = false;

    auto closeSeries = [&] {
        if (out.series.isEmpty()) return;
        out.series.last()->m3uSeasons =
            std::make_shared<const M3uSeasons>(M3uSeasons{std::move(currentSeasons), std::move(currentEpisods)});
        currentSeasons = {};
        currentEpisods = {};
    };

    // Entries start after every "#EXTINF:-<digit>"; the text before the first
    // one is the header and is dropped.
    auto nextMark = [&](size_t from) -> size_t {
        while (true) {
            const size_t at = text.find(kEntryMark, from);
            if (at == std::string_view::npos) return at;
            const size_t digit = at + kEntryMark.size();
            if (digit < text.size() && unsigned(text[digit] - '0') < 10) return at;
            from = at + 1;
        }
    };
    size_t mark = nextMark(0);
    int number = -1;
    while (mark != std::string_view::npos) {
        const size_t begin = mark + kEntryMark.size() + 1;
        mark = nextMark(begin);
        const std::string_view piece =
            text.substr(begin, (mark == std::string_view::npos ? text.size() : mark) - begin);
        const int i = ++number;
        try {
            const size_t infoEnd = lineEnd(piece, 0);
            if (infoEnd == piece.size())
                throw EntryError{QStringLiteral("the entry has no address line")};
            const std::string_view info = piece.substr(0, infoEnd);
            const size_t addressStart = nextLine(piece, infoEnd);
            const std::string_view address =
                piece.substr(addressStart, lineEnd(piece, addressStart) - addressStart);
            if (!isWebAddress(address) || hasNul(address)) continue;

            const std::string_view nameBytes = attribute(info, "tvg-name=\"");
            const std::string_view groupBytes = attribute(info, "group-title=\"");
            const bool isMovie = contains(address, "/movie/") || contains(address, "vod") ||
                                 contains(address, "=movie");
            const bool isSeries = !isMovie && contains(address, "/series/");
            char digits[16];
            const RecordText id = RecordText::fromUtf8(
                std::string_view(digits, size_t(std::to_chars(digits, digits + sizeof digits, i).ptr - digits)));

            if (isSeries) {
                const size_t at = seasonMark(nameBytes);
                if (at == std::string_view::npos)
                    throw EntryError{QStringLiteral("no season mark in the name")};
                RecordText seasonNumber;
                QString seasonTitle;
                seasonTexts.get(nameBytes.substr(at + 1, 2), seasonNumber, seasonTitle);
                const std::string_view seriesBytes = nameBytes.substr(0, at);
                if (!haveLast || seriesBytes != lastNameBytes) {
                    lastNameBytes = seriesBytes;
                    const QString name = textOf(seriesBytes);
                    lastSeriesName = name;
                    lastSeriesId = seriesIdOf(name);
                    haveLast = true;
                }
                const RecordText& seriesId = lastSeriesId;
                const RecordText& categoryId = seriesCats.idFor(groupBytes, firstGroup);

                if (out.series.isEmpty() || out.series.last()->id != seriesId) {
                    closeSeries();
                    auto series = blocks.make<ContentModel>(
                        seriesId, categoryId, lastSeriesName.isEmpty() ? unknown : lastSeriesName, RecordText(),
                        zeroRating, RecordText(), zero, RecordText(), RecordText(),
                        holds(keys.favoriteSeries, seriesId), holds(keys.watchedSeries, seriesId), 0.0);
                    series->contentKind = ContentsType::series;
                    out.series.append(std::move(series));
                }
                // Seasons merge only with the season directly before them.
                if (currentSeasons.isEmpty() || currentSeasons.last()->seasonNumber != seasonNumber)
                    currentSeasons.append(std::make_shared<SeasonModel>(seasonTitle, QString(),
                                                                        seasonNumber, QString()));
                bool liked = false, seen = false;
                if (!keys.favoriteEpisods.isEmpty() || !keys.watchedEpisods.isEmpty()) {
                    std::string episodKey(seriesId.utf8());
                    episodKey += '-';
                    episodKey += id.utf8();
                    liked = !keys.favoriteEpisods.isEmpty() && keys.favoriteEpisods.contains(episodKey);
                    seen = !keys.watchedEpisods.isEmpty() && keys.watchedEpisods.contains(episodKey);
                }
                currentEpisods.append(blocks.make<EpisodModel>(
                    id, seriesId, recordTextOf(blocks, nameBytes), recordTextOf(blocks, attribute(info, "tvg-logo=\"")),
                    seasonNumber, mp4, RecordText(), recordTextOf(blocks, address), liked, seen, 0.0));
            } else if (isMovie) {
                const RecordText& categoryId = movieCats.idFor(groupBytes, wholeGroup);
                const RecordText name = recordTextOf(blocks, nameBytes);
                out.movies.append(
                    blocks.make<ContentModel>(id, categoryId, name.isEmpty() ? unknown : name,
                                              recordTextOf(blocks, attribute(info, "tvg-logo=\"")), zeroRating,
                                              RecordText(), zero, recordTextOf(blocks, address), RecordText(),
                                              holds(keys.favoriteMovies, id), holds(keys.watchedMovies, id), 0.0));
            } else {
                const RecordText& categoryId = channelCats.idFor(groupBytes, firstGroup);
                const RecordText name = recordTextOf(blocks, nameBytes);
                out.channels.append(blocks.make<ChannelModel>(
                    id, name.isEmpty() ? unknown : name, recordTextOf(blocks, attribute(info, "tvg-logo=\"")),
                    RecordText(), ts, categoryId, recordTextOf(blocks, address), holds(keys.favoriteChannels, id),
                    holds(keys.watchedChannels, id)));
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
    addVirtual(out.seriesCategories, QStringLiteral("recent"),
               words.recentlyViewed + QLatin1Char(' ') + words.series, words.favorites);
    addVirtual(out.channelCategories, QStringLiteral("recent"),
               words.recentlyViewed + QLatin1Char(' ') + words.channels, words.favorites);
    return out;
}

} // namespace M3uParser
