/*
 * Builds an invented TV catalogue (channels, movies, series, programme guide) as JSON and M3U
 * text. No item is stored: titles, ids, ratings and dates are worked out from an item's zero-based
 * index and the sizes given to the constructor, so the listings, the detail answers and the
 * picture titles agree with each other. Ids go out through the append functions and come back as
 * text, which parseId and a range check turn into an index again. Full listings are built once and
 * kept; answers for one category or one item are built on each call.
 */
#include "catalogue_generator.h"

#include "http_exchange.h"

#include <QByteArray>
#include <QDateTime>
#include <algorithm>
#include <charconv>

namespace {

constexpr const char* adjectives[] = {
    "Silent",  "Crimson", "Hidden",   "Golden",   "Broken", "Distant", "Frozen",   "Wild",
    "Last",    "Secret",  "Electric", "Midnight", "Lonely", "Burning", "Northern", "Velvet",
    "Endless", "Little",  "Iron",     "Paper",    "Shadow", "Quiet",   "Bright",   "Lost"};
constexpr const char* nouns[] = {"Harbour", "River",    "Empire",  "Garden",  "Signal",
                                 "Horizon", "Mountain", "Promise", "Kingdom", "Lighthouse",
                                 "Voyage",  "Letter",   "Island",  "Machine", "Forest",
                                 "Summer",  "Winter",   "Highway", "Orchard", "Mirror",
                                 "Lantern", "Circus",   "Canyon",  "Archive", "Echo"};
// 24 adjectives and 25 nouns give 600 pairs; movie and series titles get a number once those are
// used up. Adding or removing a word renames nearly the whole catalogue.
constexpr int nAdj = int(std::size(adjectives));
constexpr int nNoun = int(std::size(nouns));

constexpr const char* liveNames[] = {"News",     "Sports",       "Entertainment", "Kids",
                                     "Music",    "Documentary",  "Cinema",        "Lifestyle",
                                     "Regional", "International"};
constexpr const char* vodNames[] = {"Action",          "Comedy",        "Drama",    "Thriller",
                                    "Science Fiction", "Animation",     "Family",   "Horror",
                                    "Romance",         "Documentaries", "Classics", "Adventure"};
constexpr const char* seriesNames[] = {"Drama Series", "Comedy Series",      "Crime",
                                       "Kids Series",  "Documentary Series", "Sci-Fi Series"};
constexpr const char* shows[] = {"Morning Update", "World Report",    "The Big Match",
                                 "Cartoon Hour",   "Top Forty",       "Wild Planet",
                                 "Late Movie",     "Kitchen Stories", "Local Matters",
                                 "Global Desk",    "Weather Watch",   "Night Talk"};

// Items were "added" one by one after this moment, newest last.
constexpr int64_t addedBase = 1704067200; // 2024-01-01

// 32 characters hold any 64-bit integer with its sign, so the error code of to_chars needs no
// check.
template <typename T> std::string num(T v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// For two or more items the result lies between 2 and the smaller of items and maxCount, so
// dealing the items out in turn leaves no category empty. With perCategory 8 and maxCount 300: 10
// items give 2 (10 / 8 = 1, raised), 100 give 12, 5000 give 300 (625, capped).
int clampCount(int items, int perCategory, int maxCount) {
    if (items <= 0) return 0;
    if (items == 1) return 1;
    return std::clamp(items / perCategory, 2, maxCount);
}

// fromRawData only points at the string's bytes. That is enough here because toBase64 makes its
// own array before s can go away.
std::string base64(const std::string& s) {
    return QByteArray::fromRawData(s.data(), qsizetype(s.size())).toBase64().toStdString();
}

// Formats in this machine's local time zone, so the text differs between machines while the epoch
// seconds do not. In the pattern MM is the month and mm the minutes.
std::string wallClock(int64_t secs) {
    return QDateTime::fromSecsSinceEpoch(secs)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        .toStdString();
}

// Takes the whole string or fails: "12ab" is refused, though out may already hold 12 by then, so
// callers must look at the result first. Twelve characters at most keep the value far inside
// int64_t. A minus sign is accepted ("-5" gives -5), which is why callers still check the range.
bool parseId(const std::string& s, int64_t& out) {
    if (s.empty() || s.size() > 12) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + num(n);
}

} // namespace

// Negative sizes count as zero, and emptySeries overrides the series count. The category counts
// are taken from the cleaned members, not from the raw sizes, so a kind without items has no
// categories.
CatalogueGenerator::CatalogueGenerator(CatalogueSizes sizes, std::string baseUrl)
    : channels_(std::max(0, sizes.channels)), movies_(std::max(0, sizes.movies)),
      series_(sizes.emptySeries ? 0 : std::max(0, sizes.series)), base_(std::move(baseUrl)),
      hostile_(sizes.hostileText) {
    liveCats_ = clampCount(channels_, 8, 300);
    vodCats_ = clampCount(movies_, 10, 300);
    seriesCats_ = clampCount(series_, 4, 300);
}

int CatalogueGenerator::categoryCount(Kind kind) const {
    switch (kind) {
    case Kind::live:
        return liveCats_;
    case Kind::vod:
        return vodCats_;
    case Kind::series:
        return seriesCats_;
    }
    return 0;
}

// The three kinds share one run of ids from 1: live first, then movies, then series. With 12 live
// and 5 movie categories, the first movie category is 13 and the first series category 18. The ids
// therefore move when the sizes change.
std::string CatalogueGenerator::categoryId(Kind kind, int index) const {
    int offset = 0;
    if (kind != Kind::live) offset += liveCats_;
    if (kind == Kind::series) offset += vodCats_;
    return num(offset + index + 1);
}

// The last category of each kind holds the adult items (parental lock).
bool CatalogueGenerator::isAdultCategory(Kind kind, int category) const {
    // A kind with a single category keeps it ordinary; otherwise its only item would be an adult
    // one.
    return categoryCount(kind) >= 2 && category == categoryCount(kind) - 1;
}

// In hostile mode every text passed through here gets an image tag in front, for clients that
// might render names as rich text. The tag contains quotes, so in JSON the result has to go
// through jsonString. Calling this on text that was already served would add the tag twice.
std::string CatalogueGenerator::served(std::string text) const {
    return hostile_ ? "<img src=\"/dev/zero\"> " + text : text;
}

std::string CatalogueGenerator::categoryName(Kind kind, int index) const { return served(plainCategoryName(kind, index)); }

// The name without the hostile prefix, for callers that build a longer text and pass the whole
// through served themselves.
std::string CatalogueGenerator::plainCategoryName(Kind kind, int index) const {
    if (isAdultCategory(kind, index)) {
        switch (kind) {
        case Kind::live:
            return "Adult XXX";
        case Kind::vod:
            return "Adult Movies";
        case Kind::series:
            return "Adult Series";
        }
    }
    // Names repeat with a number once the list is used up: with the ten live names, index 3 is
    // "Kids" and index 13 is "Kids 2".
    auto pick = [index](const auto& names) {
        const int n = int(std::size(names));
        std::string s = names[index % n];
        if (index >= n) s += " " + num(index / n + 1);
        return s;
    };
    switch (kind) {
    case Kind::live:
        return pick(liveNames);
    case Kind::vod:
        return pick(vodNames);
    case Kind::series:
        return pick(seriesNames);
    }
    return {};
}

// Numbers the channels inside their category: with 12 live categories, index 25 is the third
// channel of category 1, so "Sports 3", and 25 % 3 == 1 adds " HD". liveCats_ is not zero whenever
// a valid index exists.
std::string CatalogueGenerator::channelTitle(int i) const {
    const int cat = categoryOf(Kind::live, i);
    // Starts from the plain category name because the finished title is served below; categoryName
    // would bring a second prefix along.
    std::string t = plainCategoryName(Kind::live, cat) + " " + num(i / liveCats_ + 1);
    if (i % 3 == 1) t += " HD";
    return served(t);
}

// The adjective changes with each index and the noun every 24, so index 30 is "Frozen River".
// Index 600 starts the pairs again as "Silent Harbour 2". Items in the adult category skip the
// words and are only numbered.
std::string CatalogueGenerator::movieTitle(int i) const {
    const int cat = categoryOf(Kind::vod, i);
    if (isAdultCategory(Kind::vod, cat)) return served("Adult Night " + num(i / vodCats_ + 1));
    std::string t = std::string(adjectives[i % nAdj]) + " " + nouns[(i / nAdj) % nNoun];
    if (const int round = i / (nAdj * nNoun); round > 0) t += " " + num(round + 1);
    // A few adult titles outside the adult category, for the per-item PIN.
    if (i % 41 == 17) t = "Adults Only: " + t;
    return served(t);
}

// The factor 7 shares no divisor with the 600 word pairs, so 600 series in a row get 600 different
// pairs before the number is needed. Index 10 gives j = 73: adjective 1, noun 3, "The Crimson
// Garden".
std::string CatalogueGenerator::seriesTitle(int i) const {
    const int cat = categoryOf(Kind::series, i);
    if (isAdultCategory(Kind::series, cat)) return served("Adult Stories " + num(i / seriesCats_ + 1));
    const int j = i * 7 + 3; // a different walk through the words than the movies
    std::string t = "The " + std::string(adjectives[j % nAdj]) + " " + nouns[(j / nAdj) % nNoun];
    if (const int round = i / (nAdj * nNoun); round > 0) t += " " + num(round + 1);
    return served(t);
}

// The kind and id in this path are what pictureTitle takes apart again, so a new kind has to be
// added there as well.
std::string CatalogueGenerator::picture(const char* kind, const std::string& id) const {
    return base_ + "/images/" + kind + "/" + id + ".png";
}

// Stream ids run over channels, then movies, then episodes, with 64 ids set aside per series: 4
// seasons of 16 episodes. More seasons or episodes than that would run into the next block. With
// 100 channels and 50 movies, series index 2, season 3, episode 5 is 151 + 128 + 32 + 4 = 315.
// episodeOf undoes exactly this sum.
int64_t CatalogueGenerator::episodeId(int seriesIndex, int season, int episode) const {
    return int64_t(channels_) + movies_ + 1 + int64_t(seriesIndex) * 64 + (season - 1) * 16 +
           (episode - 1);
}

// Reverses episodeId: for 315 in the example there, x is 164, which gives series 2, season 3,
// episode 5. Most blocks of 64 are not necessarily full, so the result is also checked against
// what the series really has.
std::optional<CatalogueGenerator::EpisodeRef> CatalogueGenerator::episodeOf(int64_t id) const {
    const int64_t x = id - (int64_t(channels_) + movies_ + 1);
    // Has to come before the divisions, which round towards zero: x = -1 would become series 0,
    // season 1, episode 0 and pass the upper limits below.
    if (x < 0) return std::nullopt;
    const EpisodeRef r{int(x / 64), int(x % 64) / 16 + 1, int(x % 16) + 1};
    // The series is checked first so that seasonsOf and episodesIn are asked only about a series
    // that exists.
    if (r.series >= series_ || r.season > seasonsOf(r.series) ||
        r.episode > episodesIn(r.series, r.season))
        return std::nullopt;
    return r;
}

bool CatalogueGenerator::isEpisode(int64_t streamId) const {
    return episodeOf(streamId).has_value();
}

// The category id is written as a quoted string, the form streamsJson compares with. A kind
// without categories gives "[]".
void CatalogueGenerator::appendCategories(std::string& out, Kind kind) const {
    out += '[';
    for (int c = 0; c < categoryCount(kind); ++c) {
        if (c) out += ',';
        out += R"({"category_id":")" + categoryId(kind, c) + R"(","category_name":)" +
               jsonString(categoryName(kind, c)) + R"(,"parent_id":0})";
    }
    out += ']';
}

// Appends one object without a comma; the calling loops put those in. The category id is plain
// digits, so the same text serves quoted as category_id and bare inside the category_ids array.
void CatalogueGenerator::appendChannel(std::string& out, int i) const {
    const std::string id = num(i + 1);
    const std::string cat = categoryId(Kind::live, categoryOf(Kind::live, i));
    // epgSlots repeats this test; the two must stay the same, or programmes would be marked as
    // recorded on channels that offer no archive.
    const bool archive = i % 3 == 0;
    out += R"({"num":)" + num(i + 1) + R"(,"name":)" + jsonString(channelTitle(i)) +
           R"(,"stream_type":"live","stream_id":)" + id + R"(,"stream_icon":)" +
           jsonString(picture("channel", id)) + R"(,"epg_channel_id":"ilo)" + id +
           R"(.demo","added":")" + num(addedBase + int64_t(i) * 60) + R"(","is_adult":)" +
           (isAdultCategory(Kind::live, categoryOf(Kind::live, i)) ? "1" : "0") +
           R"(,"category_id":")" + cat + R"(","category_ids":[)" + cat +
           R"(],"custom_sid":"","tv_archive":)" + (archive ? "1" : "0") +
           R"(,"direct_source":"","tv_archive_duration":)" + (archive ? "3" : "0") + "}";
}

