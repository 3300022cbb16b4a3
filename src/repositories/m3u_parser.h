#pragma once
// Turns M3U playlist text into the catalogue an Xtream panel would give:
// categories, movies, series (with seasons and episodes) and channels.
// Pure and thread-safe: ContentRepository runs it on a worker thread.

#include "records/category_model.h"
#include "records/channel_model.h"
#include "records/content_model.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <string_view>

struct M3uCatalogue {
    CategoryList movieCategories;
    CategoryList seriesCategories;
    CategoryList channelCategories;
    ContentList movies;
    ContentList series;
    ChannelList channels;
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

namespace M3uParser {

// Called once per entry that could not be read: its number and the reason.
using ErrorSink = std::function<void(int entry, const QString& error)>;

// Parses UTF-8 playlist text. Entries are numbered by position (skipped ones
// included), and that number is the id of movies, channels and episodes.
M3uCatalogue parse(std::string_view text, const ViewingMarks& marks = {}, const M3uWords& words = {},
                   const ErrorSink& onError = {});

} // namespace M3uParser
