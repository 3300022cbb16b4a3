/*
 * Streams an XMLTV guide through an optional gzip stage into expat and gathers the wanted
 * programmes per channel. Each piece passes from feed to take, through inflateSome when it is
 * gzip, and on to parse, whose expat callbacks drive onStart, onText and onEnd. Those three share
 * the depth counter, the open field and the channel table in State. Faults and limits end in
 * stopWith, after which further input is ignored. finish comes last, once: it closes the input,
 * sorts each channel, fills in missing stops and moves everything into one flat programme list
 * with one text pool.
 */
#include "xmltv_reader.h"

#include "repositories/xmltv_values.h"

#include <expat.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The element a text belongs to, inside <programme> or <channel>.
enum class Field { none, title, description, category, episode, displayName };

// The value progChannel starts with, before a programme has named a channel.
constexpr uint32_t kNoChannel = std::numeric_limits<uint32_t>::max();

// A channel as met while reading: its programmes gather here until finish.
struct Gathered {
    // The id as the file writes it; guideKey is applied only for comparing.
    std::string id;
    QStringList names;
    QString icon;
    // Set by a <channel> element. An entry made only because a programme named the id stays
    // undeclared, and finish drops it if it holds no programmes.
    bool declared = false;
    // Decided by id when the entry is made; a display name can turn it on later, and nothing turns
    // it off.
    bool wanted = false;
    std::vector<KeptProgramme> programmes;
};

} // namespace

// Expat keeps a raw pointer to this object as its user data, so it must not move while the parser
// lives; the reader therefore holds it on the heap.
struct XmltvReader::State {
    GuideWanted wanted;
    XmltvLimits limits;
    XmltvCounts counts;
    XML_Parser parser = nullptr;
    QString stoppedAt;
    bool stopped = false;

    // gzip, told from the first two bytes
    enum class Form { unknown, plain, gzip } form = Form::unknown;
    std::string head; // the first bytes while the form is unknown
    z_stream zs{};
    // Tells the destructor whether inflateEnd is due.
    bool zsOpen = false;
    bool zsEnded = false; // a gzip member ended; more bytes start another
    // Output buffer of inflateSome, reused each round and sized only when the input is gzip.
    std::vector<char> inflated;

    // Reading state
    int depth = 0;
    // With depth counted from the root as 1, <channel> and <programme> sit at 2 and their children
    // at 3.
    bool inChannel = false;
    bool inProgramme = false;
    Field field = Field::none;
    // Depth of the element whose text is gathered; text at other depths is left out.
    int fieldDepth = 0;
    std::string text;
    bool textCut = false;
    // Points into channels, so it holds only while that vector does not grow. New entries come
    // from elements at depth 2, and onEnd clears the pointer when such an element closes.
    Gathered* channel = nullptr; // the <channel> being read
    // the <programme> being read
    uint32_t progChannel = kNoChannel;
    int64_t progStart = 0;
    // 0 means the guide gave no stop; finish then works one out.
    int64_t progStop = 0;
    // True once channel, times and window have passed; while false, the programme's child elements
    // are ignored.
    bool progOk = false;
    std::string title, description, category, episodeNs, episodeOnScreen;
    std::string episodeSystem;

    std::vector<Gathered> channels;
    // Maps the raw id to an index, not a pointer, because channels may reallocate as it grows.
    std::unordered_map<std::string, uint32_t> byId;
    TextPool pool;

    ~State() {
        if (parser) XML_ParserFree(parser);
        if (zsOpen) inflateEnd(&zs);
    }

    // The first reason is kept and later ones are dropped. XML_FALSE makes the stop final: expat
    // cannot be resumed after it.
    void stopWith(const QString& why) {
        if (stopped) return;
        stopped = true;
        stoppedAt = why;
        if (parser) XML_StopParser(parser, XML_FALSE);
    }

    QString where() const {
        return QStringLiteral("line %1, column %2")
            .arg(XML_GetCurrentLineNumber(parser))
            .arg(XML_GetCurrentColumnNumber(parser));
    }

