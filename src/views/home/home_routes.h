#pragma once
// The home menu in one place: its six entries (language key, default title,
// icon) and the screens behind them, the content pane's screens (home,
// playlists, settings) and the ones opened over the home screen (live TV,
// movies, series). Screens plug in here and get what they need from the
// arguments.

class QWidget;
struct AppBlocs;

enum class HomeMenu { Home = 0, LiveTv = 1, Movies = 2, Series = 3, ChangePlaylist = 4, Settings = 5 };

struct HomeMenuEntry {
    HomeMenu item;
    const char* key;   // language key of the title
    const char* title; // its default
    const char* icon;  // file name under the images
    bool overHome;     // opens over the home screen, else in the content pane
};

// The menu, top to bottom.
inline constexpr HomeMenuEntry homeMenuEntries[] = {
    {HomeMenu::Home, "home", "Home", "home-w.png", false},
    {HomeMenu::LiveTv, "live_tv", "Live TV", "television-w.png", true},
    {HomeMenu::Movies, "movies", "Movies", "movie-reel-w.png", true},
    {HomeMenu::Series, "series", "Series", "series-w.png", true},
    {HomeMenu::ChangePlaylist, "change_playlist", "Change Playlist", "playlist-w.png", false},
    {HomeMenu::Settings, "settings", "Settings", "setting-w.png", false},
};

const HomeMenuEntry& homeMenuEntry(HomeMenu item);

// A new screen for a menu item: the content pane's (Home, ChangePlaylist,
// Settings) or one to open over the home screen (LiveTv, Movies, Series), as
// the entry's overHome says.
QWidget* makeMenuScreen(HomeMenu item, const AppBlocs& blocs);
