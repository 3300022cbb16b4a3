#pragma once
// What the last handler of a catalogue state machine did.

enum class ContentProcessStatus {
    INIT,
    LOADING,
    LOADED,
    SEARCH,
    SEARCHED,
    LIKE,
    LIKED,
    WATCH,
    WATCHED,
    CLEAR,
    CLEARED,
    SELECTED_CATEGORY,
    SELECTED_CONTENT,
    UPDATE_PROGRAMS,
    UPDATED_PROGRAMS,
    SELECT_PROGRAM,
    SELECTED_PROGRAM,
};

enum class EpisodsProcessStatus {
    INIT,
    LOADING,
    LOADED,
    FAILED,
    LIKE,
    LIKED,
    WATCH,
    WATCHED,
    SELECTED_EPISOD,
    SELECTED_SEASON,
};
