#pragma once
// The observable catalogue of the selected playlist.

#include "records/category_model.h"
#include "records/channel_model.h"
#include "records/content_model.h"
#include "records/process_status.h"
#include "records/program_model.h"

#include <QString>
#include <optional>

struct ContentState {
    ContentProcessStatus status = ContentProcessStatus::INIT;
    CategoryList movieCategories;
    CategoryList seriesCategories;
    CategoryList channelCategories;
    ContentList movies;
    ContentList series;
    ChannelList channels;
    QString searchTitle;
    int selectedChannelCategoryIndex = -1;
    int selectedChannelIndex = -1;
    // Not compared: a change here alone is published through an intermediate status.
    std::optional<ProgramList> programs;
    int selectedProgramIndex = -1;

    // A copy with the new status; the caller then sets the changed fields.
    ContentState copyWith(ContentProcessStatus newStatus) const {
        ContentState s = *this;
        s.status = newStatus;
        return s;
    }

    // Lists compare element by element, records by identity.
    bool operator==(const ContentState& o) const {
        return status == o.status && movieCategories == o.movieCategories && seriesCategories == o.seriesCategories &&
               channelCategories == o.channelCategories && movies == o.movies && series == o.series &&
               channels == o.channels && searchTitle == o.searchTitle &&
               selectedChannelCategoryIndex == o.selectedChannelCategoryIndex &&
               selectedChannelIndex == o.selectedChannelIndex;
    }
};
