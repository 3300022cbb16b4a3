#include "m3u_entries.h"

#include "core/json_utf8.h"
#include "records/category_ids.h"
#include "records/stream_address.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <cstdint>
#include <cstring>

using namespace M3uText;

namespace M3uEntries {

namespace {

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

bool holds(const Utf8Keys& set, const RecordText& id) { return !set.isEmpty() && set.contains(id.utf8()); }

// The most specific header value wins: the address's own pairs, then the
// lines before it, then the #EXTINF attributes, then the playlist's default.
std::string_view headerValue(std::string_view own, std::string_view vlc, std::string_view http,
                             std::string_view pipe, std::string_view playlist) {
    auto usable = [](std::string_view v) { return !v.empty() && safeHeaderValue(v); };
    if (usable(pipe)) return pipe;
    if (usable(vlc)) return vlc;
    if (usable(http)) return http;
    if (usable(own)) return own;
    if (usable(playlist)) return playlist;
    return {};
}

// The kind of an address: "http://" and "https://" (any letter case) told
// at once, anything else by its scheme.
StreamAddress::Kind kindOf(std::string_view address) {
    if (address.size() >= 8) {
        std::uint64_t w;
        std::memcpy(&w, address.data(), 8);
        // Letters folded to lower case; ':' and '/' must be themselves.
        constexpr std::uint64_t http = 0x2f2f3a70747468, https = 0x2f2f3a7370747468;
        constexpr std::uint64_t fold4 = 0x20202020, fold5 = 0x2020202020;
        if (((w | fold4) & 0xffffffffffffff) == http || (w | fold5) == https) return StreamAddress::Kind::web;
    }
    return StreamAddress::kindOf(address);
}

// Whether an address without a known scheme has a scheme of its own.
bool hasScheme(std::string_view address) {
    for (size_t k = 0; k < address.size(); ++k) {
        const char c = address[k];
        if (c == ':') return k > 0;
        const bool schemeChar = (lower(c) >= 'a' && lower(c) <= 'z') ||
                                (k > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!schemeChar) return false;
    }
    return false;
}

} // namespace

std::uint64_t GroupTable::hashOf(std::string_view key) {
    // Eight bytes at a time, each word mixed in by a multiply and a shift.
    constexpr std::uint64_t k = 0x9e3779b97f4a7c15;
    std::uint64_t h = key.size() * k;
    size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, key.data() + i, 8);
        h = (h ^ w) * k;
        h ^= h >> 29;
    }
    if (i < key.size()) {
        // The last eight bytes (some read twice), or the few there are.
        std::uint64_t w = 0;
        if (key.size() >= 8) {
            std::memcpy(&w, key.data() + key.size() - 8, 8);
        } else {
            for (size_t j = 0; j < key.size(); ++j)
                w |= std::uint64_t(static_cast<unsigned char>(key[j])) << (8 * j);
        }
        h = (h ^ w) * k;
        h ^= h >> 29;
    }
    h *= 0xbf58476d1ce4e5b9;
    return h ^ (h >> 31);
}

const RecordText& GroupTable::insert(std::string_view key, std::uint64_t hash, RecordText id) {
    ids_.push_back(std::move(id));
    // Kept at most half full.
    if (2 * (ids_.size() + 1) > slots_.size()) {
        std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(std::max<size_t>(16, 2 * slots_.size())));
        for (const Slot& s : old)
            if (s.id) place(s);
    }
    place(Slot{key, hash, &ids_.back()});
    return ids_.back();
}

void GroupTable::place(const Slot& slot) {
    size_t at = slot.hash & (slots_.size() - 1);
    while (slots_[at].id)
        at = (at + 1) & (slots_.size() - 1);
    slots_[at] = slot;
}

void SeasonTexts::get(std::string_view digits, RecordText& n, QString& t) {
    const int k = (digits[0] - '0') * 10 + (digits[1] - '0');
    if (title[size_t(k)].isNull()) {
        const QString text = k < 10 ? QString::number(k) : utf8ToQString(digits);
        number[size_t(k)] = text;
        title[size_t(k)] = QStringLiteral("Season ") + text;
    }
    n = number[size_t(k)];
    t = title[size_t(k)];
}

