#include "player_repository.h"

PlayerRepository::PlayerRepository(UtilRepository& util, StorageRepository& storage)
    : util_(util), storage_(storage) {}
