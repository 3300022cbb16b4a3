#include "m3u_parser.h"

#include "core/json_utf8.h"
#include "records/record_blocks.h"
#include "records/stream_address.h"
#include "records/utf8_keys.h"

#include <QUrl>
#include <algorithm>
#include <array>
#include <boost/json/parse.hpp>
#include <charconv>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool contains(std::string_view hay, std::string_view needle) {
    return hay.find(needle) != std::string_view::npos;
}

char lower(char c) {
    // Only letters fold: or-ing 0x20 into any byte would read 0x1a as ':'.
    return c >= 'A' && c <= 'Z' ? char(c | 0x20) : c;
}

// s starts with prefix (given in lower case), letter case ignored.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lower(s[i]) != prefix[i]) return false;
    return true;
}

bool equalsNoCase(std::string_view s, std::string_view lowerText) {
    return s.size() == lowerText.size() && startsWithNoCase(s, lowerText);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// The first "S" followed by two digits, or npos.
size_t seasonMark(std::string_view name) {
    for (size_t i = 0; i + 2 < name.size(); ++i)
        if (name[i] == 'S' && unsigned(name[i + 1] - '0') < 10 && unsigned(name[i + 2] - '0') < 10)
            return i;
    return std::string_view::npos;
}

bool hasNul(std::string_view s) {
    // An empty view may have no data pointer, which memchr must not get.
    return !s.empty() && std::memchr(s.data(), '\0', s.size()) != nullptr;
}

// A header value may not carry a line break or NUL: it would end the header
// line and let a playlist add headers of its own.
bool safeHeaderValue(std::string_view v) {
    for (const char c : v)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    return true;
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

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Percent escapes decoded ("+" stays "+"; a broken escape stays as it is).
std::string percentDecoded(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(char(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

// A value given in quotes on a directive line (#EXTVLCOPT:http-user-agent="…").
std::string_view unquoted(std::string_view v) {
    v = trimmed(v);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

// What the attributes of an #EXTINF or #EXTM3U line and the directives of an
// entry say, as slices of the text (decoded values live in `decoded`).
struct Attributes {
    std::string_view tvgName, tvgId, logo, group, tvgShift, chno, radio;
    std::string_view catchup, catchupDays, catchupSource, tvgRec, timeshift;
    std::string_view userAgent, referrer, cookie;
    std::string_view guideUrl, guideUrl2, guideUrl3; // url-tvg, x-tvg-url, tvg-url (header only)

    void clear() { *this = Attributes(); }
};

// Sets a slice once: the first of a repeated attribute wins.
void setOnce(std::string_view& slot, std::string_view value) {
    if (slot.data() == nullptr) slot = value.data() ? value : std::string_view("", 0);
}

// One attribute by its name (any letter case).
void takeAttribute(Attributes& a, std::string_view key, std::string_view value) {
    const size_t n = key.size();
    if (n < 5 || n > 16) return;
    // The name in lower case, then compared whole with each known name.
    char k[16];
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        k[i] = char(c + (unsigned(c - 'A') < 26u ? 0x20 : 0));
    }
    auto is = [&](const auto& name) { return n == sizeof name - 1 && std::memcmp(k, name, sizeof name - 1) == 0; };
    switch (k[0]) {
    case 't':
        if (is("tvg-name")) setOnce(a.tvgName, value);
        else if (is("tvg-id")) setOnce(a.tvgId, value);
        else if (is("tvg-logo")) setOnce(a.logo, value);
        else if (is("tvg-shift")) setOnce(a.tvgShift, value);
        else if (is("tvg-chno")) setOnce(a.chno, value);
        else if (is("tvg-rec")) setOnce(a.tvgRec, value);
        else if (is("timeshift")) setOnce(a.timeshift, value);
        else if (is("tvg-url")) setOnce(a.guideUrl3, value);
        break;
    case 'g':
        if (is("group-title")) setOnce(a.group, value);
        break;
    case 'c':
        if (is("catchup")) setOnce(a.catchup, value);
        else if (is("catchup-days")) setOnce(a.catchupDays, value);
        else if (is("catchup-source")) setOnce(a.catchupSource, value);
        break;
    case 'u':
        if (is("user-agent")) setOnce(a.userAgent, value);
        else if (is("url-tvg")) setOnce(a.guideUrl, value);
        break;
    case 'h':
        if (is("http-user-agent")) setOnce(a.userAgent, value);
        else if (is("http-referrer") || is("http-referer")) setOnce(a.referrer, value);
        break;
    case 'r':
        if (is("referer") || is("referrer")) setOnce(a.referrer, value);
        else if (is("radio")) setOnce(a.radio, value);
        break;
    case 'x':
        if (is("x-tvg-url")) setOnce(a.guideUrl2, value);
        break;
    default: break;
    }
}

// The first byte at or after `from` that is one of a, b, c or d (npos when
// none is): sixteen bytes at a time where the processor allows.
size_t findAny(std::string_view s, size_t from, char a, char b, char c, char d) {
    size_t i = from;
#ifdef __SSE2__
    const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), vc = _mm_set1_epi8(c), vd = _mm_set1_epi8(d);
    for (; i + 16 <= s.size(); i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
        const auto hits = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)),
                                                                  _mm_or_si128(_mm_cmpeq_epi8(x, vc), _mm_cmpeq_epi8(x, vd)))));
        if (hits) return i + size_t(__builtin_ctz(hits));
    }