Builder::Builder(M3uCatalogue& out, const ViewingMarks& marks, const M3uParser::Options& options)
    : out_(out), options_(options), keys_(marks), movieCats_{out.movieCategories},
      seriesCats_{out.seriesCategories}, channelCats_{out.channelCategories}, base_([&] {
          const QUrl u(options.baseAddress);
          const QString scheme = u.scheme().toLower();
          return scheme == QLatin1String("http") || scheme == QLatin1String("https") ? u : QUrl();
      }()) {}

QString Builder::groupText(std::string_view g) const {
    const QString t = textOf(g);
    return t.isEmpty() ? uncategorized_ : t;
}

void Builder::closeSeries() {
    if (out_.series.isEmpty()) return;
    out_.series.last()->m3uSeasons =
        std::make_shared<const M3uSeasons>(M3uSeasons{std::move(currentSeasons_), std::move(currentEpisods_)});
    currentSeasons_ = {};
    currentEpisods_ = {};
}

// Movies and episodes keep only the headers, shared by consecutive entries
// that send the same ones.
std::shared_ptr<const ChannelExtras> Builder::sharedHeaders(const Headers& h) {
    if (!lastHeaders_ || h.ua != lastUa_ || h.referrer != lastReferrer_ || h.cookie != lastCookie_) {
        auto extras = blocks_.make<ChannelExtras>();
        if (!h.ua.empty()) extras->headers.userAgent = uaText_.of(h.ua);
        if (!h.referrer.empty()) extras->headers.referrer = referrerText_.of(h.referrer);
        if (!h.cookie.empty()) extras->headers.cookie = cookieText_.of(h.cookie);
        lastUa_.assign(h.ua);
        lastReferrer_.assign(h.referrer);
        lastCookie_.assign(h.cookie);
        lastHeaders_ = std::move(extras);
    }
    return lastHeaders_;
}

// What a channel (and --items) carries beyond the basic record.
void Builder::fillExtras(ChannelExtras& extras, const Headers& h, const EntryLines& entry,
                         const Attributes& header, std::string_view tvgName) {
    const Attributes& attrs = entry.attrs;
    if (!h.ua.empty()) extras.headers.userAgent = uaText_.of(h.ua);
    if (!h.referrer.empty()) extras.headers.referrer = referrerText_.of(h.referrer);
    if (!h.cookie.empty()) extras.headers.cookie = cookieText_.of(h.cookie);
    if (!attrs.tvgId.empty()) extras.tvgId = recordTextOf(blocks_, trimmed(attrs.tvgId), entry.nul);
    if (!tvgName.empty()) extras.tvgName = recordTextOf(blocks_, tvgName, entry.nul);
    bool ok = false;
    extras.tvgShiftHours = doubleOf(attrs.tvgShift, &ok);
    if (!ok) extras.tvgShiftHours = doubleOf(header.tvgShift, &ok);
    if (!attrs.chno.empty()) extras.number = std::max(-1, intOf(attrs.chno, -1));
    const std::string_view kindText = attrs.catchup.data() ? attrs.catchup : header.catchup;
    const std::string_view source = trimmed(attrs.catchupSource.data() ? attrs.catchupSource : header.catchupSource);
    extras.catchup.kind = catchupKindOf(kindText);
    // A source without a declared kind: a whole address is the default form,
    // anything else is appended to the channel's.
    if (extras.catchup.kind == CatchupKind::none && !source.empty())
        extras.catchup.kind = contains(source, "://") ? CatchupKind::defaultKind : CatchupKind::append;
    if (extras.catchup.kind != CatchupKind::none) {
        int days = -1;
        for (const std::string_view d :
             {attrs.catchupDays, attrs.tvgRec, attrs.timeshift, header.catchupDays, header.tvgRec, header.timeshift})
            if (days <= 0 && !d.empty()) days = intOf(d, -1);
        // Declared without a reach: a week, as providers keep most often.
        extras.catchup.days = days > 0 ? days : 7;
        // Catch-up addresses are made from it: no line break or NUL inside.
        if (!source.empty() && safeHeaderValue(source)) extras.catchup.source = sourceText_.of(source);
    }
    extras.radio = equalsNoCase(trimmed(attrs.radio), "true") || trimmed(attrs.radio) == "1";
}

