#pragma once
// The screens behind the home menu. One place to plug each screen in: the
// content pane's screens (home, playlists, settings) and the ones opened over
// the home screen (live TV, movies, series).

class QWidget;

enum class HomeMenu { Home = 0, LiveTv = 1, Movies = 2, Series = 3, ChangePlaylist = 4, Settings = 5 };

// A new screen for the content pane (Home, ChangePlaylist, Settings).
QWidget* makeHomePane(HomeMenu item);
// A new full screen to open over the home screen (LiveTv, Movies, Series).
QWidget* makeScreenOverHome(HomeMenu item);
