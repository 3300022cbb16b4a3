#pragma once
// The portal's web page (under /portal/): the user types the MAC address
// and device key that the player shows, then lists, adds and deletes the
// device's playlists. Plain HTML forms; the key is checked on every change
// and travels only in POST bodies, never in an address.

#include "http_exchange.h"

#include <optional>

class PortalDb;
class PortalApi;
struct PortalDevice;

class PortalWeb {
public:
    PortalWeb(PortalDb& db, const PortalApi& api);
    bool handle(Exchange& ex);

private:
    std::optional<PortalDevice> authenticate(Exchange& ex);
    void loginPage(Exchange& ex, int status, const std::string& error);
    void devicePage(Exchange& ex, const PortalDevice& device, const std::string& message,
                    const std::string& error);
    void add(Exchange& ex, const PortalDevice& device);
    void remove(Exchange& ex, const PortalDevice& device);

    PortalDb& db_;
    const PortalApi& api_;
};
