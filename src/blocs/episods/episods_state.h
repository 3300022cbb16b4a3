#pragma once
// The seasons and episodes of the series on the detail screen.

#include "records/episod_model.h"
#include "records/process_status.h"
#include "records/season_model.h"

struct EpisodsState {
    EpisodsProcessStatus status = EpisodsProcessStatus::INIT;
    SeasonList seasons;
    EpisodList episods; // all seasons together
    // Not compared: published through an intermediate status.
    int selectedSeasonIndex = 0;
    int selectedEpisodIndex = -1;

    EpisodsState copyWith(EpisodsProcessStatus newStatus) const {
        EpisodsState s = *this;
        s.status = newStatus;
        return s;
    }

    bool operator==(const EpisodsState& o) const {
        return status == o.status && seasons == o.seasons && episods == o.episods;
    }
};
