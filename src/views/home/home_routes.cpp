#include "views/home/home_routes.h"

#include "blocs/app_blocs.h"
#include "core/language_text.h"
#include "core/service_registry.h"
#include "repositories/playlist_repository.h"
#include "views/channels/live_tv_route.h"
#include "views/coming_soon/coming_soon_screen.h"
#include "views/contents/content_screen.h"
#include "views/latest/latest_screen.h"
#include "views/playlist/playlist_screen.h"
#include "views/setting/setting_screen.h"

#include <QString>

namespace {
QWidget* comingSoon(HomeMenu item, const AppBlocs& blocs, bool overHome) {
    const HomeMenuEntry& e = homeMenuEntry(item);
    return new ComingSoonScreen(blocs, getText(QString::fromLatin1(e.key), QString::fromLatin1(e.title)),
                                QString::fromLatin1(e.icon), overHome);
}
} // namespace

const HomeMenuEntry& homeMenuEntry(HomeMenu item) { return homeMenuEntries[int(item)]; }

QWidget* makeHomePane(HomeMenu item, const AppBlocs& blocs, UiContext& context) {
    switch (item) {
    case HomeMenu::Home:
        return new LatestScreen(ContentDeps::fromRegistry(blocs),
                                [blocs, &context] { return makeScreenOverHome(HomeMenu::LiveTv, blocs, context); });
    case HomeMenu::ChangePlaylist: return new PlaylistScreen(blocs, context, locator<PlaylistRepository>());
    case HomeMenu::Settings: return new SettingScreen(blocs, context, SettingDeps::fromRegistry());
    default: return comingSoon(item, blocs, false);
    }
}

QWidget* makeScreenOverHome(HomeMenu item, const AppBlocs& blocs, UiContext&) {
    if (item == HomeMenu::LiveTv) return makeChannelsScreen(blocs);
    if (item == HomeMenu::Movies) return new ContentScreen(ContentDeps::fromRegistry(blocs), ContentsType::movie);
    if (item == HomeMenu::Series) return new ContentScreen(ContentDeps::fromRegistry(blocs), ContentsType::series);
    return comingSoon(item, blocs, true);
}
