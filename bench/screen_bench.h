#pragma once
// What the screen benchmarks share: the services with their boxes in a
// fresh data folder, and a catalogue state machine that takes the states the
// benchmark publishes.

#include "blocs/content/content_bloc.h"
#include "core/app_values.h"
#include "core/service_registry.h"
#include "repositories/start_up.h"
#include "repositories/storage_repository.h"
#include "storage/box_store.h"

#include <QTemporaryDir>

namespace bench {

class PublishingContentBloc : public ContentBloc {
public:
    void publish(ContentState s) { emitState(std::move(s)); }
};

// The services, with the core box open in data, and the given playlist's
// data box too when one is named. False when a box did not open.
inline bool openStorage(const QTemporaryDir& data, const QString& playlistId = QString()) {
    QCoro::waitFor(setUpServices());
    localDataPath = data.path();
    BoxStore::init(localDataPath);
    auto& storage = locator<StorageRepository>();
    if (!QCoro::waitFor(storage.initCoreStorage())) return false;
    return playlistId.isEmpty() || QCoro::waitFor(storage.initDataStroage(playlistId));
}

} // namespace bench
