#pragma once
// The catalogue: Xtream loader with its cache, M3U parser, guide, details.

class QNetworkAccessManager;
class StorageRepository;
class UtilRepository;

class ContentRepository {
public:
    ContentRepository(QNetworkAccessManager* http, StorageRepository& storage, UtilRepository& util);

private:
    QNetworkAccessManager* http_;
    StorageRepository& storage_;
    UtilRepository& util_;
};
