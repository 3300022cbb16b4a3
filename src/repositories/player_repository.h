#pragma once
// Play addresses, the viewing lists, and the engine operations.

class UtilRepository;
class StorageRepository;
class PlayerEngine;

class PlayerRepository {
public:
    PlayerRepository(UtilRepository& util, StorageRepository& storage);

    // Engine operations (player_repository_engine.cpp).
    void volumDown(PlayerEngine& engine);
    void volumUp(PlayerEngine& engine);
    void seekPreview(PlayerEngine& engine);
    void seekForward(PlayerEngine& engine);

private:
    UtilRepository& util_;
    StorageRepository& storage_;
};
