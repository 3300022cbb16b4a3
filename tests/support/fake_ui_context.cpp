#include "fake_ui_context.h"

#include "blocs/content/content_bloc.h"
#include "blocs/localization/localization_bloc.h"
#include "blocs/playlist/play_list_bloc.h"
#include "blocs/theme/theme_bloc.h"

FakeUiContext::FakeUiContext()
    : playList_(std::make_unique<PlayListBloc>()), content_(std::make_unique<ContentBloc>()),
      localization_(std::make_unique<LocalizationBloc>()), theme_(std::make_unique<ThemeBloc>()) {}

FakeUiContext::~FakeUiContext() = default;

PlayListBloc* FakeUiContext::playListBloc() { return playList_.get(); }
ContentBloc* FakeUiContext::contentBloc() { return content_.get(); }
LocalizationBloc* FakeUiContext::localizationBloc() { return localization_.get(); }
ThemeBloc* FakeUiContext::themeBloc() { return theme_.get(); }
