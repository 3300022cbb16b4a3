#include "m3u_parser.h"

#include "repositories/m3u_attributes.h"
#include "repositories/m3u_entries.h"

#include <cstring>
#include <string_view>

using namespace M3uText;

namespace M3uParser {

M3uCatalogue parse(std::string_view text, const ViewingMarks& marks, const M3uWords& words,
                   const ErrorSink& onError, const Options& options) {
    M3uCatalogue out;
    M3uEntries::Builder records(out, marks, options);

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
    // The entry being read: its #EXTINF line, then what the lines up to its
    // address add.
    M3uEntries::EntryLines entry;
    bool pending = false;
    bool firstLine = true;
    int number = -1;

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
                entry.clear();
                entry.displayName = readAttributes(line.substr(8), entry.attrs, &entry.nul);
                pending = true;
                ++number;
                if (number == 4096) records.expect(double(at) / double(size));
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
                entry.extgrp = line.substr(8);
            } else if (startsWithNoCase(line, "#extvlcopt:")) {
                const std::string_view opt = trimmed(line.substr(11));
                const size_t eq = opt.find('=');
                if (eq == std::string_view::npos) continue;
                const std::string_view key = trimmed(opt.substr(0, eq));
                const std::string_view value = unquoted(opt.substr(eq + 1));
                if (equalsNoCase(key, "http-user-agent")) entry.vlcUa.assign(value);
                else if (equalsNoCase(key, "http-referrer") || equalsNoCase(key, "http-referer"))
                    entry.vlcReferrer.assign(value);
            } else if (startsWithNoCase(line, "#exthttp:")) {
                readHttpJson(line.substr(9), entry.httpUa, entry.httpReferrer, entry.httpCookie);
            }
            continue;
        }
        // Text outside an entry (a banner between groups) means nothing.
        if (!pending) continue;
        pending = false;
        const int i = number;
        try {
            records.add(line, i, entry, header);
        } catch (const M3uEntries::EntryError& e) {
            if (onError) onError(i, e.what);
        }
    }
    endPending(number);
    records.finish(words);
    return out;
}

} // namespace M3uParser