void CatalogueGenerator::appendMovie(std::string& out, int i) const {
    const std::string id = num(int64_t(channels_) + i + 1);
    const std::string cat = categoryId(Kind::vod, categoryOf(Kind::vod, i));
    // The rating in tenths, 40 to 89, kept as an integer so that no floating-point formatting is
    // involved. Index 1 gives 77: "7.7", and out of five 77 / 20 = 3 and (77 % 20) / 2 = 8, so
    // 3.8, cut rather than rounded.
    const int r10 = 40 + (i * 37) % 50;
    out += R"({"num":)" + num(i + 1) + R"(,"name":)" + jsonString(movieTitle(i)) +
           R"(,"stream_type":"movie","stream_id":)" + id + R"(,"stream_icon":)" +
           jsonString(picture("movie", id)) + R"(,"rating":")" + num(r10 / 10) + "." +
           num(r10 % 10) + R"(","rating_5based":)" + num(r10 / 20) + "." + num((r10 % 20) / 2) +
           R"(,"added":")" + num(addedBase + int64_t(i) * 600) + R"(","is_adult":)" +
           (isAdultCategory(Kind::vod, categoryOf(Kind::vod, i)) ? "1" : "0") +
           R"(,"category_id":")" + cat + R"(","category_ids":[)" + cat +
           R"(],"container_extension":"mkv","custom_sid":"","direct_source":"")" +
           R"(,"trailer":")" + (i % 10 == 0 ? "IloDemo" + num(1000 + i % 9000) : std::string()) +
           "\"}";
}

