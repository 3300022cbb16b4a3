/*
 * Builds the live TV screen from the app's shared services, leaving engine configuration and guide
 * source to the screen's defaults.
 */
#include "views/channels/live_tv_route.h"

#include "blocs/app_blocs.h"
#include "core/service_registry.h"
#include "repositories/player_repository.h"
#include "views/channels/channels_screen.h"

QWidget* makeChannelsScreen(const AppBlocs& blocs) {
    ChannelsScreen::Options o;
    o.deps = ContentDeps::fromRegistry(blocs);
    o.player = &locator<PlayerRepository>();
    return new ChannelsScreen(std::move(o));
}