    // Finds or makes the entry for an id. Both <channel> and <programme> come through here, so
    // either may be met first, and repeated ids share one entry.
    uint32_t channelIndex(const std::string& id) {
        auto it = byId.find(id);
        if (it != byId.end()) return it->second;
        const uint32_t i = uint32_t(channels.size());
        Gathered g;
        g.id = id;
        g.wanted = wanted.all || wanted.ids.contains(guideKey(QString::fromStdString(id)));
        channels.push_back(std::move(g));
        byId.emplace(id, i);
        return i;
    }

    // Expat passes names and values in turn, ended by a null pointer, hence the step of two.
    static const char* attr(const XML_Char** atts, const char* name) {
        for (int i = 0; atts[i]; i += 2)
            if (std::strcmp(atts[i], name) == 0) return atts[i + 1];
        return nullptr;
    }

    // Call this after depth has been raised for the element, since onText and endField's caller
    // compare against it.
    void startField(Field f) {
        field = f;
        fieldDepth = depth;
        text.clear();
        textCut = false;
    }

    void onStart(const XML_Char* name, const XML_Char** atts) {
        // Counted before any return, because onEnd lowers it for every element, skipped ones
        // included.
        ++depth;
        if (field != Field::none) return; // markup inside a text: skipped
        if (depth == 2 && std::strcmp(name, "programme") == 0) {
            inProgramme = true;
            // The early returns below leave this false, which is how a rejected programme loses
            // its texts too.
            progOk = false;
            title.clear();
            description.clear();
            category.clear();
            episodeNs.clear();
            episodeOnScreen.clear();
            const char* ch = attr(atts, "channel");
            const char* start = attr(atts, "start");
            const char* stop = attr(atts, "stop");
            if (!ch || !start) return;
            progChannel = channelIndex(ch);
            // A channel wanted only by display name becomes wanted when that name is read, so
            // programmes met before it are dropped here.
            if (!channels[progChannel].wanted) return;
            if (!parseTime(start, &progStart)) return;
            progStop = 0;
            if (stop && !parseTime(stop, &progStop)) return;
            // A programme without a stop ends where the next one starts; keep
            // it if it may still reach into the window.
            const int64_t stopOrStart = stop ? progStop : progStart + 86400;
            if (stop && progStop <= progStart) return;
            // The window is half open: a programme ending exactly at from or starting exactly at
            // to is out. Without a stop a full day is assumed, so one begun at 22:00 still passes
            // for a window opening at 06:00 the next day; finish checks again with the real end.
            if (stopOrStart <= limits.from || progStart >= limits.to) return;
            progOk = true;
        } else if (depth == 2 && std::strcmp(name, "channel") == 0) {
            const char* id = attr(atts, "id");
            inChannel = id != nullptr;
            if (!id) return;
            channel = &channels[channelIndex(id)];
            channel->declared = true;
        } else if (depth == 3 && inProgramme && progOk) {
            if (std::strcmp(name, "title") == 0) startField(Field::title);
            else if (std::strcmp(name, "desc") == 0) startField(Field::description);
            else if (std::strcmp(name, "category") == 0) startField(Field::category);
            else if (std::strcmp(name, "episode-num") == 0) {
                const char* system = attr(atts, "system");
                // Copied, because expat's attribute strings last only for the callback.
                episodeSystem = system ? system : "";
                startField(Field::episode);
            }
        } else if (depth == 3 && inChannel && channel) {
            // A channel may have several display names; all non-empty ones are kept, but only the
            // first non-empty icon.
            if (std::strcmp(name, "display-name") == 0) startField(Field::displayName);
            else if (std::strcmp(name, "icon") == 0 && channel->icon.isEmpty()) {
                if (const char* src = attr(atts, "src")) channel->icon = QString::fromUtf8(src);
            }
        }
    }

