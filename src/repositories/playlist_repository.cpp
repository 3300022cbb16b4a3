#include "playlist_repository.h"

PlaylistRepository::PlaylistRepository(QNetworkAccessManager* http, StorageRepository& storage,
                                       UtilRepository& util, DataEncodeRepository& encode)
    : http_(http), storage_(storage), util_(util), encode_(encode) {}