void Builder::add(std::string_view line, int i, const EntryLines& entry, const Attributes& header) {
    const Attributes& attrs = entry.attrs;
    // Header pairs after "|" belong to the entry, not to the address. One
    // look finds the bar and what no address may hold: a line break inside
    // (a playlist that mixes them) or a NUL.
    std::string_view address;
    pipeUa_.clear();
    pipeReferrer_.clear();
    pipeCookie_.clear();
    const size_t stop = findAny(line, 0, '|', '\r', '\n', '\0');
    if (stop == std::string_view::npos || line[stop] == '|') {
        address = trimmed(line.substr(0, stop));
        if (stop != std::string_view::npos) readPipeHeaders(line.substr(stop + 1), pipeUa_, pipeReferrer_, pipeCookie_);
        if (address.empty()) return;
    } else {
        // A break of the other kind may still end the address (taken off
        // with the blanks around it).
        const size_t bar = line.find('|');
        address = trimmed(line.substr(0, bar));
        if (bar != std::string_view::npos) readPipeHeaders(line.substr(bar + 1), pipeUa_, pipeReferrer_, pipeCookie_);
        if (address.empty() || !safeHeaderValue(address)) return;
    }
    StreamAddress::Kind kind = kindOf(address);
    RecordText addressText;
    QByteArray resolvedBytes;
    if (kind == StreamAddress::Kind::none) {
        // A relative address is read against the playlist's own address;
        // anything else with a scheme of its own is refused.
        if (hasScheme(address) || base_.isEmpty()) return;
        const QUrl resolved = base_.resolved(QUrl(utf8ToQString(address)));
        const QString resolvedText = resolved.toString(QUrl::FullyEncoded);
        resolvedBytes = resolvedText.toUtf8();
        if (StreamAddress::kindOf(std::string_view(resolvedBytes.constData(), size_t(resolvedBytes.size()))) !=
            StreamAddress::Kind::web)
            return;
        kind = StreamAddress::Kind::web;
        addressText = RecordText(resolvedText);
    } else {
        addressText = RecordText::inBlock(blocks_, address); // no NUL: checked above
    }
    // The kind is read from the address as it will be opened.
    const std::string_view a =
        resolvedBytes.isEmpty() ? address : std::string_view(resolvedBytes.constData(), size_t(resolvedBytes.size()));

    // tvg-name, else the display name; both without blanks around them.
    const std::string_view display = trimmed(entry.displayName);
    const std::string_view tvgName = trimmed(attrs.tvgName);
    const std::string_view nameBytes = tvgName.empty() ? display : tvgName;
    // #EXTGRP names the group too, and wins over group-title.
    const std::string_view ownGroup = trimmed(entry.extgrp);
    const std::string_view groupBytes = ownGroup.empty() ? attrs.group : ownGroup;
    const ListOf list = kind == StreamAddress::Kind::network ? ListOf::channels : listOf(a);
    char digits[16];
    const RecordText id = RecordText::fromUtf8(
        std::string_view(digits, size_t(std::to_chars(digits, digits + sizeof digits, i).ptr - digits)));
    const std::string_view logoBytes = trimmed(attrs.logo);

    const Headers headers{
        headerValue(attrs.userAgent, entry.vlcUa, entry.httpUa, pipeUa_, header.userAgent),
        headerValue(attrs.referrer, entry.vlcReferrer, entry.httpReferrer, pipeReferrer_, header.referrer),
        headerValue({}, {}, entry.httpCookie, pipeCookie_, {})};
    const bool isChannel = list == ListOf::channels;
    std::shared_ptr<const ChannelExtras> headersOnly;
    if (!isChannel && headers.any()) headersOnly = sharedHeaders(headers);
    const bool declared =
        isChannel && (headers.any() || !attrs.tvgId.empty() || !tvgName.empty() || attrs.tvgShift.data() ||
                      header.tvgShift.data() || !attrs.chno.empty() || attrs.radio.data() || attrs.catchup.data() ||
                      header.catchup.data() || attrs.catchupSource.data() || header.catchupSource.data());
    std::shared_ptr<ChannelExtras> kept;
    std::unique_ptr<ChannelExtras> reportedExtras; // not made at all without --items
    ChannelExtras* extras = nullptr;
    if (declared) {
        kept = blocks_.make<ChannelExtras>();
        extras = kept.get();
    } else if (options_.onEntry) {
        reportedExtras = std::make_unique<ChannelExtras>();
        extras = reportedExtras.get();
    }
    if (extras) fillExtras(*extras, headers, entry, header, tvgName);
    // A record keeps its extras only when they say something.
    const bool hasExtras = kept && (!kept->headers.empty() || !kept->tvgId.isEmpty() || !kept->tvgName.isEmpty() ||
                                    kept->tvgShiftHours != 0 || kept->number >= 0 ||
                                    kept->catchup.kind != CatchupKind::none || kept->radio);

    std::unique_ptr<M3uEntry> reported;
    if (options_.onEntry) {
        reported = std::make_unique<M3uEntry>();
        reported->id = id;
        reported->displayName = textOf(display);
        reported->address = addressText;
        reported->logo = textOf(logoBytes);
        reported->extras = *extras;
    }

    if (list == ListOf::series) {
        const size_t at = seasonMark(nameBytes);
        if (at == std::string_view::npos) throw EntryError{QStringLiteral("no season mark in the name")};
        RecordText seasonNumber;
        QString seasonTitle;
        seasonTexts_.get(nameBytes.substr(at + 1, 2), seasonNumber, seasonTitle);
        const std::string_view seriesBytes = nameBytes.substr(0, at);
        if (!haveLast_ || seriesBytes != lastNameBytes_) {
            lastNameBytes_ = seriesBytes;
            lastSeriesName_ = textOf(trimmed(seriesBytes));
            lastSeriesId_ = seriesIdOf(textOf(seriesBytes));
            haveLast_ = true;
        }
        const RecordText& seriesId = lastSeriesId_;
        const RecordText& categoryId =
            seriesCats_.idFor(groupBytes, [this](std::string_view g) { return firstGroupName(groupText(g)); });
        const RecordText logo = recordTextOf(blocks_, logoBytes, entry.nul);

        if (out_.series.isEmpty() || out_.series.last()->id != seriesId) {
            closeSeries();
            auto series = blocks_.make<ContentModel>(
                seriesId, categoryId, lastSeriesName_.isEmpty() ? unknown_ : lastSeriesName_, RecordText(),
                zeroRating_, RecordText(), zero_, RecordText(), RecordText(), holds(keys_.favoriteSeries, seriesId),
                holds(keys_.watchedSeries, seriesId), 0.0);
            series->contentKind = ContentsType::series;
            out_.series.append(std::move(series));
        }
        // A series has no poster of its own: it shows its first episode's picture.
        if (out_.series.last()->icon.isEmpty()) out_.series.last()->icon = logo;
        // Seasons merge only with the season directly before them.
        if (currentSeasons_.isEmpty() || currentSeasons_.last()->seasonNumber != seasonNumber)
            currentSeasons_.append(std::make_shared<SeasonModel>(seasonTitle, QString(), seasonNumber, QString()));
        bool liked = false, seen = false;
        if (!keys_.favoriteEpisods.isEmpty() || !keys_.watchedEpisods.isEmpty()) {
            std::string episodeKey(seriesId.utf8());
            episodeKey += '-';
            episodeKey += id.utf8();
            liked = !keys_.favoriteEpisods.isEmpty() && keys_.favoriteEpisods.contains(episodeKey);
            seen = !keys_.watchedEpisods.isEmpty() && keys_.watchedEpisods.contains(episodeKey);
        }
        const RecordText title = recordTextOf(blocks_, nameBytes, entry.nul);
        auto episode = blocks_.make<EpisodModel>(id, seriesId, title, logo, seasonNumber, mp4_, RecordText(),
                                                 std::move(addressText), liked, seen, 0.0);
        episode->extras = std::move(headersOnly);
        currentEpisods_.append(std::move(episode));
        if (reported) {
            reported->kind = ContentsType::episod;
            reported->title = title;
            reported->group = categoryId;
        }
    } else if (list == ListOf::movies) {
        const RecordText& categoryId = movieCats_.idFor(groupBytes, [this](std::string_view g) { return groupText(g); });
        RecordText name = recordTextOf(blocks_, nameBytes, entry.nul);
        if (name.isEmpty()) name = unknown_;
        const bool liked = holds(keys_.favoriteMovies, id), seen = holds(keys_.watchedMovies, id);
        // The texts made for this record move into it (a copy of a text in a
        // block costs an atomic count up, and its drop one down).
        auto movie = blocks_.make<ContentModel>(id, categoryId, std::move(name), recordTextOf(blocks_, logoBytes, entry.nul),
                                                zeroRating_, RecordText(), zero_, std::move(addressText), RecordText(),
                                                liked, seen, 0.0);
        movie->extras = std::move(headersOnly);
        if (reported) {
            reported->kind = ContentsType::movie;
            reported->title = movie->title;
            reported->group = categoryId;
        }
        out_.movies.append(std::move(movie));
    } else {
        const RecordText& categoryId =
            channelCats_.idFor(groupBytes, [this](std::string_view g) { return firstGroupName(groupText(g)); });
        RecordText name = recordTextOf(blocks_, nameBytes, entry.nul);
        if (name.isEmpty()) name = unknown_;
        const bool liked = holds(keys_.favoriteChannels, id), seen = holds(keys_.watchedChannels, id);
        auto channel = blocks_.make<ChannelModel>(id, std::move(name), recordTextOf(blocks_, logoBytes, entry.nul), RecordText(),
                                                  ts_, categoryId, std::move(addressText), liked, seen);
        allNumbered_ = allNumbered_ && hasExtras && kept->number >= 0;
        if (hasExtras) channel->extras = std::move(kept);
        if (reported) {
            reported->kind = ContentsType::channel;
            reported->title = channel->title;
            reported->group = categoryId;
        }
        out_.channels.append(std::move(channel));
    }
    if (reported) options_.onEntry(*reported);
}

