#include "views/channels/live_tv_route.h"

#include "blocs/ui_context.h"
#include "core/service_registry.h"
#include "repositories/player_repository.h"
#include "views/channels/channels_screen.h"

#include <QApplication>
#include <QWidget>

QWidget* makeChannelsScreen() {
    // The home menu hands no state machines to its routes yet: take them
    // from the app root, the window that implements UiContext.
    UiContext* root = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if ((root = dynamic_cast<UiContext*>(w))) break;
    AppBlocs blocs;
    if (root)
        blocs = {root->playListBloc(), root->contentBloc(), root->episodsBloc(),
                 root->localizationBloc(), root->themeBloc()};
    ChannelsScreen::Options o;
    o.deps = ContentDeps::fromRegistry(blocs);
    o.player = &locator<PlayerRepository>();
    return new ChannelsScreen(std::move(o));
}
