/*
 * Turns the text of a panel's JSON list into movie, series or channel records marked with what the
 * user liked, watched and left half played. Both readers drive a ListBuilder the same way:
 * startElement, one value per wanted field, then finish, which applies the record rules and
 * appends the record. The quick scanner goes first, and text it gives up on is read again from the
 * start by Boost.JSON through Handler, into a fresh builder. A failure in either reader ends in an
 * exception, so a caller gets the whole list or nothing.
 */
#include "xtream_list_parser.h"

#include "records/json_text.h"
#include "records/record_blocks.h"
#include "records/record_text.h"
#include "records/utf8_keys.h"
#include "repositories/xtream_list_fields.h"
#include "repositories/xtream_list_scanner.h"

#include <algorithm>
#include <boost/json/basic_parser_impl.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

namespace json = boost::json;
using namespace XtreamListFields;

namespace XtreamListFields {

// The table keeps views of the key texts, not copies, so the texts behind keys must outlive it.
// Each branch adds a field at most once, which keeps count within the FieldCount places of
// wanted_.
WantedKeys::WantedKeys(const XtreamListParser::Keys& keys) {
    int count = 0;
    auto add = [this, &count](std::string_view key, Field f) {
        // An empty key means the list has no such field, and its value then stays Absent in each
        // element. Keys above kLongest are dropped because from_ has no place for their length.
        if (!key.empty() && key.size() <= kLongest) wanted_[size_t(count++)] = Wanted{key, f};
    };
    // Sorted by length, then each length's first place.
    auto index = [this, &count] {
        // The stable sort keeps keys of one length in the order they were added; fieldOf returns
        // the first match, so the earlier of two equal keys wins.
        std::stable_sort(wanted_.begin(), wanted_.begin() + count,
                         [](const Wanted& a, const Wanted& b) { return a.key.size() < b.key.size(); });
        int i = 0;
        // For channels the sorted lengths are 4, 5, 5, 7, 7, 9, 11, 11, 19, so from_[5] is 1 and
        // from_[6] is 3: a five-byte key is compared with places 1 and 2, "added" and "liked". A
        // six-byte key gets the empty range 3 to 3. The loop runs to kLongest + 1 because fieldOf
        // also reads the place after the key's own length.
        for (size_t n = 0; n <= kLongest + 1; ++n) {
            while (i < count && wanted_[size_t(i)].key.size() < n)
                ++i;
            from_[n] = std::uint8_t(i);
        }
    };
    // Channels use fixed key names; keys.id, keys.icon and keys.trailer are not looked at here.
    if (keys.kind == ContentsType::channel) {
        add("stream_id", Id);
        add("name", Name);
        add("stream_icon", Icon);
        add("added", Added);
        add("container_extension", Extension);
        add("category_id", Category);
        add("m3u_url", M3uUrl);
        add("liked", Liked);
        add("watched", Watched);
        index();
        return;
    }
    add(keys.id, Id);
    add("category_id", Category);
    add("name", Name);
    add(keys.icon, Icon);
    add("rating", Rating);
    add("container_extension", Extension);
    add(keys.trailer, Trailer);
    add("added", Added);
    index();
}

// The keys and marks are held by reference and must live as long as the builder. expected only
// reserves room, so a wrong guess costs memory or regrowth, not records.
ListBuilder::ListBuilder(const XtreamListParser::Keys& keys, const Utf8Keys& favorites, const Utf8Keys& watched,
                         const Utf8Map<double>& progress, qsizetype expected)
    : wanted(keys), keys_(keys), favorites_(favorites), watched_(watched), progress_(progress) {
    if (keys.kind == ContentsType::channel)
        channels_.reserve(expected);
    else
        contents_.reserve(expected);
}

bool ListBuilder::finish() {
    return keys_.kind == ContentsType::channel ? finishChannel() : finishContent();
}

// The loader's rules for one movie or series (see ContentModel::fromJson for
// the record's own). The texts are moved out of values: the element is done
// with them.
bool ListBuilder::finishContent() {
    // Takes a value of whatever kind in its text form, so a rating of 7 and one of "7" both read
    // as "7". It cannot fail the element, unlike textOr below.
    auto formOr = [&](Field f, std::string_view fallback) {
        const Value::Kind k = values_[f].kind;
        return k == Value::Absent || k == Value::Null ? RecordText::fromUtf8(fallback) : textOf(f);
    };
    // Keys the record reads as text: null or absent give the fallback, a
    // non-string fails the element (and with it the list).
    auto textOr = [&](Field f, std::string_view fallback, bool& ok) {
        const Value::Kind k = values_[f].kind;
        if (k == Value::Absent || k == Value::Null) return RecordText::fromUtf8(fallback);
        // Only notes the failure; the caller looks at ok once, after the last textOr call.
        if (k != Value::String) ok = false;
        return textOf(f);
    };
    // A null id also becomes "null", since the readers store that word as the bytes of a null
    // value.
    RecordText id = values_[Id].kind == Value::Absent ? RecordText::fromUtf8("null") : textOf(Id);
    RecordText title = formOr(Name, "Unknown");
    // The fallback in formOr covers an absent or null name; this covers one that is there but
    // empty.
    if (title.isEmpty()) title = RecordText::fromUtf8("Unknown");
    RecordText added = formOr(Added, {});
    if (added.isEmpty()) added = RecordText::fromUtf8("0");
    bool ok = true;
    RecordText icon = textOr(Icon, {}, ok);
    RecordText extension = textOr(Extension, "mp4", ok);
    RecordText trailer = textOr(Trailer, {}, ok);
    if (!ok) return false;
    double p = 0.0;
    if (keys_.kind == ContentsType::movie) {
        // The resume position is looked up by the id's text form, so a numeric id 42 finds the
        // entry "42". Without an entry the position stays 0.
        if (const double* at = progress_.find(id.utf8())) {
            // A stored position that was not a number refuses the element, and with it the whole
            // list.
            if (std::isnan(*at)) return false;
            p = *at;
        }
    }
    // Both lookups need id, so they must come before it is moved into the record.
    const bool liked = !favorites_.isEmpty() && favorites_.contains(id.utf8());
    const bool seen = !watched_.isEmpty() && watched_.contains(id.utf8());
    auto c = blocks_.make<ContentModel>(std::move(id), formOr(Category, {}), std::move(title), std::move(icon),
                                        formOr(Rating, "0"), std::move(extension), std::move(added), RecordText(),
                                        std::move(trailer), liked, seen, p);
    c->contentKind = keys_.kind;
    contents_.append(std::move(c));
    return true;
}

// A live channel, as ChannelModel::fromJson reads one: the id and title in
// text form ("null" for an absent id, "Unknown" for an absent or empty
// title), the other texts text or nothing, the flags booleans or nothing; the
// marks then say whether it is liked and watched.
bool ListBuilder::finishChannel() {
    bool ok = true;
    auto textOr = [&](Field f, std::string_view fallback) {
        const Value::Kind k = values_[f].kind;
        if (k == Value::Absent || k == Value::Null) return RecordText::fromUtf8(fallback);
        if (k != Value::String) ok = false;
        return textOf(f);
    };
    // The list's own flags are checked for their type and then dropped: "liked": 1 fails the list,
    // while "liked": true passes without marking the channel.
    auto flagOk = [&](Field f) {
        const Value::Kind k = values_[f].kind;
        if (k != Value::Absent && k != Value::Null && k != Value::Bool) ok = false;
    };
    RecordText id = values_[Id].kind == Value::Absent ? RecordText::fromUtf8("null") : textOf(Id);
    // A null name gives the title "null" here, where finishContent gives "Unknown": only an absent
    // or empty one falls back.
    RecordText title = values_[Name].kind == Value::Absent ? RecordText::fromUtf8("Unknown") : textOf(Name);
    if (title.isEmpty()) title = RecordText::fromUtf8("Unknown");
    RecordText icon = textOr(Icon, {});
    RecordText added = textOr(Added, {});
    RecordText extension = textOr(Extension, "ts");
    RecordText category = textOr(Category, {});
    RecordText url = textOr(M3uUrl, {});
    flagOk(Liked);
    flagOk(Watched);
    if (!ok) return false;
    const bool liked = !favorites_.isEmpty() && favorites_.contains(id.utf8());
    const bool seen = !watched_.isEmpty() && watched_.contains(id.utf8());
    channels_.append(blocks_.make<ChannelModel>(std::move(id), std::move(title), std::move(icon), std::move(added),
                                                    std::move(extension), std::move(category), std::move(url), liked,
                                                    seen));
    return true;
}

} // namespace XtreamListFields

