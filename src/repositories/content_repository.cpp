#include "content_repository.h"

ContentRepository::ContentRepository(QNetworkAccessManager* http, StorageRepository& storage, UtilRepository& util)
    : http_(http), storage_(storage), util_(util) {}
