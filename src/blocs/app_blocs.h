#pragma once
// The five state machines of the app root, handed to each screen through its
// constructor (screens never search their parents for them). The app root
// owns them and outlives every screen.

class PlayListBloc;
class ContentBloc;
class EpisodsBloc;
class LocalizationBloc;
class ThemeBloc;

struct AppBlocs {
    PlayListBloc* playList = nullptr;
    ContentBloc* content = nullptr;
    EpisodsBloc* episods = nullptr;
    LocalizationBloc* localization = nullptr;
    ThemeBloc* theme = nullptr;
};