namespace {

// The decimal text of a whole number.
template <typename Int> std::string_view decimal(Int i, char (&buf)[24]) {
    // The longest 64-bit values take 20 characters, so 24 are enough and to_chars cannot run out
    // of room. The view points into buf and is good only as long as buf is.
    const auto r = std::to_chars(buf, buf + sizeof buf, i);
    return std::string_view(buf, size_t(r.ptr - buf));
}

// Boost.JSON's push parser over the list: bytes that are not UTF-8 read as
// replacement characters; any fault of the JSON fails the list.
struct Handler {
    // The parser requires these four limits of its handler; the largest size_t means that size
    // alone refuses nothing.
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);

    explicit Handler(ListBuilder& b) : builder(b) {}
    Handler(const Handler&) = delete;

    ListBuilder& builder;

    // 0 is outside the list, 1 between elements, 2 among an element's own members, 3 and more
    // inside a nested value.
    int depth = 0;
    // The field of the last key read at depth 2. Keys further down leave it alone, so it still
    // names the right field when a nested value closes.
    Field field = None;
    std::string part{}; // a string or key split across buffers
    // The text form (UTF-8) of an array or object under a wanted key, built
    // as it streams.
    std::string nested{};
    // One flag per open container of the nested text, true until its first item is written. Empty
    // means no such text is being built, which is also the case inside a nested value under an
    // unread key.
    std::vector<bool> nestedFirst{};
    bool afterKey = false;