// series_id counts from 1 on its own and overlaps the channel ids, so an id means something only
// together with its kind. Only episodes have ids in the stream range.
void CatalogueGenerator::appendSeries(std::string& out, int i) const {
    const std::string id = num(i + 1);
    const std::string cat = categoryId(Kind::series, categoryOf(Kind::series, i));
    // Tenths again, here 50 to 94: index 1 gives 73, written as "7.3" and 3.6 out of five.
    const int r10 = 50 + (i * 23) % 45;
    out +=
        R"({"num":)" + num(i + 1) + R"(,"name":)" + jsonString(seriesTitle(i)) +
        R"(,"series_id":)" + id + R"(,"cover":)" + jsonString(picture("series", id)) +
        R"(,"plot":"A demo series made by the Ilo dev server.")" +
        R"(,"cast":)" + jsonString(served("Ann Example, Bo Sample")) + R"(,"director":)" +
            jsonString(served("Cy Demo")) + R"(,"genre":)" +
        jsonString(categoryName(Kind::series, categoryOf(Kind::series, i))) +
        R"(,"releaseDate":")" + num(1990 + i % 34) + R"(-05-01","last_modified":")" +
        num(addedBase + int64_t(i) * 900) + R"(","added":")" + num(addedBase + int64_t(i) * 900) +
        R"(","rating":")" + num(r10 / 10) + "." + num(r10 % 10) + R"(","rating_5based":)" +
        num(r10 / 20) + "." + num((r10 % 20) / 2) + R"(,"backdrop_path":[],"youtube_trailer":")" +
        (i % 4 == 0 ? "IloSeries" + num(10 + i % 90) : std::string()) +
        R"(","episode_run_time":"20","category_id":")" + cat + R"(","category_ids":[)" + cat + "]}";
}

