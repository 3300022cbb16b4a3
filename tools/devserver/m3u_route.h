#pragma once
// The catalogue as an M3U playlist: the panel's get.php (with the account)
// and a plain playlist address that is not an Xtream login.

#include "http_exchange.h"

class CatalogueGenerator;

class M3uRoute {
public:
    static constexpr const char* demoPath = "/m3u/demo.m3u";

    M3uRoute(CatalogueGenerator& catalogue, Credentials account);
    bool handle(Exchange& ex);

private:
    CatalogueGenerator& catalogue_;
    Credentials account_;
};