    bool recordFailed = false;
    // recordFailed is what lets read() tell an element that breaks the rules from text that is not
    // a list; the error code alone only stops the parser.
    bool fail(json::error_code& ec) {
        recordFailed = true; // any error: the list is lost
        ec = json::error::syntax;
        return false;
    }
    bool inNested() const { return !nestedFirst.empty(); }
    // Separator before a value inside a nested container (keys carry their own).
    void nestedSep() {
        // The value {"a":1,"b":[2,3]} comes out as {a: 1, b: [2, 3]}: the values after "a: " and
        // "b: " use up afterKey and get no comma, 2 is first in its array, and 3 gets the comma.
        if (afterKey) {
            afterKey = false;
            return;
        }
        if (!nestedFirst.back()) nested += ", ";
        nestedFirst.back() = false;
    }
    // A scalar value at the current place; withText(use) calls use with its
    // UTF-8 text form, and only when the value is wanted.
    template <typename WithText> bool scalar(Value::Kind kind, WithText withText, json::error_code& ec) {
        if (depth == 0) {
            ec = json::error::syntax; // not a list at all
            return false;
        }
        if (depth == 1) return fail(ec); // list elements must be objects
        if (inNested()) {
            nestedSep();
            withText([this](std::string_view t) { nested += t; });
            return true;
        }
        // Whatever is left belongs to an unread key, or lies in a nested value under one, and is
        // dropped.
        if (depth == 2 && field != None)
            withText([this, kind](std::string_view t) { builder.set(field, kind, t); });
        return true;
    }