const std::string& CatalogueGenerator::categoriesJson(Kind kind) {
    Cached& c = categories_[int(kind)];
    // Server threads may ask at the same time: one builds the text while the others wait. After
    // that the text is not changed, so the returned reference can be read without a lock for as
    // long as the generator lives.
    std::call_once(c.once, [&] { appendCategories(c.text, kind); });
    return c.text;
}

const std::string& CatalogueGenerator::streamsJson(Kind kind) {
    Cached& c = streams_[int(kind)];
    std::call_once(c.once, [&] {
        std::string& out = c.text;
        const int n = kind == Kind::live ? channels_ : kind == Kind::vod ? movies_ : series_;
        // A guess at the bytes per item, to avoid repeated copying while the text grows. A wrong
        // guess costs only time or memory.
        out.reserve(size_t(n) * 420 + 2);
        out += '[';
        for (int i = 0; i < n; ++i) {
            if (i) out += ',';
            if (kind == Kind::live)
                appendChannel(out, i);
            else if (kind == Kind::vod)
                appendMovie(out, i);
            else
                appendSeries(out, i);
        }
        out += ']';
    });
    return c.text;
}

// Not cached, unlike the full listing. An unknown id gives "[]", and so does the id of another
// kind's category, since ids are not shared between kinds.
std::string CatalogueGenerator::streamsJson(Kind kind, const std::string& category) const {
    std::string out = "[";
    const int cats = categoryCount(kind);
    int cat = -1;
    for (int c = 0; c < cats; ++c)
        if (categoryId(kind, c) == category) cat = c;
    if (cat < 0) return "[]";
    const int n = kind == Kind::live ? channels_ : kind == Kind::vod ? movies_ : series_;
    bool first = true;
    // Steps straight from one member to the next: with 12 categories, category 3 holds items 3,
    // 15, 27 and so on. This relies on categoryOf dealing the items out in turn; any other rule
    // there would make this list disagree with the category ids inside the objects.
    for (int i = cat; i < n; i += cats) {
        if (!first) out += ',';
        first = false;
        if (kind == Kind::live)
            appendChannel(out, i);
        else if (kind == Kind::vod)
            appendMovie(out, i);
        else
            appendSeries(out, i);
    }
    out += ']';
    return out;
}

