/*
 * Writes a kept guide as lines of text and rebuilds it from them, keeping the programmes that
 * touch a time window. A programme line names no channel: it belongs to the last channel line
 * before it, so the order of lines is part of the format. Texts are escaped on writing, which lets
 * the reader split at raw newlines and tabs first and unescape each field afterwards. A line that
 * does not fit the format makes the whole text count as no cache.
 */
#include "guide_cache.h"

#include <charconv>
#include <string>
#include <vector>

namespace {

constexpr std::string_view kMagic = "ilo-guide 1";

// Works byte by byte, which suits UTF-8: the bytes of a multi-byte character are all 0x80 or above
// and cannot match one of the four escaped characters.
void escaped(std::string& out, std::string_view s) {
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

void escaped(std::string& out, const QString& s) {
    const QByteArray u = s.toUtf8();
    escaped(out, std::string_view(u.constData(), size_t(u.size())));
}

// Reads left to right and consumes each escape whole, so two backslashes followed by t give a
// backslash and a t, not a tab. Any other escaped character stands for itself, and a lone
// backslash at the end is kept.
template <typename Out> void unescaped(Out& out, std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            c = n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        }
        out += c;
    }
}

QString unescapedText(std::string_view s) {
    std::string u;
    unescaped(u, s);
    return QString::fromUtf8(u.data(), qsizetype(u.size()));
}

// Splits one line at tabs.
void fields(std::string_view line, std::vector<std::string_view>& out) {
    // n tabs give n + 1 fields, empty ones included, so even an empty line has an f[0] to test.
    // The pieces are views into the line's text, and out is reused to save allocations.
    out.clear();
    size_t at = 0;
    for (;;) {
        const size_t tab = line.find('\t', at);
        out.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
        if (tab == std::string_view::npos) break;
        at = tab + 1;
    }
}

// The number must fill the field: "12x" and an empty field both fail, while a leading minus is
// accepted.
bool number(std::string_view s, int64_t* v) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), *v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

} // namespace

namespace GuideCache {

QByteArray encode(const KeptGuide& guide, int64_t fetchedAt, const QStringList& urls) {
    std::string out;
    // Only an estimate to save reallocations; the string still grows if escapes or names need
    // more.
    out.reserve(guide.pool.size() + guide.programmes.size() * 28 + 64);
    out += kMagic;
    out += '\t';
    out += std::to_string(fetchedAt);
    for (const QString& u : urls) {
        out += '\t';
        escaped(out, u);
    }
    out += '\n';
    for (const KeptChannel& c : guide.channels) {
        out += "C\t";
        escaped(out, c.id);
        out += '\t';
        escaped(out, c.icon);
        // The names come last on the line because their number varies; the reader takes every
        // field from the fourth on as a name.
        for (const QString& n : c.names) {
            out += '\t';
            escaped(out, n);
        }
        out += '\n';
        for (auto* p = guide.begin(c); p != guide.end(c); ++p) {
            out += "P\t";
            out += std::to_string(p->start);
            out += '\t';
            out += std::to_string(p->stop);
            const KeptTexts t = guide.texts(*p);
            for (std::string_view s : {t.title, t.description, t.category, t.episode}) {
                out += '\t';
                escaped(out, s);
            }
            out += '\n';
        }
    }
    return QByteArray(out.data(), qsizetype(out.size()));
}

std::optional<CachedGuide> decode(std::string_view text, int64_t from, int64_t to) {
    std::vector<std::string_view> f;
    size_t at = 0;
    // Accepts a last line without a newline. After it, at lies beyond the end, so the next call
    // returns false.
    auto nextLine = [&](std::string_view* line) {
        if (at >= text.size()) return false;
        size_t nl = text.find('\n', at);
        if (nl == std::string_view::npos) nl = text.size();
        *line = text.substr(at, nl - at);
        at = nl + 1;
        return true;
    };
    std::string_view line;
    if (!nextLine(&line)) return std::nullopt;
    fields(line, f);
    CachedGuide out;
    // The first field must equal kMagic in full, so a text written under a different header is
    // turned down before any of it is used.
    if (f.size() < 2 || f[0] != kMagic || !number(f[1], &out.fetchedAt)) return std::nullopt;
    for (size_t i = 2; i < f.size(); ++i) out.urls.append(unescapedText(f[i]));
    auto guide = std::make_shared<KeptGuide>();
    guide->pool.reserve(text.size() / 2);
    KeptChannel* channel = nullptr;
    while (nextLine(&line)) {
        fields(line, f);
        if (f[0] == "C" && f.size() >= 3) {
            // A channel's count is known only when the next one starts: with first = 0 and three
            // programmes kept, the next channel starts at 3 and the count becomes 3. It is written
            // before push_back below, which may move the channels.
            if (channel) channel->count = uint32_t(guide->programmes.size()) - channel->first;
            KeptChannel c;
            c.id = unescapedText(f[1]);
            c.icon = unescapedText(f[2]);
            for (size_t i = 3; i < f.size(); ++i) c.names.append(unescapedText(f[i]));
            c.first = uint32_t(guide->programmes.size());
            guide->channels.push_back(std::move(c));
            // Taken afresh after each push_back, as growth of the vector makes the earlier pointer
            // invalid.
            channel = &guide->channels.back();
        } else if (f[0] == "P" && f.size() == 7 && channel) {
            KeptProgramme p;
            if (!number(f[1], &p.start) || !number(f[2], &p.stop)) return std::nullopt;
            // With from = 100 and to = 200, a programme of 50 to 100 is skipped and one of 199 to
            // 250 is kept. Skipping comes before the pool is touched, so no unused text is left in
            // it.
            if (p.stop <= from || p.start >= to) continue;
            p.text = uint32_t(guide->pool.size());
            for (size_t i = 3; i < 7; ++i) {
                unescaped(guide->pool, f[i]);
                guide->pool += '\0';
            }
            // The size includes the zero byte after each of the four texts: "A", "", "B", "" take
            // 2 + 1 + 2 + 1 = 6 bytes.
            p.textSize = uint32_t(guide->pool.size()) - p.text;
            guide->programmes.push_back(p);
        } else {
            return std::nullopt;
        }
    }
    // No further channel line follows the last channel, so its count is closed here.
    if (channel) channel->count = uint32_t(guide->programmes.size()) - channel->first;
    guide->pool.shrink_to_fit();
    out.guide = std::move(guide);
    return out;
}

} // namespace GuideCache