    // Expat may deliver one text in several calls, so pieces are appended until the element ends.
    void onText(const XML_Char* s, int len) {
        if (field == Field::none || depth != fieldDepth) return;
        // With maxText 8192 and 8000 bytes held, a piece of 500 adds 192 and marks the text as
        // cut.
        const size_t room = limits.maxText > text.size() ? limits.maxText - text.size() : 0;
        if (size_t(len) > room) {
            textCut = true;
            len = int(room);
        }
        text.append(s, size_t(len));
    }

    // The first text of each kind counts (a guide may give a title per language).
    static void keepFirst(std::string& into, std::string& text) {
        // An empty first text does not count, so a later one can still fill the slot.
        if (into.empty()) into.swap(text);
    }

    void endField() {
        // A cut text ends on a whole UTF-8 character.
        if (textCut) {
            size_t n = text.size();
            while (n > 0 && (static_cast<unsigned char>(text[n - 1]) & 0xC0) == 0x80) --n;
            // The loop above steps back over continuation bytes and this drops the lead byte. A
            // text ending in a lone C3 loses that byte; a last character of several bytes goes
            // even when it is whole.
            if (n > 0 && (static_cast<unsigned char>(text[n - 1]) & 0x80)) --n;
            text.resize(n);
        }
        switch (field) {
        case Field::title: keepFirst(title, text); break;
        case Field::description: keepFirst(description, text); break;
        case Field::category: keepFirst(category, text); break;
        case Field::episode:
            // Numbers in any other system are ignored.
            if (episodeSystem == "onscreen") keepFirst(episodeOnScreen, text);
            else if (episodeSystem == "xmltv_ns") keepFirst(episodeNs, text);
            break;
        case Field::displayName:
            if (channel) {
                const QString name = QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed();
                if (!name.isEmpty()) {
                    channel->names.append(name);
                    // From here on this channel's programmes pass the check in onStart.
                    if (!wanted.all && !channel->wanted && wanted.names.contains(guideKey(name)))
                        channel->wanted = true;
                }
            }
            break;
        case Field::none: break;
        }
        // Until this is reset, onStart treats every new element as markup inside the text.
        field = Field::none;
        text.clear();
    }

    void endProgramme() {
        inProgramme = false;
        if (!progOk) return;
        Gathered& g = channels[progChannel];
        // Programmes past the limit are dropped while reading goes on.
        if (g.programmes.size() >= limits.maxPerChannel) return;
        KeptProgramme p;
        p.start = progStart;
        p.stop = progStop;
        // Pool offsets are 32 bits wide. The margin covers four texts of maxText bytes and their
        // terminators, 32776 bytes by default.
        if (pool.size() > std::numeric_limits<uint32_t>::max() - 4 * limits.maxText - 8) {
            stopWith(QStringLiteral("the guide's texts are too large"));
            return;
        }
        p.text = uint32_t(pool.size());
        // The guide's own on-screen form is preferred over the one built from the zero-based
        // numbers.
        const std::string& episode = episodeOnScreen.empty() ? XmltvValues::episodeFromNs(episodeNs) : episodeOnScreen;
        // The order is fixed and an empty text still gets its NUL, so each text is found by
        // position. "News", "", "" and "S1 E5" take 5 + 1 + 1 + 6 = 13 bytes.
        for (const std::string* s : {&std::as_const(title), &std::as_const(description), &std::as_const(category), &episode}) {
            pool.append(*s);
            pool.push_back('\0');
        }
        p.textSize = uint32_t(pool.size()) - p.text;
        g.programmes.push_back(p);
    }

    void onEnd() {
        // The field must be closed before the programme is stored, and depth lowered last, since
        // both tests use the depth of the element that is closing.
        if (field != Field::none && depth == fieldDepth) endField();
        if (depth == 2) {
            if (inProgramme) {
                // Counts rejected programmes as well as kept ones.
                ++counts.programmesSeen;
                endProgramme();
            }
            inChannel = false;
            channel = nullptr;
        }
        --depth;
    }