// Takes the channel's zero-based index, not its stream id, and gives no slots for a channel that
// does not exist. The schedule depends only on the index and the local date; now otherwise decides
// just which slots count as archived.
std::vector<CatalogueGenerator::EpgSlot> CatalogueGenerator::epgSlots(int i, int64_t now) const {
    std::vector<EpgSlot> out;
    if (!isChannel(int64_t(i) + 1)) return out;
    const int64_t id = int64_t(i) + 1;
    const bool archive = i % 3 == 0;
    const int slotMinutes = i % 2 == 0 ? 30 : 60;
    // From yesterday's midnight to the midnight after tomorrow, local time:
    // the panel speaks in its wall clock, which here is this machine's.
    const QDate today = QDateTime::fromSecsSinceEpoch(now).date();
    // Each midnight is converted on its own, so a day of 23 or 25 hours is covered in full. The
    // usual 72 hours make 144 half-hour slots on even indexes and 72 hourly ones on odd indexes.
    const int64_t from = QDateTime(today.addDays(-1), QTime(0, 0)).toSecsSinceEpoch();
    const int64_t to = QDateTime(today.addDays(2), QTime(0, 0)).toSecsSinceEpoch();
    int k = 0;
    for (int64_t start = from; start < to; start += slotMinutes * 60, ++k) {
        const int64_t stop = start + slotMinutes * 60;
        // k stays well below 1000, so slot ids of different channels cannot meet: channel 5, slot
        // 10 is 5010. Adding the index to k shifts the shows from channel to channel: index 4,
        // slot 10 takes show 14 % 12 = 2, "The Big Match 11". Only a slot that has ended can be in
        // the archive.
        out.push_back({id * 1000 + k, start, stop,
                       served(std::string(shows[(i + k) % std::size(shows)]) + " " + num(k + 1)),
                       "Programme " + num(k + 1) + " on " + channelTitle(i) + ".", archive && stop <= now});
    }
    return out;
}

