/*
 * Looks up menu entries and builds a new screen on each request, leaving its placing to the
 * caller.
 */
#include "views/home/home_routes.h"

#include "blocs/app_blocs.h"
#include "core/service_registry.h"
#include "views/channels/live_tv_route.h"
#include "views/contents/content_screen.h"
#include "views/latest/latest_screen.h"
#include "views/playlist/playlist_screen.h"
#include "views/setting/setting_screen.h"

// Indexes by the enum's value without a bounds check, so the table must keep the enum's order.
const HomeMenuEntry& homeMenuEntry(HomeMenu item) { return homeMenuEntries[int(item)]; }

QWidget* makeMenuScreen(HomeMenu item, const AppBlocs& blocs) {
    switch (item) {
    case HomeMenu::Home:
        // The callback holds its own copy of blocs, as it can run after this call's reference is
        // gone.
        return new LatestScreen(ContentDeps::fromRegistry(blocs),
                                [blocs] { return makeMenuScreen(HomeMenu::LiveTv, blocs); });
    case HomeMenu::LiveTv: return makeChannelsScreen(blocs);
    case HomeMenu::Movies: return new ContentScreen(ContentDeps::fromRegistry(blocs), ContentsType::movie);
    case HomeMenu::Series: return new ContentScreen(ContentDeps::fromRegistry(blocs), ContentsType::series);
    case HomeMenu::ChangePlaylist: return new PlaylistScreen(blocs);
    case HomeMenu::Settings: return new SettingScreen(blocs, SettingDeps::fromRegistry());
    }
    // Reached only by a value outside the enum.
    return nullptr;
}
