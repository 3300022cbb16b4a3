/*
 * Writes two playlists as text: a fixed list of odd entries built here, and the catalogue's own
 * list, fetched from CatalogueGenerator. handle() picks by path, fills in the reply and returns
 * true, or returns false and leaves the exchange alone. The fixed list points at addresses that
 * MediaRoutes answers, so its paths and header values have to change together with serveWild().
 */
#include "m3u_route.h"

#include "catalogue_generator.h"

M3uRoute::M3uRoute(CatalogueGenerator& catalogue, Credentials account)
    : catalogue_(catalogue), account_(std::move(account)) {}

namespace {
std::string wildPlaylist(const std::string& b, const Credentials& account) {
    const std::string ua = M3uRoute::wildUserAgent;
    std::string out = "#EXTM3U url-tvg=\"" + b + "/m3u/wild.xml\" catchup-days=\"3\"\n";
    // The number is used three times: entry 2 gets channel number 2, the id wild2 and the logo
    // /images/channel/2.png. The last argument may hold an option line in front of the address.
    auto entry = [&](int number, const std::string& attrs, const std::string& name, const std::string& lines) {
        out += "#EXTINF:-1 tvg-chno=\"" + std::to_string(number) + "\" tvg-id=\"wild" + std::to_string(number) +
               "\" tvg-logo=\"" + b + "/images/channel/" + std::to_string(number) + ".png\" " + attrs + "," + name +
               "\n" + lines + "\n";
    };
    // Listed out of order: the numbers decide.
    entry(2, "group-title=\"Guarded\"", "Needs a Referer",
          "#EXTVLCOPT:http-referrer=" + b + "/wild/\n" + b + "/wild/referer/live.ts");
    entry(1, "user-agent=\"" + ua + "\" group-title=\"Guarded\"", "Needs a User-Agent", b + "/wild/ua/live.ts");
    // The header value is percent-encoded here and decodes to wildUserAgent. It is written out by
    // hand, as in the episode entry below, so a new wildUserAgent must be repeated in both.
    entry(3, "group-title=\"Guarded\"", "Headers after the address", b + "/wild/ua/live.ts|User-Agent=IloWild%2F1.0");
    // {utc} and {utcend} go out as they stand, for the player to fill in.
    entry(4, "catchup=\"default\" catchup-source=\"" + b + "/wild/archive/{utc}/{utcend}.mkv\" group-title=\"Catch-up\"",
          "Archive, default form", b + "/wild/plain/live.ts");
    entry(5, "catchup=\"shift\" group-title=\"Catch-up\"", "Archive, shift form", b + "/wild/shift/live.ts");
    entry(6, "catchup=\"flussonic\" group-title=\"Catch-up\"", "Archive, flussonic form", b + "/wild/fs/news/mpegts");
    entry(7, "catchup=\"xc\" group-title=\"Catch-up\"", "Archive, xc form",
          b + "/live/" + account.user + "/" + account.password + "/1.ts");
    entry(8, "group-title=\"Other\"", "Camera over rtsp", "rtsp://127.0.0.1:9/wild");
    entry(9, "radio=\"true\" group-title=\"Other\"", "Ilo Radio", b + "/wild/radio.wav");
    // A film and an episode behind the same User-Agent check: one says it on
    // a line of its own, the other after its address.
    out += "#EXTINF:-1 tvg-logo=\"" + b + "/images/movie/1.png\" group-title=\"Guarded films\",Guarded Film (2024)\n"
           "#EXTVLCOPT:http-user-agent=" + ua + "\n" + b + "/wild/ua/movie/1.mkv\n";
    out += "#EXTINF:-1 tvg-name=\"Guarded Show S01E01\" group-title=\"Guarded shows\",Guarded Show S01E01\n" + b +
           "/wild/ua/series/1.mkv|User-Agent=IloWild%2F1.0\n";
    return out;
}
} // namespace

bool M3uRoute::handle(Exchange& ex) {
    if (ex.path == wildPath) {
        ex.text(200, wildPlaylist(catalogue_.baseUrl(), account_), "audio/x-mpegurl");
        return true;
    }
    const bool panel = ex.path == "/get.php";
    if (!panel && ex.path != demoPath) return false;
    // Only the panel address asks for the account; demoPath skips this test and gets the same
    // playlist.
    if (panel && !account_.matches(ex.param("username"), ex.param("password"))) {
        ex.text(401, "Unauthorized\n");
        return true;
    }
    const std::string output = ex.param("output");
    // Other values, such as "ts", leave hls false.
    const bool hls = output == "m3u8" || output == "hls";
    ex.text(200, catalogue_.m3u(hls, account_.user, account_.password), "audio/x-mpegurl");
    return true;
}
