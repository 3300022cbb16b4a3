#pragma once
// The portal client: device record, languages, playlists; adding and
// deleting playlists.

class QNetworkAccessManager;
class StorageRepository;
class UtilRepository;
class DataEncodeRepository;

class PlaylistRepository {
public:
    PlaylistRepository(QNetworkAccessManager* http, StorageRepository& storage, UtilRepository& util,
                       DataEncodeRepository& encode);

private:
    QNetworkAccessManager* http_;
    StorageRepository& storage_;
    UtilRepository& util_;
    DataEncodeRepository& encode_;
};
