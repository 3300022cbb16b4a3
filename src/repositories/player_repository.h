#pragma once
// Play addresses, the viewing lists, and the engine operations.
//
// The viewing lists live in the selected playlist's data box as plain
// comma-joined texts. Their exact form is what stored data depends on:
// splitting "" yields one empty element that stays in the list, so the first
// watched id is stored as "12," and the first favourite as ",12".

#include "records/contents_type.h"
#include "records/program_model.h"
#include "records/selected_playlist.h"

#include <QCoroTask>
#include <QString>

class UtilRepository;
class StorageRepository;
class PlayerEngine;

class PlayerRepository {
public:
    PlayerRepository(UtilRepository& util, StorageRepository& storage);

    // The selected playlist whose panel the play addresses point at (and
    // whether items play their own M3U addresses); replaced at each selection.
    void useSelection(const SelectedPlaylist& selection) { selection_ = selection; }
    const SelectedPlaylist& selection() const { return selection_; }

    // kind: "live", "movie" or "series". Live addresses take the stored
    // "stream-format" override ("1" ts, "2" m3u8) or the selection's format.
    QString getPlayUrl(const QString& kind, const QString& id, const QString& extension) const;
    // The catch-up address of a past programme of a channel.
    QString getProgramPlayUrl(const QString& streamId, const ProgramModel& program) const;

    // Puts id first in the kind's watched list unless it is there.
    QCoro::Task<bool> watched(ContentsType kind, const QString& id);
    // Toggles id in the kind's favourite list (appended at the end).
    QCoro::Task<bool> liked(ContentsType kind, const QString& id);
    // Stores "id-0.45" first in the resume list, replacing the item's older entry.
    QCoro::Task<bool> saveToContinueWatching(ContentsType kind, const QString& id, double progress);

    // The resume list key (the watched and favourite keys are StorageRepository's).
    static QString continueKey(ContentsType kind);

    // Engine operations (player_repository_engine.cpp).
    void volumDown(PlayerEngine& engine);
    void volumUp(PlayerEngine& engine);
    void seekPreview(PlayerEngine& engine);
    void seekForward(PlayerEngine& engine);

private:
    UtilRepository& util_;
    StorageRepository& storage_;
    SelectedPlaylist selection_;
};
