/*
 * Describes the playlist part of the app as one comparable value, where each change is made as a
 * modified copy.
 */
#pragma once
// The device's playlists and the selected one.

#include "records/play_list_model.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

enum class PlayListProcessStatus { INIT, UPDATE, UPDATED, SELECTED };

struct PlayListState {
    PlayListProcessStatus status = PlayListProcessStatus::INIT;
    std::optional<QList<PlayListModel>> playlists;
    std::optional<QString> selectedPlaylistId;

    // Arguments left out keep the current value. The double optional tells "keep" from "clear": a
    // bare std::nullopt keeps the selected id, while an empty std::optional<QString>{} is a set
    // outer value holding nothing, so it clears the id.
    PlayListState
    copyWith(PlayListProcessStatus newStatus,
             std::optional<std::optional<QList<PlayListModel>>> newPlaylists = std::nullopt,
             std::optional<std::optional<QString>> newSelectedId = std::nullopt) const {
        PlayListState s = *this;
        s.status = newStatus;
        if (newPlaylists) s.playlists = *newPlaylists;
        if (newSelectedId) s.selectedPlaylistId = *newSelectedId;
        return s;
    }

    // The ids of the playlists, in order (none when there is no list).
    QStringList playlistIds() const {
        QStringList ids;
        if (playlists)
            for (const PlayListModel& p : *playlists)
                ids.append(p.id);
        return ids;
    }

    bool operator==(const PlayListState&) const = default;
};