    bool on_document_begin(json::error_code&) { return true; }
    bool on_document_end(json::error_code&) { return true; }
    bool on_array_begin(json::error_code& ec) { return begin('[', ec, true); }
    bool on_array_end(std::size_t, json::error_code&) { return end(']'); }
    bool on_object_begin(json::error_code& ec) { return begin('{', ec, false); }
    bool on_object_end(std::size_t, json::error_code& ec) {
        // Depth 2 is the element itself, as an object nested in it closes at depth 3 or more. Its
        // record is made here, before the next element clears the values.
        if (depth == 2) {
            --depth;
            return builder.finish() || fail(ec);
        }
        return end('}');
    }
    bool begin(char open, json::error_code& ec, bool isArray) {
        if (depth == 0) {
            ++depth;
            if (isArray) return true;
            ec = json::error::syntax; // not a list at all
            return false;
        }
        if (depth == 1) {
            if (isArray) return fail(ec);
            ++depth;
            builder.startElement();
            return true;
        }
        if (inNested()) {
            nestedSep();
            nested += open;
            nestedFirst.push_back(true);
        } else if (depth == 2 && field != None) {
            // assign also throws away the text of the previous nested value, which end() leaves
            // behind.
            nested.assign(1, open);
            nestedFirst.push_back(true);
        }
        ++depth;
        return true;
    }
    bool end(char close) {
        --depth;
        if (depth == 0) return true;
        if (inNested()) {
            nested += close;
            nestedFirst.pop_back();
            // The flags run empty just when the outermost container closes, so the value is stored
            // once and complete. set copies it, which lets nested be reused.
            if (!inNested() && field != None) builder.set(field, Value::Other, nested);
        }
        return true;
    }
    bool on_string_part(json::string_view s, std::size_t, json::error_code&) {
        part.append(s.data(), s.size());
        return true;
    }
    bool on_string(json::string_view s, std::size_t, json::error_code& ec) {
        std::string_view bytes(s.data(), s.size());
        // Pieces are joined only when the parser split the string; one that arrives whole is
        // passed on without this extra copy.
        if (!part.empty()) {
            part.append(bytes);
            bytes = part;
        }
        const bool ok = scalar(
            Value::String, [bytes](auto use) { use(bytes); }, ec);
        // bytes may be a view of part, so part can be cleared only after scalar has passed them
        // on.
        part.clear();
        return ok;
    }
    bool on_key_part(json::string_view s, std::size_t, json::error_code&) {
        part.append(s.data(), s.size());
        return true;
    }
    bool on_key(json::string_view s, std::size_t, json::error_code&) {
        std::string_view k(s.data(), s.size());
        std::string whole;
        if (!part.empty()) {
            // The joined key needs a home of its own, because part must be empty before the
            // value's string arrives.
            whole = part + std::string(k);
            part.clear();
            k = whole;
        }
        if (inNested()) {
            if (!nestedFirst.back()) nested += ", ";
            nestedFirst.back() = false;
            nested += k;
            nested += ": ";
            // Only depth 2 sets field: in "info": {"name": "x"} with "info" unread, the inner
            // "name" does not pass for the element's own.
            afterKey = true;
        } else if (depth == 2) {
            field = builder.wanted.fieldOf(k);
        }
        return true;
    }
    // The pieces can be ignored, as the number callbacks below receive the finished value.
    bool on_number_part(json::string_view, json::error_code&) { return true; }
    bool on_int64(int64_t i, json::string_view, json::error_code& ec) {
        return scalar(
            Value::Other,
            [i](auto use) {
                char buf[24];
                use(decimal(i, buf));
            },
            ec);
    }
    // Reached by whole numbers too large for int64, such as 9223372036854775808.
    bool on_uint64(uint64_t u, json::string_view, json::error_code& ec) {
        return scalar(
            Value::Other,
            [u](auto use) {
                char buf[24];
                use(decimal(u, buf));
            },
            ec);
    }
    bool on_double(double d, json::string_view, json::error_code& ec) {
        return scalar(
            Value::Other,
            [d](auto use) {
                // The quick reader writes its reals with realText as well, so both give the same
                // text. t must stay alive while use reads the view of it.
                const QByteArray t = JsonText::realText(d).toLatin1();
                use(std::string_view(t.constData(), size_t(t.size())));
            },
            ec);
    }
    bool on_bool(bool b, json::error_code& ec) {
        return scalar(
            Value::Bool, [b](auto use) { use(b ? std::string_view("true") : std::string_view("false")); }, ec);
    }
    bool on_null(json::error_code& ec) {
        return scalar(
            Value::Null, [](auto use) { use(std::string_view("null")); }, ec);
    }
    bool on_comment_part(json::string_view, json::error_code&) { return true; }
    bool on_comment(json::string_view, json::error_code&) { return true; }
};

} // namespace

