#pragma once
// The demo Xtream panel's player_api.php: the login answer without an
// action, and the catalogue actions the player uses.

#include "http_exchange.h"

class CatalogueGenerator;

class PanelApi {
public:
    PanelApi(CatalogueGenerator& catalogue, Credentials account, bool expired, int port);
    bool handle(Exchange& ex);

private:
    std::string loginJson() const;

    CatalogueGenerator& catalogue_;
    Credentials account_;
    bool expired_;
    int port_;
};