    static void XMLCALL startCb(void* u, const XML_Char* name, const XML_Char** atts) {
        static_cast<State*>(u)->onStart(name, atts);
    }
    static void XMLCALL endCb(void* u, const XML_Char*) { static_cast<State*>(u)->onEnd(); }
    static void XMLCALL textCb(void* u, const XML_Char* s, int len) { static_cast<State*>(u)->onText(s, len); }
    static void XMLCALL entityCb(void* u, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                 const XML_Char*, const XML_Char*, const XML_Char*) {
        auto* st = static_cast<State*>(u);
        // Stopping at the declaration means no declared entity gets expanded; built-in ones such
        // as &amp; need no declaration and still work.
        st->stopWith(QStringLiteral("entity declarations are not read (%1)").arg(st->where()));
    }

    void makeParser() {
        // The encoding comes from the declaration (UTF-8, ISO-8859-1, US-ASCII,
        // UTF-16); texts reach us as UTF-8.
        parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &startCb, &endCb);
        XML_SetCharacterDataHandler(parser, &textCb);
        XML_SetEntityDeclHandler(parser, &entityCb);
        XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    }

    void parse(const char* data, size_t size, bool last) {
        if (stopped) return;
        // Checked before parsing, so a piece that would cross the limit is not read in part.
        if (counts.bytesDecoded + int64_t(size) > limits.maxBytes) {
            stopWith(QStringLiteral("the guide is larger than %1 MB").arg(limits.maxBytes >> 20));
            return;
        }
        counts.bytesDecoded += int64_t(size);
        // A stop made inside a callback also comes back as an error here; its reason is already
        // recorded.
        if (XML_Parse(parser, data, int(size), last ? XML_TRUE : XML_FALSE) == XML_STATUS_ERROR && !stopped) {
            stopWith(QStringLiteral("not read past line %1, column %2: %3")
                         .arg(XML_GetCurrentLineNumber(parser))
                         .arg(XML_GetCurrentColumnNumber(parser))
                         .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser)))));
        }
    }

    void inflateSome(const char* data, size_t size) {
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        zs.avail_in = uInt(size);
        while (!stopped && zs.avail_in > 0) {
            // The reset waits for further input, so zsEnded stays true when the file ends with a
            // member, which finish relies on.
            if (zsEnded) {
                // Another gzip member follows (concatenated files are valid gzip).
                inflateReset(&zs);
                zsEnded = false;
            }
            zs.next_out = reinterpret_cast<Bytef*>(inflated.data());
            zs.avail_out = uInt(inflated.size());
            const int rc = inflate(&zs, Z_NO_FLUSH);
            const size_t got = inflated.size() - zs.avail_out;
            // Parsed before the result code is looked at, so what was decoded ahead of damaged
            // data is kept.
            if (got) parse(inflated.data(), got, false);
            if (rc == Z_STREAM_END) zsEnded = true;
            else if (rc != Z_OK && rc != Z_BUF_ERROR) {
                stopWith(QStringLiteral("the gzip data is damaged"));
                return;
            } else if (rc == Z_BUF_ERROR && got == 0)
                return;
        }
    }

    void take(const char* data, size_t size) {
        if (form == Form::gzip) inflateSome(data, size);
        else parse(data, size, false);
    }
};

XmltvReader::XmltvReader(GuideWanted wanted, XmltvLimits limits) : d(std::make_unique<State>()) {
    d->wanted = std::move(wanted);
    d->limits = limits;
    d->makeParser();
}

XmltvReader::~XmltvReader() = default;

