/*
 * Bundles the given blocs with three repositories looked up in the service registry; the returned
 * values must follow the field order of ContentDeps.
 */
#include "views/common/content_deps.h"

#include "core/service_registry.h"
#include "repositories/content_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"

ContentDeps ContentDeps::fromRegistry(const AppBlocs& blocs) {
    auto& registry = ServiceRegistry::instance();
    return {blocs, &registry.get<StorageRepository>(), &registry.get<UtilRepository>(),
            &registry.get<ContentRepository>()};
}