#endif
    for (; i < s.size(); ++i) {
        const char x = s[i];
        if (x == a || x == b || x == c || x == d) return i;
    }
    return std::string_view::npos;
}

// Reads `key=value` pairs (values in double quotes, single quotes or bare)
// up to the first comma outside quotes; returns what follows that comma (the
// display name), or a null view when there is none. Words without "=" (the
// duration) are passed over.
std::string_view readAttributes(std::string_view line, Attributes& a) {
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        const char c = line[i];
        if (c == ',') return line.substr(i + 1);
        if (isBlank(c)) {
            ++i;
            continue;
        }
        const size_t keyStart = i;
        i = findAny(line, i, '=', ',', ' ', '\t');
        if (i == std::string_view::npos) return {};
        if (line[i] != '=') continue; // a word without a value
        const std::string_view key = line.substr(keyStart, i - keyStart);
        ++i;
        std::string_view value;
        if (i < n && (line[i] == '"' || line[i] == '\'')) {
            const char q = line[i];
            const size_t close = findAny(line, i + 1, q, q, q, q);
            // An unclosed quote: nothing after it can be told apart.
            if (close == std::string_view::npos) return {};
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const size_t from = i;
            i = findAny(line, i, ',', ' ', '\t', ',');
            if (i == std::string_view::npos) i = n;
            value = line.substr(from, i - from);
        }
        takeAttribute(a, key, value);
    }
    return {};
}

// "Name"/"name" in a small JSON object of headers (#EXTHTTP:{…}).
void readHttpJson(std::string_view json, std::string& ua, std::string& referrer, std::string& cookie) {
    boost::system::error_code ec;
    const boost::json::value v = boost::json::parse(boost::json::string_view(json.data(), json.size()), ec);
    if (ec || !v.is_object()) return;
    for (const auto& kv : v.get_object()) {
        if (!kv.value().is_string()) continue;
        const std::string_view key(kv.key().data(), kv.key().size());
        const std::string_view value(kv.value().get_string().data(), kv.value().get_string().size());
        if (equalsNoCase(key, "user-agent")) ua.assign(value);
        else if (equalsNoCase(key, "referer") || equalsNoCase(key, "referrer")) referrer.assign(value);
        else if (equalsNoCase(key, "cookie")) cookie.assign(value);
    }
}

// The header pairs after "|" on an address line ("User-Agent=…&Referer=…").
void readPipeHeaders(std::string_view pairs, std::string& ua, std::string& referrer, std::string& cookie) {
    while (!pairs.empty()) {
        const size_t amp = pairs.find('&');
        const std::string_view pair = pairs.substr(0, amp);
        pairs = amp == std::string_view::npos ? std::string_view() : pairs.substr(amp + 1);
        const size_t eq = pair.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = trimmed(pair.substr(0, eq));
        const std::string value = percentDecoded(pair.substr(eq + 1));
        if (equalsNoCase(key, "user-agent")) ua = value;
        else if (equalsNoCase(key, "referer") || equalsNoCase(key, "referrer")) referrer = value;
        else if (equalsNoCase(key, "cookie")) cookie = value;
    }
}

