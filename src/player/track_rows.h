#pragma once
// What the subtitle and audio track pickers offer: one row per language (the
// first track of each), the pseudo-tracks "auto" and "no" once each, the row
// of the current track, and the height of the picker dialog.

#include "player/player_track.h"

#include <QList>
#include <QString>

class TrackRows {
public:
    // `tracks` in the engine's order, pseudo-tracks included.
    TrackRows(const QList<PlayerTrack>& tracks, const PlayerTrack& current);

    // False when there is nothing to choose: no track, or only "auto"/"no".
    static bool hasChoice(const QList<PlayerTrack>& tracks);

    const QList<PlayerTrack>& rows() const { return rows_; }
    int count() const { return int(rows_.size()); }
    // Index of the current track's row; -1 when it has none.
    int currentRow() const { return currentRow_; }
    // rows × 50 + 200, at most 600.
    int dialogHeight() const;

    // The row's caption, upper-cased: `autoText` for "auto", `offText` for
    // "no", else the language. A track without a language is captioned by its
    // title, or "Track " + its number when it has none.
    static QString caption(const PlayerTrack& track, const QString& autoText,
                           const QString& offText);

private:
    QList<PlayerTrack> rows_;
    int currentRow_ = -1;
};