std::string CatalogueGenerator::channelLogo(int i) const { return picture("channel", num(i + 1)); }

// An unknown or unreadable id gets an empty list in the usual shape rather than an error.
std::string CatalogueGenerator::epgJson(const std::string& streamId, int64_t now) const {
    int64_t id = 0;
    if (!parseId(streamId, id) || !isChannel(id)) return R"({"epg_listings":[]})";
    std::string out = R"({"epg_listings":[)";
    bool first = true;
    for (const EpgSlot& s : epgSlots(int(id - 1), now)) {
        if (!first) out += ',';
        first = false;
        // Title and description go out in base64, whose alphabet has no quotes or backslashes, so
        // they are placed between quotes without jsonString. Start and end appear twice: as local
        // wall-clock text and as epoch seconds.
        out += R"({"id":")" + num(s.id) + R"(","epg_id":")" + num(id) + R"(","title":")" + base64(s.title) +
               R"(","lang":"en","start":")" + wallClock(s.start) + R"(","end":")" + wallClock(s.stop) +
               R"(","description":")" + base64(s.description) + R"(","channel_id":"ilo)" + num(id) +
               R"(.demo","start_timestamp":")" + num(s.start) + R"(","stop_timestamp":")" + num(s.stop) +
               R"(","now_playing":)" + (s.start <= now && now < s.stop ? "1" : "0") + R"(,"has_archive":)" +
               (s.archive ? "1" : "0") + "}";
    }
    out += "]}";
    return out;
}

std::string CatalogueGenerator::vodInfoJson(const std::string& vodId) const {
    int64_t id = 0;
    // For an unknown movie both members are empty arrays, whereas a real answer has objects there.
    if (!parseId(vodId, id) || !isMovie(id)) return R"({"info":[],"movie_data":[]})";
    const int i = int(id - channels_ - 1);
    const std::string title = movieTitle(i);
    const std::string cat = categoryId(Kind::vod, categoryOf(Kind::vod, i));
    // Already quoted and escaped by jsonString, so it is inserted below without quotes of its own.
    const std::string pic = jsonString(picture("movie", num(id)));
    // The same rule as in appendMovie, so that the listing and the details name the same trailer.
    const std::string trailer = i % 10 == 0 ? "IloDemo" + num(1000 + i % 9000) : std::string();
    return R"({"info":{"name":)" + jsonString(title) + R"(,"o_name":)" + jsonString(title) +
           R"(,"cover_big":)" + pic + R"(,"movie_image":)" + pic + R"(,"releasedate":")" +
           num(1980 + i % 44) + R"(-03-15","youtube_trailer":")" + trailer +
           R"(","director":)" + jsonString(served("Dee Rector")) + R"(,"actors":)" +
           jsonString(served("Ann Example, Bo Sample")) + R"(,"cast":)" + jsonString(served("Ann Example, Bo Sample")) +
           R"(,"description":)" +
           jsonString("The story of " + title + ", a demo film made by the Ilo dev server.") +
           R"(,"plot":)" + jsonString("The story of " + title + ".") +
           R"(,"age":"","country":)" + jsonString(served("Nowhere")) + R"(,"genre":)" +
           jsonString(categoryName(Kind::vod, categoryOf(Kind::vod, i))) +
           R"(,"duration_secs":100,"duration":"00:01:40","bitrate":0,"rating":")" + num(4 + i % 5) +
           R"(.5"},"movie_data":{"stream_id":)" + num(id) + R"(,"name":)" + jsonString(title) +
           R"(,"added":")" + num(addedBase + int64_t(i) * 600) + R"(","category_id":")" + cat +
           R"(","container_extension":"mkv","custom_sid":"","direct_source":""}})";
}

