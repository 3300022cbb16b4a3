// The engine operations of PlayerRepository: volume and seek steps.

#include "player_repository.h"

#include "player/player_engine.h"

namespace {
constexpr qint64 kStepUs = 30'000'000; // 30 s
constexpr double kVolumeStep = 10;
} // namespace

// No bound here: the control bar's buttons bound the volume, its keys do not;
// the engine clamps what it cannot take.
void PlayerRepository::volumDown(PlayerEngine& engine) {
    engine.setVolume(engine.volume() - kVolumeStep);
}

void PlayerRepository::volumUp(PlayerEngine& engine) {
    engine.setVolume(engine.volume() + kVolumeStep);
}

// A live stream has no duration: it cannot be sought, and stepping must not
// send it back to its start.
void PlayerRepository::seekPreview(PlayerEngine& engine) {
    if (engine.duration() <= 0) return;
    const qint64 position = engine.position();
    engine.seek(position >= kStepUs ? position - kStepUs : 0);
}

void PlayerRepository::seekForward(PlayerEngine& engine) {
    const qint64 position = engine.position();
    const qint64 duration = engine.duration();
    if (duration <= 0) return;
    engine.seek(duration - kStepUs >= position ? position + kStepUs : duration);
}
