#pragma once
// Turns M3U playlist text into the catalogue an Xtream panel would give:
// categories, movies, series (with seasons and episodes) and channels.
// Pure and thread-safe: ContentRepository runs it on a worker thread.

#include "records/catalogue.h"
#include "records/category_model.h"
#include "records/channel_model.h"
#include "records/content_model.h"
#include "records/contents_type.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <string_view>

struct M3uCatalogue : Catalogue {
    // Programme guide addresses from the header line ("url-tvg" / "x-tvg-url").
    QStringList guideUrls;
};

// The user's marks that the records carry: favourite and watched ids per kind
// (episodes keyed by series id, "-" and entry number).
struct ViewingMarks {
    QSet<QString> favoriteMovies, watchedMovies;
    QSet<QString> favoriteSeries, watchedSeries;
    QSet<QString> favoriteEpisods, watchedEpisods;
    QSet<QString> favoriteChannels, watchedChannels;
};

// Titles of the virtual categories, from the word table of the moment.
struct M3uWords {
    QString continueWatching = QStringLiteral("Continue Watching");
    QString recentlyViewed = QStringLiteral("Recently Viewed");
    QString favorites = QStringLiteral("Favorites");
    QString movies = QStringLiteral("Movies");
    QString series = QStringLiteral("Series");
    QString channels = QStringLiteral("Channels");
};

// One entry as read, whatever record it became: for `ilo-cli m3u --items`
// and tests.
struct M3uEntry {
    ContentsType kind = ContentsType::channel; // channel, movie or episod
    QString id;
    QString title;       // what the record shows: tvg-name, else the display name
    QString displayName; // the text after the #EXTINF line's first comma outside quotes
    QString group;       // the category it went into
    QString address;     // as handed to the engine (no "|headers")
    QString logo;
    ChannelExtras extras; // headers, guide names, number, catch-up, radio
};

namespace M3uParser {

// Called once per entry that could not be read: its number and the reason.
using ErrorSink = std::function<void(int entry, const QString& error)>;
using EntrySink = std::function<void(const M3uEntry& entry)>;

struct Options {
    // The playlist's own address: relative entry addresses are resolved
    // against it when it is http(s), and skipped otherwise.
    QString baseAddress;
    // Called for every entry that became a record, in playlist order.
    EntrySink onEntry;
};

// Parses UTF-8 playlist text. Every #EXTINF line starts an entry; entries are
// numbered by position (skipped ones included), and that number is the id of
// movies, channels and episodes.
M3uCatalogue parse(std::string_view text, const ViewingMarks& marks = {}, const M3uWords& words = {},
                   const ErrorSink& onError = {}, const Options& options = {});

} // namespace M3uParser