// Lists the seasons first and then an object with one array of episodes per season, keyed by the
// season number as text. The id is the series' own number, checked before it becomes an index.
std::string CatalogueGenerator::seriesInfoJson(const std::string& seriesId) const {
    int64_t id = 0;
    if (!parseId(seriesId, id) || id < 1 || id > series_)
        return R"({"seasons":[],"info":[],"episodes":[]})";
    const int s = int(id - 1);
    const std::string title = seriesTitle(s);
    const int seasons = seasonsOf(s);
    // Some series declare one more season than they have episodes for, as
    // real panels do.
    const int declared = seasons + (s % 5 == 4 ? 1 : 0);
    std::string out = R"({"seasons":[)";
    for (int n = 1; n <= declared; ++n) {
        if (n > 1) out += ',';
        const std::string cover = jsonString(picture("season", num(id) + "_" + num(n)));
        // The first season gets the year from appendSeries, each later one a year more: series
        // index 4 starts in 1994 and its season 2 airs in 1995.
        const std::string date = num(1990 + s % 34 + n - 1) + "-05-01";
        // The extra declared season reports no episodes, and the episode loop further down stops
        // at seasons, so it has no key there. The season id joins both numbers: series 5, season 2
        // is 502.
        out += R"({"air_date":")" + date + R"(","episode_count":)" +
               num(n <= seasons ? episodesIn(s, n) : 0) + R"(,"id":)" + num(id * 100 + n) +
               R"(,"name":"Season )" + num(n) + R"(","overview":"","season_number":)" + num(n) +
               R"(,"cover":)" + cover + R"(,"cover_big":)" + cover + R"(,"releaseDate":")" + date +
               "\"}";
    }
    out +=
        R"(],"info":{"name":)" + jsonString(title) + R"(,"cover":)" +
        jsonString(picture("series", num(id))) + R"(,"plot":)" +
        jsonString("The story of " + title + ", a demo series.") +
        R"(,"cast":)" + jsonString(served("Ann Example, Bo Sample")) + R"(,"director":)" +
            jsonString(served("Cy Demo")) + R"(,"genre":)" +
        jsonString(categoryName(Kind::series, categoryOf(Kind::series, s))) +
        R"(,"releaseDate":")" + num(1990 + s % 34) +
        R"(-05-01","rating":"7","backdrop_path":[],"youtube_trailer":"","episode_run_time":"20",)" +
        R"("category_id":")" + categoryId(Kind::series, categoryOf(Kind::series, s)) +
        R"("},"episodes":{)";
    for (int n = 1; n <= seasons; ++n) {
        if (n > 1) out += ',';
        out += "\"" + num(n) + "\":[";
        for (int e = 1; e <= episodesIn(s, n); ++e) {
            if (e > 1) out += ',';
            const std::string eid = num(episodeId(s, n, e));
            out +=
                R"({"id":")" + eid + R"(","episode_num":)" + num(e) + R"(,"title":)" +
                jsonString(title + " - S" + twoDigits(n) + "E" + twoDigits(e)) +
                R"(,"container_extension":"mkv","info":{"movie_image":)" +
                jsonString(picture("episode", eid)) +
                R"(,"plot":"An episode of a demo series.","releasedate":")" +
                num(1990 + s % 34 + n - 1) +
                R"(-05-01","rating":7,"duration_secs":20,"duration":"00:00:20"},"custom_sid":"","added":")" +
                num(addedBase + int64_t(s) * 900 + n * 60 + e) + R"(","season":)" + num(n) +
                R"(,"direct_source":""})";
        }
        out += ']';
    }
    out += "}}";
    return out;
}