namespace XtreamListParser {

namespace {
// The records of a list, in builder.
void read(std::string_view text, const Keys& keys, const QSet<QString>& favorites, const QSet<QString>& watched,
          const QHash<QString, double>& progress, Reader reader, const std::function<void(ListBuilder&)>& take) {
    // The marks as UTF-8 keys, once per list (nothing to build when unmarked).
    const Utf8Keys favoriteKeys(favorites), watchedKeys(watched);
    // Only movies have resume positions, so other lists build an empty map.
    const Utf8Map<double> progressKeys(keys.kind == ContentsType::movie ? progress : QHash<QString, double>());
    // A guess of one element per 300 bytes, used only to reserve room: 30000 bytes reserve 100
    // records.
    const qsizetype expected = qsizetype(text.size() / 300);
    if (reader == Reader::Quick) {
        // The quick reader first; what it leaves, the full parser reads afresh.
        ListBuilder quick(keys, favoriteKeys, watchedKeys, progressKeys, expected);
        switch (XtreamListScanner::read(text, quick)) {
        case XtreamListScanner::Outcome::Read: take(quick); return;
        // A broken record rule is final, so the text is not read a second time.
        case XtreamListScanner::Outcome::RecordFailed: throw RecordError("a list element cannot become a record");
        case XtreamListScanner::Outcome::LeftToParser: break;
        }
    }
    // A new builder, because the quick one may already hold records of the elements before the
    // place where it gave up.
    ListBuilder builder(keys, favoriteKeys, watchedKeys, progressKeys, expected);
    json::basic_parser<Handler> p(JsonText::panelParseOptions(), builder);
    std::string mended;
    // mended is declared outside the call since the returned view may point into it while the
    // parser runs.
    text = JsonText::mendLoneSurrogates(text, mended);
    json::error_code ec;
    // The text is handed over in one go; false says no more follows, so a list cut short is an
    // error rather than a wait for more.
    p.write_some(false, text.data(), text.size(), ec);
    // Must be checked before ec, which fail() sets too; otherwise a bad element would be reported
    // as a text that is not a list.
    if (p.handler().recordFailed) throw RecordError("a list element cannot become a record");
    if (ec || !p.done()) throw NotAList("not a JSON list");
    take(builder);
}
} // namespace

ContentList parse(std::string_view text, const Keys& keys, const QSet<QString>& favorites, const QSet<QString>& watched,
                  const QHash<QString, double>& progress, Reader reader) {
    ContentList out;
    // The records are taken only after a complete read, so an exception leaves no partial list
    // behind.
    read(text, keys, favorites, watched, progress, reader, [&out](ListBuilder& b) { out = b.takeContents(); });
    return out;
}

ChannelList parseChannels(std::string_view text, const QSet<QString>& favorites, const QSet<QString>& watched,
                          Reader reader) {
    ChannelList out;
    // The builder refers to this temporary Keys, which lives until the call to read ends. The
    // empty trailer key is one that channels do not have.
    read(text, {ContentsType::channel, "stream_id", "stream_icon", {}}, favorites, watched, {}, reader,
         [&out](ListBuilder& b) { out = b.takeChannels(); });
    return out;
}

} // namespace XtreamListParser
