#pragma once
// A deterministic demo catalogue: the same sizes always give the same
// categories, titles, ids and pictures. Every item is a pure function of its
// index, so nothing is held per item; the big list answers are built once,
// on first use, and kept as text (150 000 movies ≈ 60 MB of JSON).

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct CatalogueSizes {
    int movies = 60, series = 12, channels = 40;
    bool emptySeries = false;
    // Every name and text starts with markup that reads a local file when a
    // viewer renders it as rich text (a test catalogue for the player).
    bool hostileText = false;
};

class CatalogueGenerator {
public:
    enum class Kind { live, vod, series };

    CatalogueGenerator(CatalogueSizes sizes, std::string baseUrl);

    int channelCount() const { return channels_; }
    const std::string& baseUrl() const { return base_; }
    int movieCount() const { return movies_; }
    int seriesCount() const { return series_; }

    // player_api.php list answers (cached).
    const std::string& categoriesJson(Kind kind);
    const std::string& streamsJson(Kind kind);
    // The same list restricted to one category id ("" when the id is unknown: "[]").
    std::string streamsJson(Kind kind, const std::string& categoryId) const;

    // One programme of a channel's guide (the panel's and the XMLTV one agree).
    struct EpgSlot {
        int64_t id;
        int64_t start, stop; // seconds since 1970
        std::string title, description;
        bool archive;
    };
    // A channel's programmes from yesterday's midnight to the midnight after
    // tomorrow, local time; empty for an unknown channel index.
    std::vector<EpgSlot> epgSlots(int channelIndex, int64_t now) const;
    std::string channelLogo(int channelIndex) const;

    // Per-item answers, built on demand. "now" is seconds since 1970.
    std::string epgJson(const std::string& streamId, int64_t now) const;
    std::string vodInfoJson(const std::string& vodId) const;
    std::string seriesInfoJson(const std::string& seriesId) const;

    // The catalogue as an M3U playlist (cached per output format), with play
    // addresses for the given account.
    const std::string& m3u(bool hls, const std::string& user, const std::string& password);

    // Stream id lookups for the media routes.
    bool isChannel(int64_t streamId) const { return streamId >= 1 && streamId <= channels_; }
    bool isMovie(int64_t streamId) const {
        return streamId > channels_ && streamId <= int64_t(channels_) + movies_;
    }
    bool isEpisode(int64_t streamId) const;

    // Title for a generated picture: kind is "channel", "movie", "series",
    // "season" (id "SERIES_SEASON") or "episode"; nothing when unknown.
    std::optional<std::string> pictureTitle(const std::string& kind, const std::string& id) const;

    // Titles, exposed for tests and benchmarks that look items up by name.
    std::string channelTitle(int index) const;
    std::string movieTitle(int index) const;
    std::string seriesTitle(int index) const;
    std::string categoryName(Kind kind, int index) const;
    std::string plainCategoryName(Kind kind, int index) const;
    // The text as served: behind the hostile prefix in a hostile catalogue.
    std::string served(std::string text) const;
    int categoryCount(Kind kind) const;
    std::string categoryId(Kind kind, int index) const;

    static int seasonsOf(int seriesIndex) { return 1 + seriesIndex % 3; }
    static int episodesIn(int seriesIndex, int season) { return 2 + (seriesIndex + season) % 4; }
    int64_t episodeId(int seriesIndex, int season, int episode) const;

private:
    struct EpisodeRef {
        int series, season, episode;
    };
    std::optional<EpisodeRef> episodeOf(int64_t id) const;

    void appendCategories(std::string& out, Kind kind) const;
    void appendChannel(std::string& out, int i) const;
    void appendMovie(std::string& out, int i) const;
    void appendSeries(std::string& out, int i) const;
    int categoryOf(Kind kind, int index) const { return index % categoryCount(kind); }
    bool isAdultCategory(Kind kind, int category) const;
    std::string picture(const char* kind, const std::string& id) const;

    int channels_, movies_, series_;
    int liveCats_, vodCats_, seriesCats_;
    std::string base_;
    bool hostile_ = false;

    struct Cached {
        std::once_flag once;
        std::string text;
    };
    Cached categories_[3], streams_[3], m3u_[2];
};
