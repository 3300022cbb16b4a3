#pragma once
// Play addresses, the viewing lists, and the engine operations.

class UtilRepository;
class StorageRepository;

class PlayerRepository {
public:
    PlayerRepository(UtilRepository& util, StorageRepository& storage);

private:
    UtilRepository& util_;
    StorageRepository& storage_;
};
