#pragma once
// The observable catalogue of the selected playlist, and what a publication
// of it changed.

#include "records/catalogue.h"
#include "records/contents_type.h"
#include "records/process_status.h"
#include "records/program_model.h"

#include <QFlags>
#include <QString>
#include <optional>

// What a publication changed, so an observer takes only what it shows. The
// status of every publication is in the state; most intermediate ones
// (SEARCH, LIKE, WATCH, ...) change nothing else and carry no flag.
enum class ContentChange : unsigned {
    Loading = 1u << 0,  // the catalogue began or finished loading
    Movies = 1u << 1,   // the movie list or the movie categories
    Series = 1u << 2,   // the series list or the series categories
    Channels = 1u << 3, // the channel list or the channel categories
    // A record's flags (liked, watched, progress) changed in place: the lists
    // hold the same records, which must be counted and painted again.
    MovieMarks = 1u << 4,
    SeriesMarks = 1u << 5,
    ChannelMarks = 1u << 6,
    Search = 1u << 7,            // searchTitle
    ChannelSelection = 1u << 8,  // selectedChannelCategoryIndex, selectedChannelIndex
    Programs = 1u << 9,          // programs
    ProgramSelection = 1u << 10, // selectedProgramIndex
};
Q_DECLARE_FLAGS(ContentChanges, ContentChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(ContentChanges)

namespace ContentChangesOf {
// The list (with its categories) and the marks of one kind of record.
inline ContentChanges kind(ContentsType kind) {
    switch (kind) {
    case ContentsType::movie: return ContentChange::Movies | ContentChange::MovieMarks;
    case ContentsType::series: return ContentChange::Series | ContentChange::SeriesMarks;
    case ContentsType::channel: return ContentChange::Channels | ContentChange::ChannelMarks;
    default: return {};
    }
}
// The marks alone of one kind.
inline ContentChanges marks(ContentsType kind) {
    return kind == ContentsType::movie     ? ContentChanges(ContentChange::MovieMarks)
           : kind == ContentsType::series  ? ContentChanges(ContentChange::SeriesMarks)
           : kind == ContentsType::channel ? ContentChanges(ContentChange::ChannelMarks)
                                           : ContentChanges();
}
inline constexpr ContentChanges allMarks() {
    return ContentChange::MovieMarks | ContentChange::SeriesMarks | ContentChange::ChannelMarks;
}
inline constexpr ContentChanges everything() { return ContentChanges::fromInt((1u << 11) - 1); }
} // namespace ContentChangesOf

// The six catalogue lists are the state's Catalogue part.
struct ContentState : Catalogue {
    ContentProcessStatus status = ContentProcessStatus::INIT;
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

    Catalogue& catalogue() { return *this; }
    const Catalogue& catalogue() const { return *this; }

    // Lists compare element by element, records by identity.
    bool operator==(const ContentState& o) const {
        return status == o.status && catalogue() == o.catalogue() && searchTitle == o.searchTitle &&
               selectedChannelCategoryIndex == o.selectedChannelCategoryIndex &&
               selectedChannelIndex == o.selectedChannelIndex;
    }

    // What differs from the state before, the fields not compared included.
    // A list counts as changed when it is another list (the lists of a
    // published state are never changed, only replaced); a flag changed in
    // place on a record is not seen here: its handler says so.
    ContentChanges changesFrom(const ContentState& before) const {
        const auto replaced = [](const auto& a, const auto& b) {
            return a.size() != b.size() || (!a.isEmpty() && a.constData() != b.constData());
        };
        ContentChanges c;
        if ((status == ContentProcessStatus::LOADING) != (before.status == ContentProcessStatus::LOADING))
            c |= ContentChange::Loading;
        if (replaced(movies, before.movies) || replaced(movieCategories, before.movieCategories))
            c |= ContentChange::Movies;
        if (replaced(series, before.series) || replaced(seriesCategories, before.seriesCategories))
            c |= ContentChange::Series;
        if (replaced(channels, before.channels) || replaced(channelCategories, before.channelCategories))
            c |= ContentChange::Channels;
        if (searchTitle != before.searchTitle) c |= ContentChange::Search;
        if (selectedChannelCategoryIndex != before.selectedChannelCategoryIndex ||
            selectedChannelIndex != before.selectedChannelIndex)
            c |= ContentChange::ChannelSelection;
        if (programs.has_value() != before.programs.has_value() || (programs && replaced(*programs, *before.programs)))
            c |= ContentChange::Programs;
        if (selectedProgramIndex != before.selectedProgramIndex) c |= ContentChange::ProgramSelection;
        return c;
    }
};
