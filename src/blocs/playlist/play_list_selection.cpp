// The start-up exchange and the selection of a playlist, as PlayListBloc
// runs them: each reads top to bottom, calls repositories that return
// results, and hands on what it found.

#include "play_list_bloc.h"

#include "blocs/content/content_bloc.h"
#include "core/address_mask.h"
#include "core/language_text.h"
#include "core/start_marks.h"
#include "core/support_log.h"
#include "player/mpv_library.h"
#include "repositories/content_repository.h"
#include "repositories/player_repository.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"

#include <QCoroTimer>
#include <QPointer>
#include <chrono>
#include <cstdio>
#include <exception>

using namespace std::chrono_literals;

namespace {
// A selection whose playlist data cannot be opened (a directory in its place,
// a damaged box): the previous playlist stays selected.
QString cannotOpenPlaylist() {
    return getText(QStringLiteral("playlist_data_failed"),
                   QStringLiteral("This playlist's saved data cannot be opened"));
}
} // namespace

QCoro::Task<void> PlayListBloc::start() {
    QPointer<PlayListBloc> self(this);
    PortalStart found;
    try {
        found = co_await repositories_.playlists.load();
    } catch (const std::exception& e) {
        std::printf("start-up: %s\n", e.what());
        supportLog("error", QStringLiteral("start-up failed: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    if (self) co_await startWith(std::move(found));
}

QCoro::Task<void> PlayListBloc::startWith(PortalStart found) {
    QPointer<PlayListBloc> self(this);
    try {
        if (found.failedToConnect) Q_EMIT toast(QStringLiteral("Failed to connect server"));
        if (!found.playlists) co_return;
        updatePlayList(*found.playlists);
        // The list is published after 50 ms.
        co_await QCoro::sleepFor(100ms);
        if (!self) co_return;
        // Even with no playlist the selection leads to the home screen (with
        // empty catalogues), where one can be added.
        co_await select(QString(), true);
    } catch (const std::exception& e) {
        std::printf("start-up: %s\n", e.what());
        supportLog("error", QStringLiteral("start-up failed: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<bool> PlayListBloc::select(QString playlistId, bool navigate) {
    QPointer<PlayListBloc> self(this);
    // Every selection has a number; one that a newer selection overtook
    // while it waited does nothing more (it would hand on the values of,
    // and start a load for, a playlist that is no longer chosen).
    const quint64 generation = ++selectGeneration_;
    auto current = [&] { return self && generation == selectGeneration_; };
    bool made = false;
    try {
        const std::optional<PlayListModel> chosen =
            repositories_.playlists.choose(state().playlists.value_or(QList<PlayListModel>()), playlistId);
        if (!chosen) {
            // Nothing to select: empty catalogues, so that a playlist can be
            // added from the home screen.
            if (contentBloc_) contentBloc_->clear();
        } else {
            // The box first: a selection that cannot open it changes nothing.
            QString error;
            Box* box = co_await repositories_.storage.openDataBox(chosen->id, &error);
            if (current() && !box) {
                std::printf("cannot open the playlist's data: %s\n", qPrintable(error));
                supportLog("error", QStringLiteral("cannot open the playlist's data: ") + error);
                Q_EMIT toast(cannotOpenPlaylist());
            } else if (current()) {
                supportLog("select",
                           QStringLiteral("playlist %1 \"%2\" %3").arg(chosen->id, chosen->title, chosen->url));
                repositories_.storage.saveCoreData(QStringLiteral("recent-playlist-id"), chosen->id);
                repositories_.storage.useDataBox(box);
                if (navigate) selectPlayList(chosen->id, true);

                SelectedPlaylist values =
                    co_await repositories_.playlists.checkIsXtreme(chosen->url, selected_.serverTimeOffset);
                if (current()) {
                    values.playlistId = chosen->id;
                    useSelection(values);
                    supportLog("select", values.isM3u ? QStringLiteral("not an Xtream panel: read as an M3U playlist")
                                                      : QStringLiteral("logged into the Xtream panel"));
                    if (contentBloc_) contentBloc_->loadContents(values.isM3u ? chosen->url : QString());
                    made = true;
                }
            }
        }
    } catch (const std::exception& e) {
        std::printf("playlist selection failed: %s\n", e.what());
        supportLog("error", QStringLiteral("playlist selection failed: ") + QString::fromUtf8(e.what()));
    }
    // The start-up selection leaves the splash screen whatever became of it.
    if (navigate && self) co_await openHomeLater();
    co_return made&& current();
}

QCoro::Task<void> PlayListBloc::openHomeLater() {
    QPointer<PlayListBloc> self(this);
    // The splash stays for this wait whatever else happens: the video
    // engine's library loads meanwhile (player/mpv_library.h).
    preloadMpvLibrary();
    co_await QCoro::sleepFor(5s);
    StartMarks::mark("home-due");
    if (self) Q_EMIT homeScreenDue();
}

void PlayListBloc::useSelection(const SelectedPlaylist& values) {
    selected_ = values;
    repositories_.content.useSelection(values);
    repositories_.player.useSelection(values);
    maskPasswordEverywhere(values.xtreamPassword);
}