void Builder::expect(double partRead) {
    if (!(partRead > 0 && partRead < 1)) return;
    auto room = [partRead](auto& list) {
        // A little more than the share so far; room never written costs no memory.
        list.reserve(qsizetype(double(list.size()) / partRead * 1.05) + 64);
    };
    room(out_.movies);
    room(out_.channels);
}

void Builder::finish(const M3uWords& words) {
    closeSeries();

    // Channel numbers decide the order when every channel has one; equal
    // numbers keep their playlist order.
    // Playlists are often written in that order already: then nothing moves.
    const auto byNumber = [](const ChannelPtr& a, const ChannelPtr& b) { return a->extras->number < b->extras->number; };
    if (allNumbered_ && !std::is_sorted(out_.channels.cbegin(), out_.channels.cend(), byNumber))
        std::stable_sort(out_.channels.begin(), out_.channels.end(), byNumber);

    auto addVirtual = [](CategoryList& list, const QString& firstId, const QString& firstTitle,
                         const QString& favorites) {
        if (list.isEmpty()) return;
        list.insert(0, std::make_shared<CategoryModel>(firstId, firstTitle));
        list.insert(1, std::make_shared<CategoryModel>(QString(CategoryIds::favorites), favorites));
    };
    addVirtual(out_.movieCategories, QString(CategoryIds::continueWatching),
               words.continueWatching + QLatin1Char(' ') + words.movies, words.favorites);
    addVirtual(out_.seriesCategories, QString(CategoryIds::recent),
               words.recentlyViewed + QLatin1Char(' ') + words.series, words.favorites);
    addVirtual(out_.channelCategories, QString(CategoryIds::recent),
               words.recentlyViewed + QLatin1Char(' ') + words.channels, words.favorites);
}

} // namespace M3uEntries
