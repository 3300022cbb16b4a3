#pragma once
// The subtitle and audio-track pickers: the track rows of the engine in the
// light dialog, awaited for the user's choice. A toast instead of a dialog
// when there is nothing to choose.

#include "player/player_track.h"

#include <QCoroTask>
#include <optional>

class PlayerEngine;
class QWidget;

namespace TrackPicker {

// The confirmed subtitle track, or nothing (no choice offered, dismissed,
// cancelled, or confirmed without a chosen row).
QCoro::Task<std::optional<PlayerTrack>> setSubtitle(QWidget* context, PlayerEngine* engine);
// The same for the audio tracks.
QCoro::Task<std::optional<PlayerTrack>> setAutioTrack(QWidget* context, PlayerEngine* engine);

} // namespace TrackPicker
