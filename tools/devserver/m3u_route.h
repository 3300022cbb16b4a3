#pragma once
// The catalogue as an M3U playlist: the panel's get.php (with the account)
// and a plain playlist address that is not an Xtream login. Beside it a
// playlist written the way providers write theirs (/m3u/wild.m3u): guarded
// channels, catch-up in several forms, channel numbers, rtsp and radio,
// played from the media routes' /wild/ addresses.

#include "http_exchange.h"

class CatalogueGenerator;

class M3uRoute {
public:
    static constexpr const char* demoPath = "/m3u/demo.m3u";
    static constexpr const char* wildPath = "/m3u/wild.m3u";
    // What the guarded channels of the wild playlist must send.
    static constexpr const char* wildUserAgent = "IloWild/1.0";

    M3uRoute(CatalogueGenerator& catalogue, Credentials account);
    bool handle(Exchange& ex);

private:
    CatalogueGenerator& catalogue_;
    Credentials account_;
};