const std::string& CatalogueGenerator::m3u(bool hls, const std::string& user,
                                           const std::string& password) {
    Cached& c = m3u_[hls ? 1 : 0];
    std::call_once(c.once, [&] {
        std::string& out = c.text;
        out.reserve(size_t(channels_ + movies_ + series_ * 12) * 260 + 16);
        out += "#EXTM3U\n";
        const std::string creds = "/" + user + "/" + password + "/";
        auto entry = [&out](const std::string& tvgId, const std::string& name,
                            const std::string& logo, const std::string& group,
                            const std::string& url) {
            // The name is written twice, as an attribute and after the last comma, where players
            // look for the title to show. Only channels pass a tvg-id, the same text as
            // epg_channel_id in the JSON listing, so guide data can be matched.
            out += "#EXTINF:-1 tvg-id=\"" + tvgId + "\" tvg-name=\"" + name + "\" tvg-logo=\"" +
                   logo + "\" group-title=\"" + group + "\"," + name + "\n" + url + "\n";
        };
        for (int i = 0; i < channels_; ++i) {
            const std::string id = num(i + 1);
            entry("ilo" + id + ".demo", channelTitle(i), picture("channel", id),
                  categoryName(Kind::live, categoryOf(Kind::live, i)),
                  base_ + "/live" + creds + id + (hls ? ".m3u8" : ".ts"));
        }
        for (int i = 0; i < movies_; ++i) {
            const std::string id = num(int64_t(channels_) + i + 1);
            entry("", movieTitle(i), picture("movie", id),
                  categoryName(Kind::vod, categoryOf(Kind::vod, i)),
                  base_ + "/movie" + creds + id + ".mkv");
        }
        // Episodes of one series follow each other, season by season: that is
        // how M3U readers group them.
        for (int s = 0; s < series_; ++s) {
            const std::string group = categoryName(Kind::series, categoryOf(Kind::series, s));
            for (int n = 1; n <= seasonsOf(s); ++n)
                for (int e = 1; e <= episodesIn(s, n); ++e) {
                    const std::string eid = num(episodeId(s, n, e));
                    entry("", seriesTitle(s) + " S" + twoDigits(n) + " E" + twoDigits(e),
                          picture("episode", eid), group, base_ + "/series" + creds + eid + ".mkv");
                }
        }
    });
    return c.text;
}

// The way back from the path made by picture to the title of the item, with the same id ranges as
// the listings. Gives nothing for an unknown kind or an id outside its range.
std::optional<std::string> CatalogueGenerator::pictureTitle(const std::string& kind,
                                                            const std::string& id) const {
    int64_t n = 0;
    if (kind == "season") {
        // Season pictures carry two numbers, series and season: "5_2" is season 2 of the series
        // with id 5. Both halves must be complete numbers.
        const auto sep = id.find('_');
        int64_t season = 0;
        if (sep == std::string::npos || !parseId(id.substr(0, sep), n) ||
            !parseId(id.substr(sep + 1), season))
            return std::nullopt;
        // One season beyond the real ones is allowed because seriesInfoJson may declare such a
        // season and give it a cover. The series number is tested first, so seasonsOf only sees a
        // valid index.
        if (n < 1 || n > series_ || season < 1 || season > seasonsOf(int(n - 1)) + 1)
            return std::nullopt;
        return seriesTitle(int(n - 1)) + " Season " + num(season);
    }
    if (!parseId(id, n)) return std::nullopt;
    if (kind == "channel" && isChannel(n)) return channelTitle(int(n - 1));
    if (kind == "movie" && isMovie(n)) return movieTitle(int(n - channels_ - 1));
    if (kind == "series" && n >= 1 && n <= series_) return seriesTitle(int(n - 1));
    if (kind == "episode")
        if (auto e = episodeOf(n))
            return seriesTitle(e->series) + " S" + twoDigits(e->season) + " E" +
                   twoDigits(e->episode);
    return std::nullopt;
}
