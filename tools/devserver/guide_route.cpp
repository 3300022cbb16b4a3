/*
 * Writes XMLTV guides and the demo playlist from the generated catalogue and serves them over
 * HTTP. handle() chooses by path, and both guides come from guideText(), whose demo flag switches
 * on the altered ids, zones and times. The demo guide and demoPlaylist() share demoShiftHours():
 * the guide writes its times wrong by that amount and the playlist's tvg-shift undoes it, so
 * neither side can change alone.
 */
#include "guide_route.h"

#include "catalogue_generator.h"
#include "guide_text.h"
#include "m3u_route.h"

#include <QDateTime>
#include <cmath>
#include <cstdio>

namespace {

using GuideText::gzip;
using GuideText::xmlEscape;
using GuideText::xmltvTime;

// What the demo guide alters for one channel; the defaults leave a channel unaltered, as the panel
// guide needs.
struct GuideChannel {
    std::string id;
    int offsetMinutes = 0; // the zone the times are written in
    int64_t off = 0;       // seconds the written times are off
    std::string titlePrefix;
};

} // namespace

// The catalogue is kept by reference and must outlive the route. baseUrl must not end in a slash,
// because paths that begin with one are appended to it.
GuideRoute::GuideRoute(CatalogueGenerator& catalogue, Credentials account, std::string baseUrl)
    : catalogue_(catalogue), account_(std::move(account)), base_(std::move(baseUrl)) {}

double GuideRoute::demoShiftHours(int i) {
    if (i == 3) return 1;
    if (i == 5) return -1.5;
    return 0;
}

namespace {
// Settles every channel's id first, since the channel elements and the later programme elements
// must carry the same one.
std::string guideText(const CatalogueGenerator& c, int64_t now, bool demo) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
                      "<tv generator-info-name=\"ilo-devserver\">\n";
    std::vector<GuideChannel> channels(size_t(c.channelCount()));
    for (int i = 0; i < c.channelCount(); ++i) {
        GuideChannel& g = channels[size_t(i)];
        g.id = "ilo" + std::to_string(i + 1) + ".demo";
        if (!demo) continue;
        // Channel 2 is known to the guide by another id: the playlist finds it by name.
        if (i == 1) g.id = "by-name-only";
        // The zone changes only how a time is written, not the instant: 20:00 UTC becomes 15:00
        // -0500 at -300.
        g.offsetMinutes = i % 3 == 0 ? 0 : i % 3 == 1 ? 60 : -300;
        // The sign is the reverse of the playlist's shift. Index 3 has +1 h, so off is -3600 and a
        // 20:00 programme is written as 19:00; index 5 has -1.5 h, so off is 5400 and 20:00
        // becomes 21:30.
        g.off = -int64_t(std::llround(GuideRoute::demoShiftHours(i) * 3600));
        if (i == 0) g.titlePrefix = "Caf\xC3\xA9 & Cr\xC3\xA8me \xE2\x80\x94 ";
    }
    auto skipped = [demo](int i) { return demo && i == 2; }; // channel 3 has no guide at all
    for (int i = 0; i < c.channelCount(); ++i) {
        if (skipped(i)) continue;
        out += "  <channel id=\"" + xmlEscape(channels[size_t(i)].id) + "\">\n    <display-name>" +
               xmlEscape(c.channelTitle(i)) + "</display-name>\n    <icon src=\"" + xmlEscape(c.channelLogo(i)) +
               "\"/>\n  </channel>\n";
    }
    for (int i = 0; i < c.channelCount(); ++i) {
        // Must skip the same channels as the loop above, or programmes would name a channel that
        // was never declared.
        if (skipped(i)) continue;
        const GuideChannel& g = channels[size_t(i)];
        for (const CatalogueGenerator::EpgSlot& s : c.epgSlots(i, now)) {
            out += "  <programme start=\"" + xmltvTime(s.start + g.off, g.offsetMinutes) + "\" stop=\"" +
                   xmltvTime(s.stop + g.off, g.offsetMinutes) + "\" channel=\"" + xmlEscape(g.id) +
                   "\">\n    <title lang=\"en\">" + xmlEscape(g.titlePrefix + s.title) + "</title>\n    <desc>" +
                   xmlEscape(s.description) + "</desc>\n    <category>" +
                   xmlEscape(c.categoryName(CatalogueGenerator::Kind::live,
                                            i % c.categoryCount(CatalogueGenerator::Kind::live))) +
                   "</category>\n  </programme>\n";
        }
    }
    out += "</tv>\n";
    return out;
}
} // namespace

std::string GuideRoute::panelGuide(int64_t now) const { return guideText(catalogue_, now, false); }
std::string GuideRoute::demoGuide(int64_t now) const { return guideText(catalogue_, now, true); }

std::string GuideRoute::demoPlaylist(const std::string& m3u) const {
    std::string out = "#EXTM3U url-tvg=\"" + base_ + demoGuideGzPath + "\"";
    // Drops the playlist's own #EXTM3U but keeps what followed it on that line; a text without the
    // header goes below the new one.
    out += m3u.compare(0, 7, "#EXTM3U") == 0 ? m3u.substr(7) : "\n" + m3u;
    for (int i = 0; i < catalogue_.channelCount(); ++i) {
        const double h = demoShiftHours(i);
        if (h == 0) continue;
        // The closing quote is part of the search, so ilo4.demo cannot match inside a longer id.
        const std::string tag = "tvg-id=\"ilo" + std::to_string(i + 1) + ".demo\"";
        const size_t at = out.find(tag);
        if (at == std::string::npos) continue;
        char shift[32];
        // %g drops trailing zeros, giving "1" and "-1.5".
        std::snprintf(shift, sizeof shift, " tvg-shift=\"%g\"", h);
        out.insert(at + tag.size(), shift);
    }
    return out;
}

// Returns false, with the answer untouched, when the path is none of the four served here.
bool GuideRoute::handle(Exchange& ex) {
    const int64_t now = QDateTime::currentSecsSinceEpoch();
    if (ex.path == "/xmltv.php") {
        if (!account_.matches(ex.param("username"), ex.param("password"))) {
            ex.text(401, "Unauthorized\n");
            return true;
        }
        ex.text(200, panelGuide(now), "application/xml; charset=utf-8");
        return true;
    }
    if (ex.path == demoGuidePath) {
        ex.text(200, demoGuide(now), "application/xml; charset=utf-8");
        return true;
    }
    if (ex.path == demoGuideGzPath) {
        ex.text(200, gzip(demoGuide(now)), "application/gzip");
        return true;
    }
    if (ex.path == M3uRoute::demoPath) {
        const std::string output = ex.param("output");
        // A missing or unknown output value selects the non-HLS playlist.
        const bool hls = output == "m3u8" || output == "hls";
        ex.text(200, demoPlaylist(catalogue_.m3u(hls, account_.user, account_.password)), "audio/x-mpegurl");
        return true;
    }
    return false;
}
