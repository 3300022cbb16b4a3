#pragma once
// The records M3U entries become, entry by entry: movies, series with their
// seasons and episodes, and channels with what they declare (stream headers,
// guide names, number, catch-up), each in its category. The M3U parser reads
// the lines and hands each entry here with its address line. Used by the M3U
// parser only.

#include "records/record_blocks.h"
#include "records/utf8_keys.h"
#include "repositories/m3u_attributes.h"
#include "repositories/m3u_parser.h"

#include <QUrl>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace M3uEntries {

// What the lines of one entry said before its address line.
struct EntryLines {
    M3uText::Attributes attrs;                    // the #EXTINF line's attributes
    std::string_view displayName;                 // after the #EXTINF line's first comma
    bool nul = false;                             // the #EXTINF line holds a NUL byte
    std::string_view extgrp;                      // #EXTGRP
    std::string vlcUa, vlcReferrer;               // #EXTVLCOPT
    std::string httpUa, httpReferrer, httpCookie; // #EXTHTTP

    void clear() {
        attrs.clear();
        displayName = {};
        nul = false;
        extgrp = {};
        vlcUa.clear();
        vlcReferrer.clear();
        httpUa.clear();
        httpReferrer.clear();
        httpCookie.clear();
    }
};

// An entry that cannot be read, and why.
struct EntryError {
    QString what;
};

// Keeps the QString of the last value seen: consecutive entries usually
// repeat a header or a catch-up source, and then share one text.
struct LastText {
    std::string bytes;
    QString text;
    bool set = false;
    const QString& of(std::string_view v) {
        if (!set || v != bytes) {
            bytes.assign(v);
            text = M3uText::textOf(v);
            set = true;
        }
        return text;
    }
};

// Group bytes to the category id they give: open addressing over a hash of
// every byte, so a lookup is one hash and usually one comparison. The ids
// stay where they are when the table grows.
class GroupTable {
public:
    const RecordText* find(std::string_view key, std::uint64_t hash) const {
        if (slots_.empty()) return nullptr;
        for (size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            const Slot& s = slots_[at];
            if (!s.id) return nullptr;
            if (s.hash == hash && s.key == key) return s.id;
        }
    }
    const RecordText& insert(std::string_view key, std::uint64_t hash, RecordText id);
    static std::uint64_t hashOf(std::string_view key);

private:
    struct Slot {
        std::string_view key;
        std::uint64_t hash = 0;
        const RecordText* id = nullptr;
    };
    void place(const Slot& slot);
    std::vector<Slot> slots_;
    std::deque<RecordText> ids_;
};

// A category list with the ids it holds, so finding a category is not a scan.
struct CategoryIndex {
    CategoryList& list;
    QSet<QString> ids{};
    // The category id for a group's bytes, shared by every entry of the group.
    GroupTable byGroup{};

    // The group of the entry before, which the next one usually shares.
    std::string_view lastBytes{};
    const RecordText* last = nullptr;

    template <typename Derive> const RecordText& idFor(std::string_view groupBytes, Derive derive) {
        if (last && groupBytes == lastBytes) return *last;
        lastBytes = groupBytes;
        const std::uint64_t hash = GroupTable::hashOf(groupBytes);
        if (const RecordText* known = byGroup.find(groupBytes, hash)) return *(last = known);
        const QString id = derive(groupBytes);
        if (!ids.contains(id)) {
            ids.insert(id);
            list.append(std::make_shared<CategoryModel>(id, id.isEmpty() ? QStringLiteral("Unknown") : id));
        }
        return *(last = &byGroup.insert(groupBytes, hash, RecordText(id)));
    }
};

// "S07" gives season 7: only a leading zero goes ("S10" stays 10, "S00" is 0).
// The hundred possible texts are made once and shared by every episode.
struct SeasonTexts {
    std::array<RecordText, 100> number;
    std::array<QString, 100> title;
    void get(std::string_view digits, RecordText& n, QString& t);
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

class Builder {
public:
    Builder(M3uCatalogue& out, const ViewingMarks& marks, const M3uParser::Options& options);
    Builder(const Builder&) = delete;

    // The records of entry number i, whose address line is `line`; header
    // holds the playlist's own attributes. Throws EntryError for an entry
    // that cannot be read.
    void add(std::string_view line, int i, const EntryLines& entry, const M3uText::Attributes& header);
    // Called once, after the first entries (partRead: the part of the text
    // they took): the long lists get room for as many as the whole text is
    // likely to hold, so that they are not moved again and again as they grow.
    void expect(double partRead);
    // Hands the lists to the catalogue (channels in their numbers' order when
    // every one has a number) and adds the virtual categories.
    void finish(const M3uWords& words);

private:
    // Movies keep the whole group; channels and series its first name. A
    // group of nothing but NUL bytes is as empty as no group.
    QString groupText(std::string_view g) const;
    void closeSeries();
    // The stream's headers of an entry, for any kind of entry.
    struct Headers {
        std::string_view ua, referrer, cookie;
        bool any() const { return !ua.empty() || !referrer.empty() || !cookie.empty(); }
    };
    std::shared_ptr<const ChannelExtras> sharedHeaders(const Headers& h);
    void fillExtras(ChannelExtras& extras, const Headers& h, const EntryLines& entry,
                    const M3uText::Attributes& header, std::string_view tvgName);

    M3uCatalogue& out_;
    const M3uParser::Options& options_;
    // The records and their longer texts, carved from blocks.
    RecordBlocks blocks_;
    const MarkKeys keys_;
    const QString uncategorized_ = QStringLiteral("Uncategorized");
    const RecordText unknown_ = RecordText::fromUtf8("Unknown"), zeroRating_ = RecordText::fromUtf8("0.0"),
                     zero_ = RecordText::fromUtf8("0"), mp4_ = RecordText::fromUtf8("mp4"),
                     ts_ = RecordText::fromUtf8("ts");
    CategoryIndex movieCats_, seriesCats_, channelCats_;
    SeasonTexts seasonTexts_;

    SeasonList currentSeasons_;
    EpisodList currentEpisods_;
    // The series of the previous episode: its episodes share the id text.
    std::string_view lastNameBytes_;
    RecordText lastSeriesName_, lastSeriesId_;
    bool haveLast_ = false;

    std::string pipeUa_, pipeReferrer_, pipeCookie_;
    // Texts repeated from entry to entry, converted once.
    LastText uaText_, referrerText_, cookieText_, sourceText_;
    // The headers of the last movie or episode that had any.
    std::shared_ptr<const ChannelExtras> lastHeaders_;
    std::string lastUa_, lastReferrer_, lastCookie_;
    // The playlist's own address when it is http(s): relative addresses are
    // read against it.
    const QUrl base_;
    bool allNumbered_ = true;
};

} // namespace M3uEntries
