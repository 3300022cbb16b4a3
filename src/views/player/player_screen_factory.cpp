#include "views/player/player_screen_factory.h"

#include "core/service_registry.h"
#include "repositories/player_repository.h"
#include "repositories/util_repository.h"
#include "views/player/player_screen.h"

QWidget* makePlayerScreen(const AppBlocs& blocs, ContentsType kind, std::shared_ptr<SharedItem> item) {
    if (!item || (kind != ContentsType::movie && kind != ContentsType::episod)) return nullptr;
    PlayerScreen::Options o;
    o.blocs = blocs;
    o.kind = kind;
    o.item = std::move(item);
    o.player = &locator<PlayerRepository>();
    o.util = &locator<UtilRepository>();
    return new PlayerScreen(std::move(o));
}
