#include "track_rows.h"

bool TrackRows::hasChoice(const QList<PlayerTrack>& tracks) {
    for (const PlayerTrack& t : tracks)
        if (!t.isPseudo()) return true;
    return false;
}

TrackRows::TrackRows(const QList<PlayerTrack>& tracks, const PlayerTrack& current) {
    for (const PlayerTrack& t : tracks) {
        bool seen = false;
        for (const PlayerTrack& r : rows_) {
            // Pseudo-tracks are told apart by id; real ones by language, so
            // "auto"/"no" (which have no language) never hide a real track
            // without one, nor the other way round.
            if (t.isPseudo() ? r.id == t.id : (!r.isPseudo() && r.language == t.language)) {
                seen = true;
                break;
            }
        }
        if (!seen) rows_.append(t);
    }
    for (int i = 0; i < rows_.size(); ++i) {
        if (rows_[i].id == current.id) {
            currentRow_ = i;
            break;
        }
    }
}

int TrackRows::dialogHeight() const { return qMin(count() * 50 + 200, 600); }

QString TrackRows::caption(const PlayerTrack& track, const QString& autoText,
                           const QString& offText) {
    if (track.id == QLatin1String("auto")) return autoText.toUpper();
    if (track.id == QLatin1String("no")) return offText.toUpper();
    if (!track.language.isEmpty()) return track.language.toUpper();
    if (!track.title.isEmpty()) return track.title.toUpper();
    return (QStringLiteral("Track ") + track.id).toUpper();
}
