#include "m3u_route.h"

#include "catalogue_generator.h"

M3uRoute::M3uRoute(CatalogueGenerator& catalogue, Credentials account)
    : catalogue_(catalogue), account_(std::move(account)) {}

bool M3uRoute::handle(Exchange& ex) {
    const bool panel = ex.path == "/get.php";
    if (!panel && ex.path != demoPath) return false;
    if (panel && !account_.matches(ex.param("username"), ex.param("password"))) {
        ex.text(401, "Unauthorized\n");
        return true;
    }
    const std::string output = ex.param("output");
    const bool hls = output == "m3u8" || output == "hls";
    ex.text(200, catalogue_.m3u(hls, account_.user, account_.password), "audio/x-mpegurl");
    return true;
}