CatchupKind catchupKindOf(std::string_view t) {
    t = trimmed(t);
    if (equalsNoCase(t, "default")) return CatchupKind::defaultKind;
    if (equalsNoCase(t, "append")) return CatchupKind::append;
    if (equalsNoCase(t, "shift") || equalsNoCase(t, "timeshift")) return CatchupKind::shift;
    if (equalsNoCase(t, "flussonic") || equalsNoCase(t, "fs") || equalsNoCase(t, "flussonic-hls") ||
        equalsNoCase(t, "flussonic-ts"))
        return CatchupKind::flussonic;
    if (equalsNoCase(t, "xc")) return CatchupKind::xc;
    return CatchupKind::none;
}

int intOf(std::string_view t, int fallback) {
    t = trimmed(t);
    int v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc() && r.ptr == t.data() + t.size() ? v : fallback;
}

double doubleOf(std::string_view t, bool* ok) {
    t = trimmed(t);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    *ok = r.ec == std::errc() && r.ptr == t.data() + t.size() && !t.empty();
    return *ok ? v : 0;
}

// The list an entry goes to, read from its address in one pass: movies
// ("/movie/", "vod", "=movie"), else series ("/series/"), else channels.
enum class ListOf { channels, movies, series };

template <size_t N> bool at(std::string_view s, size_t i, const char (&word)[N]) {
    return s.size() - i >= N - 1 && std::memcmp(s.data() + i, word, N - 1) == 0;
}

ListOf listOf(std::string_view a) {
    bool series = false;
    // What follows one '/', 'v' or '=': true when the entry is a movie.
    auto movieAt = [&](size_t i) {
        switch (a[i]) {
        case '/':
            if (at(a, i, "/movie/")) return true;
            if (at(a, i, "/series/")) series = true;
            return false;
        case 'v': return at(a, i, "vod");
        case '=': return at(a, i, "=movie");
        default: return false;
        }
    };
    size_t i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time: only the three bytes that can start a mark
    // are looked at.
    const __m128i slash = _mm_set1_epi8('/'), vee = _mm_set1_epi8('v'), equals = _mm_set1_epi8('=');
    for (; i + 16 <= a.size(); i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.data() + i));
        auto hits = unsigned(_mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(b, slash), _mm_cmpeq_epi8(b, vee)), _mm_cmpeq_epi8(b, equals))));
        while (hits) {
            if (movieAt(i + size_t(__builtin_ctz(hits)))) return ListOf::movies;
            hits &= hits - 1;
        }
    }
#endif
    for (; i < a.size(); ++i)
        if (movieAt(i)) return ListOf::movies;
    return series ? ListOf::series : ListOf::channels;
}

