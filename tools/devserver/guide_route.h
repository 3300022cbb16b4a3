#pragma once
// Programme guides in XMLTV: the panel's full guide (xmltv.php, the same
// programmes as get_simple_data_table) and the demo M3U playlist's guide
// (plain and gzip), which carries the awkward cases a real guide has: a
// channel known only by its name, one missing, times in other zones, guide
// times that the playlist corrects with tvg-shift, titles with "&" and
// non-ASCII letters. The demo playlist itself is served here too, its
// header pointing at that guide.

#include "http_exchange.h"

#include <cstdint>
#include <string>

class CatalogueGenerator;

class GuideRoute {
public:
    static constexpr const char* demoGuidePath = "/xmltv/demo.xml";
    static constexpr const char* demoGuideGzPath = "/xmltv/demo.xml.gz";

    GuideRoute(CatalogueGenerator& catalogue, Credentials account, std::string baseUrl);
    bool handle(Exchange& ex);

    // The panel's guide of every channel.
    std::string panelGuide(int64_t now) const;
    // The demo playlist's guide, with the cases above.
    std::string demoGuide(int64_t now) const;
    // The demo playlist: url-tvg to the gzip guide, tvg-shift on two channels
    // (+1 h on the fourth, -1.5 h on the sixth).
    std::string demoPlaylist(const std::string& m3u) const;

    // The hours the demo guide is off for a channel, which the playlist's
    // tvg-shift puts right.
    static double demoShiftHours(int channelIndex);

private:
    CatalogueGenerator& catalogue_;
    Credentials account_;
    std::string base_;
};
