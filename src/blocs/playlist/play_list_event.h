#pragma once
// What the playlist state machine is asked to do.

#include "records/play_list_model.h"

#include <QList>
#include <QString>

// A new list of playlists (from the portal, or after an add or delete).
struct UpdatePlayList {
    QList<PlayListModel> playlists;
};

// Make a playlist the source of the catalogue. With alreadySelected the
// selection has been done by the caller and only the state is published.
struct SelectPlayList {
    QString playlistId;
    bool alreadySelected = false;
};
