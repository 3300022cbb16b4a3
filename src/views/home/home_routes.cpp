#include "views/home/home_routes.h"

#include "core/language_text.h"
#include "views/channels/live_tv_route.h"
#include "views/coming_soon/coming_soon_screen.h"

#include <QString>

namespace {
struct Entry {
    const char* key;
    const char* title;
    const char* icon;
};
Entry entryOf(HomeMenu item) {
    switch (item) {
    case HomeMenu::Home: return {"home", "Home", "home-w.png"};
    case HomeMenu::LiveTv: return {"live_tv", "Live TV", "television-w.png"};
    case HomeMenu::Movies: return {"movies", "Movies", "movie-reel-w.png"};
    case HomeMenu::Series: return {"series", "Series", "series-w.png"};
    case HomeMenu::ChangePlaylist: return {"change_playlist", "Change Playlist", "playlist-w.png"};
    case HomeMenu::Settings: return {"settings", "Settings", "setting-w.png"};
    }
    return {"home", "Home", "home-w.png"};
}

QWidget* comingSoon(HomeMenu item, bool overHome) {
    const Entry e = entryOf(item);
    return new ComingSoonScreen(getText(QString::fromLatin1(e.key), QString::fromLatin1(e.title)),
                                QString::fromLatin1(e.icon), overHome);
}
} // namespace

QWidget* makeHomePane(HomeMenu item) { return comingSoon(item, false); }

QWidget* makeScreenOverHome(HomeMenu item) {
    if (item == HomeMenu::LiveTv) return makeChannelsScreen();
    return comingSoon(item, true);
}