// Keeps the QString of the last value seen: consecutive entries usually
// repeat a header or a catch-up source, and then share one text.
struct LastText {
    std::string bytes;
    QString text;
    bool set = false;
    const QString& of(std::string_view v) {
        if (!set || v != bytes) {
            bytes.assign(v);
            text = textOf(v);
            set = true;
        }
        return text;
    }
};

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

    // The group of the entry before, which the next one usually shares.
    std::string_view lastBytes;
    const RecordText* last = nullptr;

    template <typename Derive> const RecordText& idFor(std::string_view groupBytes, Derive derive) {
        if (last && groupBytes == lastBytes) return *last;
        lastBytes = groupBytes;
        auto it = byGroup.find(groupBytes);
        if (it != byGroup.end()) return *(last = &it->second);
        const QString id = derive(groupBytes);
        if (!ids.contains(id)) {
            ids.insert(id);
            list.append(
                std::make_shared<CategoryModel>(id, id.isEmpty() ? QStringLiteral("Unknown") : id));
        }
        return *(last = &byGroup.emplace(groupBytes, RecordText(id)).first->second);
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
                   const ErrorSink& onError, const Options& options) {
    M3uCatalogue out;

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
    CategoryIndex movieCats{out.movieCategories, {}, {}, {}, nullptr};
    CategoryIndex seriesCats{out.seriesCategories, {}, {}, {}, nullptr};
    CategoryIndex channelCats{out.channelCategories, {}, {}, {}, nullptr};
    SeasonTexts seasonTexts;

    SeasonList currentSeasons;
    EpisodList currentEpisods;
    // The long lists are collected without moving what they already hold,
    // then handed to the catalogue in one go.
    std::deque<ContentPtr> movies;
    std::deque<ChannelPtr> channels;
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

    // A UTF-8 byte order mark is not part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Lines end in LF, CRLF or (old Mac tools) CR alone: a text whose first
    // line break is a lone CR is read by CR, any other by LF with a CR
    // before it dropped.
    char eol = '\n';
    {
        const size_t cr = text.find('\r');
        if (cr != std::string_view::npos && (cr + 1 >= text.size() || text[cr + 1] != '\n') &&
            cr < text.find('\n'))
            eol = '\r';
    }

    // The playlist's defaults, from its #EXTM3U line.
    Attributes header;
    // The entry being read: its #EXTINF line's attributes and display name,
    // then what the lines up to its address add.
    Attributes attrs;
    std::string_view displayName, extgrp;
    std::string vlcUa, vlcReferrer, httpUa, httpReferrer, httpCookie, pipeUa, pipeReferrer, pipeCookie;
    bool pending = false;
    bool firstLine = true;
    int number = -1;

    // Texts repeated from entry to entry, converted once.
    LastText uaText, referrerText, cookieText, sourceText;
    // The headers of the last movie or episode that had any.
    std::shared_ptr<const ChannelExtras> lastHeaders;
    std::string lastUa, lastReferrer, lastCookie;
    const QUrl base = [&] {
        const QUrl u(options.baseAddress);
        const QString scheme = u.scheme().toLower();
        return scheme == QLatin1String("http") || scheme == QLatin1String("https") ? u : QUrl();
    }();
    bool allNumbered = true;

    auto headerValue = [](std::string_view own, std::string_view vlc, std::string_view http, std::string_view pipe,
                          std::string_view playlist) -> std::string_view {
        // The most specific wins: the address's own pairs, then the lines
        // before it, then the #EXTINF attributes, then the playlist's default.
        for (const std::string_view v : {pipe, vlc, http, own, playlist})
            if (!v.empty() && safeHeaderValue(v)) return v;
        return {};
    };

    auto finishEntry = [&](std::string_view line, int i) {
        // Header pairs after "|" belong to the entry, not to the address.
        std::string_view address = trimmed(line);
        pipeUa.clear();
        pipeReferrer.clear();
        pipeCookie.clear();
        if (const size_t bar = line.find('|'); bar != std::string_view::npos) {
            address = trimmed(line.substr(0, bar));
            readPipeHeaders(line.substr(bar + 1), pipeUa, pipeReferrer, pipeCookie);
        }
        if (address.empty() || hasNul(address)) return;
        StreamAddress::Kind kind = StreamAddress::kindOf(address);
        RecordText addressText;
        QString resolvedText;
        if (kind == StreamAddress::Kind::none) {
            // A relative address is read against the playlist's own address;
            // anything else with a scheme of its own is refused.
            bool hasScheme = false;
            for (size_t k = 0; k < address.size(); ++k) {
                const char c = address[k];
                if (c == ':') {
                    hasScheme = k > 0;
                    break;
                }
                const bool schemeChar = (lower(c) >= 'a' && lower(c) <= 'z') ||
                                        (k > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
                if (!schemeChar) break;
            }
            if (hasScheme || base.isEmpty()) return;
            const QUrl resolved = base.resolved(QUrl(utf8ToQString(address)));
            resolvedText = resolved.toString(QUrl::FullyEncoded);
            const QByteArray r = resolvedText.toUtf8();
            if (StreamAddress::kindOf(std::string_view(r.constData(), size_t(r.size()))) != StreamAddress::Kind::web)
                return;
            kind = StreamAddress::Kind::web;
            addressText = RecordText(resolvedText);
        } else {
            addressText = recordTextOf(blocks, address);
        }
        // The kind is read from the address as it will be opened.
        const QByteArray resolvedBytes = resolvedText.isEmpty() ? QByteArray() : resolvedText.toUtf8();
        const std::string_view a =
            resolvedText.isEmpty() ? address : std::string_view(resolvedBytes.constData(), size_t(resolvedBytes.size()));

        // tvg-name, else the display name; both without blanks around them.
        const std::string_view display = trimmed(displayName);
        const std::string_view tvgName = trimmed(attrs.tvgName);
        const std::string_view nameBytes = tvgName.empty() ? display : tvgName;
        // #EXTGRP names the group too, and wins over group-title.
        const std::string_view ownGroup = trimmed(extgrp);
        const std::string_view groupBytes = ownGroup.empty() ? attrs.group : ownGroup;
        const ListOf list = kind == StreamAddress::Kind::network ? ListOf::channels : listOf(a);
        char digits[16];
        const RecordText id = RecordText::fromUtf8(
            std::string_view(digits, size_t(std::to_chars(digits, digits + sizeof digits, i).ptr - digits)));
        const std::string_view logoBytes = trimmed(attrs.logo);

        // The stream's headers, for any kind of entry.
        const std::string_view ua = headerValue(attrs.userAgent, vlcUa, httpUa, pipeUa, header.userAgent);
        const std::string_view ref = headerValue(attrs.referrer, vlcReferrer, httpReferrer, pipeReferrer, header.referrer);
        const std::string_view cookie = headerValue({}, {}, httpCookie, pipeCookie, {});
        // What a channel (and --items) carries beyond the basic record.
        const bool anyHeader = !ua.empty() || !ref.empty() || !cookie.empty();
        const bool isChannel = list == ListOf::channels;
        // Movies and episodes keep only the headers, shared by consecutive
        // entries that send the same ones.
        std::shared_ptr<const ChannelExtras> headersOnly;
        if (!isChannel && anyHeader) {
            if (!lastHeaders || ua != lastUa || ref != lastReferrer || cookie != lastCookie) {
                auto h = blocks.make<ChannelExtras>();
                if (!ua.empty()) h->headers.userAgent = uaText.of(ua);
                if (!ref.empty()) h->headers.referrer = referrerText.of(ref);
                if (!cookie.empty()) h->headers.cookie = cookieText.of(cookie);
                lastUa.assign(ua);
                lastReferrer.assign(ref);
                lastCookie.assign(cookie);
                lastHeaders = std::move(h);
            }
            headersOnly = lastHeaders;
        }
        const bool declared =
            isChannel && (anyHeader || !attrs.tvgId.empty() || !tvgName.empty() || attrs.tvgShift.data() ||
                          header.tvgShift.data() || !attrs.chno.empty() || attrs.radio.data() ||
                          attrs.catchup.data() || header.catchup.data() || attrs.catchupSource.data() ||
                          header.catchupSource.data());
        std::shared_ptr<ChannelExtras> kept;
        std::unique_ptr<ChannelExtras> reportedExtras; // not made at all without --items
        ChannelExtras* extras = nullptr;
        if (declared) {
            kept = blocks.make<ChannelExtras>();
            extras = kept.get();
        } else if (options.onEntry) {
            reportedExtras = std::make_unique<ChannelExtras>();
            extras = reportedExtras.get();
        }
        const bool full = extras != nullptr;
        if (extras) {
            if (!ua.empty()) extras->headers.userAgent = uaText.of(ua);
            if (!ref.empty()) extras->headers.referrer = referrerText.of(ref);
            if (!cookie.empty()) extras->headers.cookie = cookieText.of(cookie);
        }
        if (full) {
            if (!attrs.tvgId.empty()) extras->tvgId = recordTextOf(blocks, trimmed(attrs.tvgId));
            if (!tvgName.empty()) extras->tvgName = recordTextOf(blocks, tvgName);
            bool ok = false;
            extras->tvgShiftHours = doubleOf(attrs.tvgShift, &ok);
            if (!ok) extras->tvgShiftHours = doubleOf(header.tvgShift, &ok);
            if (!attrs.chno.empty()) extras->number = std::max(-1, intOf(attrs.chno, -1));
            const std::string_view kindText = attrs.catchup.data() ? attrs.catchup : header.catchup;
            const std::string_view source =
                trimmed(attrs.catchupSource.data() ? attrs.catchupSource : header.catchupSource);
            extras->catchup.kind = catchupKindOf(kindText);
            // A source without a declared kind: a whole address is the
            // default form, anything else is appended to the channel's.
            if (extras->catchup.kind == CatchupKind::none && !source.empty())
                extras->catchup.kind = contains(source, "://") ? CatchupKind::defaultKind : CatchupKind::append;
            if (extras->catchup.kind != CatchupKind::none) {
                int days = -1;
                for (const std::string_view d : {attrs.catchupDays, attrs.tvgRec, attrs.timeshift, header.catchupDays,
                                                 header.tvgRec, header.timeshift})
                    if (days <= 0 && !d.empty()) days = intOf(d, -1);
                // Declared without a reach: a week, as providers keep most often.
                extras->catchup.days = days > 0 ? days : 7;
                if (!source.empty() && !hasNul(source)) extras->catchup.source = sourceText.of(source);
            }
            extras->radio = equalsNoCase(trimmed(attrs.radio), "true") || trimmed(attrs.radio) == "1";
        }
        // A record keeps its extras only when they say something.
        const bool hasExtras = kept && (!kept->headers.empty() || !kept->tvgId.isEmpty() || !kept->tvgName.isEmpty() ||
                                        kept->tvgShiftHours != 0 || kept->number >= 0 ||
                                        kept->catchup.kind != CatchupKind::none || kept->radio);

        std::unique_ptr<M3uEntry> reported;
        if (options.onEntry) {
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
            seasonTexts.get(nameBytes.substr(at + 1, 2), seasonNumber, seasonTitle);
            const std::string_view seriesBytes = nameBytes.substr(0, at);
            if (!haveLast || seriesBytes != lastNameBytes) {
                lastNameBytes = seriesBytes;
                lastSeriesName = textOf(trimmed(seriesBytes));
                lastSeriesId = seriesIdOf(textOf(seriesBytes));
                haveLast = true;
            }
            const RecordText& seriesId = lastSeriesId;
            const RecordText& categoryId = seriesCats.idFor(groupBytes, firstGroup);
            const RecordText logo = recordTextOf(blocks, logoBytes);

            if (out.series.isEmpty() || out.series.last()->id != seriesId) {
                closeSeries();
                auto series = blocks.make<ContentModel>(
                    seriesId, categoryId, lastSeriesName.isEmpty() ? unknown : lastSeriesName, RecordText(),
                    zeroRating, RecordText(), zero, RecordText(), RecordText(), holds(keys.favoriteSeries, seriesId),
                    holds(keys.watchedSeries, seriesId), 0.0);
                series->contentKind = ContentsType::series;
                out.series.append(std::move(series));
            }
            // A series has no poster of its own: it shows its first
            // episode's picture.
            if (out.series.last()->icon.isEmpty()) out.series.last()->icon = logo;
            // Seasons merge only with the season directly before them.
            if (currentSeasons.isEmpty() || currentSeasons.last()->seasonNumber != seasonNumber)
                currentSeasons.append(std::make_shared<SeasonModel>(seasonTitle, QString(), seasonNumber, QString()));
            bool liked = false, seen = false;
            if (!keys.favoriteEpisods.isEmpty() || !keys.watchedEpisods.isEmpty()) {
                std::string episodKey(seriesId.utf8());
                episodKey += '-';
                episodKey += id.utf8();
                liked = !keys.favoriteEpisods.isEmpty() && keys.favoriteEpisods.contains(episodKey);
                seen = !keys.watchedEpisods.isEmpty() && keys.watchedEpisods.contains(episodKey);
            }
            const RecordText title = recordTextOf(blocks, nameBytes);
            auto episod = blocks.make<EpisodModel>(id, seriesId, title, logo, seasonNumber, mp4, RecordText(),
                                                   std::move(addressText), liked, seen, 0.0);
            episod->extras = std::move(headersOnly);
            currentEpisods.append(std::move(episod));
            if (reported) {
                reported->kind = ContentsType::episod;
                reported->title = title;
                reported->group = categoryId;
            }
        } else if (list == ListOf::movies) {
            const RecordText& categoryId = movieCats.idFor(groupBytes, wholeGroup);
            RecordText name = recordTextOf(blocks, nameBytes);
            if (name.isEmpty()) name = unknown;
            const bool liked = holds(keys.favoriteMovies, id), seen = holds(keys.watchedMovies, id);
            // The texts made for this record move into it (a copy of a text
            // in a block costs an atomic count up, and its drop one down).
            auto movie = blocks.make<ContentModel>(id, categoryId, std::move(name), recordTextOf(blocks, logoBytes),
                                                   zeroRating, RecordText(), zero, std::move(addressText),
                                                   RecordText(), liked, seen, 0.0);
            movie->extras = std::move(headersOnly);
            if (reported) {
                reported->kind = ContentsType::movie;
                reported->title = movie->title;
                reported->group = categoryId;
            }
            movies.push_back(std::move(movie));
        } else {
            const RecordText& categoryId = channelCats.idFor(groupBytes, firstGroup);
            RecordText name = recordTextOf(blocks, nameBytes);
            if (name.isEmpty()) name = unknown;
            const bool liked = holds(keys.favoriteChannels, id), seen = holds(keys.watchedChannels, id);
            auto channel = blocks.make<ChannelModel>(id, std::move(name), recordTextOf(blocks, logoBytes), RecordText(),
                                                     ts, categoryId, std::move(addressText), liked, seen);
            allNumbered = allNumbered && hasExtras && kept->number >= 0;
            if (hasExtras) channel->extras = std::move(kept);
            if (reported) {
                reported->kind = ContentsType::channel;
                reported->title = channel->title;
                reported->group = categoryId;
            }
            channels.push_back(std::move(channel));
        }
        if (reported) options.onEntry(*reported);
    };

    auto endPending = [&](int i) {
        if (pending && onError) onError(i, QStringLiteral("the entry has no address line"));
        pending = false;
    };

    size_t at = 0;
    const size_t size = text.size();
    while (at < size) {
        const char* lineStart = text.data() + at;
        const void* found = std::memchr(lineStart, eol, size - at);
        const size_t end = found ? size_t(static_cast<const char*>(found) - text.data()) : size;
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Leading blanks, and the CR of a CRLF (or the LF of an LFCR).
        while (!line.empty() && isBlank(line.front()))
            line.remove_prefix(1);
        if (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        if (!line.empty() && line.front() == (eol == '\r' ? '\n' : '\r')) line.remove_prefix(1);
        if (line.empty()) continue;
        const bool first = firstLine;
        firstLine = false;

        if (line.front() == '#') {
            if (startsWithNoCase(line, "#extinf:")) {
                endPending(number);
                attrs.clear();
                extgrp = {};
                vlcUa.clear();
                vlcReferrer.clear();
                httpUa.clear();
                httpReferrer.clear();
                httpCookie.clear();
                displayName = readAttributes(line.substr(8), attrs);
                pending = true;
                ++number;
            } else if (first && startsWithNoCase(line, "#extm3u")) {
                readAttributes(line.substr(7), header);
                for (const std::string_view list : {header.guideUrl, header.guideUrl2, header.guideUrl3}) {
                    // Several guides may be listed, separated by commas.
                    for (const QString& u : textOf(list).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                        const QString g = u.trimmed();
                        if (!g.isEmpty() && !out.guideUrls.contains(g)) out.guideUrls << g;
                    }
                }
            } else if (!pending) {
                continue;
            } else if (startsWithNoCase(line, "#extgrp:")) {
                extgrp = line.substr(8);
            } else if (startsWithNoCase(line, "#extvlcopt:")) {
                const std::string_view opt = trimmed(line.substr(11));
                const size_t eq = opt.find('=');
                if (eq == std::string_view::npos) continue;
                const std::string_view key = trimmed(opt.substr(0, eq));
                const std::string_view value = unquoted(opt.substr(eq + 1));
                if (equalsNoCase(key, "http-user-agent")) vlcUa.assign(value);
                else if (equalsNoCase(key, "http-referrer") || equalsNoCase(key, "http-referer"))
                    vlcReferrer.assign(value);
            } else if (startsWithNoCase(line, "#exthttp:")) {
                readHttpJson(line.substr(9), httpUa, httpReferrer, httpCookie);
            }
            continue;
        }
        // Text outside an entry (a banner between groups) means nothing.
        if (!pending) continue;
        pending = false;
        const int i = number;
        try {
            finishEntry(line, i);
        } catch (const EntryError& e) {
            if (onError) onError(i, e.what);
        }
    }
    endPending(number);
    closeSeries();
    auto handOver = [](auto& from, auto& to) {
        to.reserve(qsizetype(from.size()));
        for (auto& r : from)
            to.append(std::move(r));
        from.clear();
    };
    handOver(movies, out.movies);
    handOver(channels, out.channels);

    // Channel numbers decide the order when every channel has one; equal
    // numbers keep their playlist order.
    if (allNumbered && !out.channels.isEmpty())
        std::stable_sort(out.channels.begin(), out.channels.end(),
                         [](const ChannelPtr& a, const ChannelPtr& b) { return a->extras->number < b->extras->number; });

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