bool XmltvReader::feed(const char* data, size_t size) {
    if (d->stopped) return false;
    d->counts.bytesIn += int64_t(size);
    if (d->form == State::Form::unknown) {
        d->head.append(data, size);
        // A first piece of one byte cannot settle the form; it waits in head for the next.
        if (d->head.size() < 2) return true;
        const bool gz = uint8_t(d->head[0]) == 0x1f && uint8_t(d->head[1]) == 0x8b;
        d->form = gz ? State::Form::gzip : State::Form::plain;
        if (gz) {
            // Adding 16 makes zlib expect a gzip header and trailer; MAX_WBITS allows the largest
            // window.
            if (inflateInit2(&d->zs, 16 + MAX_WBITS) != Z_OK) {
                d->stopWith(QStringLiteral("gzip could not start"));
                return false;
            }
            d->zsOpen = true;
            d->inflated.resize(256 * 1024);
        }
        const std::string head = std::move(d->head);
        // A moved-from string has no promised content, and finish takes a non-empty head as input
        // still to be parsed.
        d->head.clear();
        d->take(head.data(), head.size());
    } else {
        d->take(data, size);
    }
    return !d->stopped;
}

void XmltvReader::stop(const QString& why) { d->stopWith(why); }

bool XmltvReader::stopped() const { return d->stopped; }
const XmltvCounts& XmltvReader::counts() const { return d->counts; }

KeptGuide XmltvReader::finish() {
    if (!d->stopped) {
        // Still filled only when the whole input was a single byte, too short to be gzip.
        if (!d->head.empty()) {
            d->form = State::Form::plain;
            const std::string head = std::move(d->head);
            d->parse(head.data(), head.size(), false);
        }
        if (d->form == State::Form::gzip && !d->zsEnded && !d->stopped)
            d->stopWith(QStringLiteral("the gzip data ends early"));
        // The empty last piece tells expat the document is over, so elements left open, or no
        // document at all, become an error.
        if (!d->stopped) d->parse(nullptr, 0, true);
    }
    KeptGuide guide;
    guide.stoppedAt = d->stoppedAt;
    size_t total = 0;
    for (const Gathered& g : d->channels)
        if (g.wanted) total += g.programmes.size();
    // An upper bound, as some programmes are still dropped below.
    guide.programmes.reserve(total);
    for (Gathered& g : d->channels) {
        if (!g.wanted) continue;
        if (!g.declared && g.programmes.empty()) continue;
        std::vector<KeptProgramme>& ps = g.programmes;
        // Stable, so programmes with the same start keep their order in the file.
        std::stable_sort(ps.begin(), ps.end(),
                         [](const KeptProgramme& a, const KeptProgramme& b) { return a.start < b.start; });
        KeptChannel c;
        c.id = QString::fromStdString(g.id);
        c.names = std::move(g.names);
        c.icon = std::move(g.icon);
        // A channel owns the run of count entries from first in the shared list, so its programmes
        // must be added without a break.
        c.first = uint32_t(guide.programmes.size());
        for (size_t i = 0; i < ps.size(); ++i) {
            KeptProgramme p = ps[i];
            if (p.stop == 0) {
                // No stop given: it ends where the next one starts.
                size_t j = i + 1;
                while (j < ps.size() && ps[j].start <= p.start) ++j;
                // The search skips equal starts: for 100, 100 and 200 without stops, the first two
                // end at 200. The last has no later start to end it and is dropped.
                if (j == ps.size()) continue;
                p.stop = ps[j].start;
            }
            // Needed again for the stops just worked out: with from at 1000, a start of 500
            // followed by one at 900 now ends too early.
            if (p.stop <= d->limits.from || p.start >= d->limits.to) continue;
            guide.programmes.push_back(p);
        }
        c.count = uint32_t(guide.programmes.size()) - c.first;
        // Swapping with an empty vector frees the memory now, so the gathered and the final lists
        // do not both exist in full.
        std::vector<KeptProgramme>().swap(ps);
        guide.channels.push_back(std::move(c));
    }
    // The programmes hold offsets, not pointers, so they stay right when the pool moves. Texts of
    // programmes dropped above remain in it.
    guide.pool = std::move(d->pool);
    guide.pool.shrink_to_fit(); // in place: the unused tail is handed back
    d->channels.clear();
    d->byId.clear();
    return guide;
}

