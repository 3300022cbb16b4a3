/*
 * Lets the user choose one subtitle or audio track of the player. Both public functions go to
 * pick(), where one flag selects the texts, the engine's track list and its current track.
 * TrackRows turns these into rows and captions for a dialog body, and the coroutine suspends until
 * the dialog ends. The answer is a row index, mapped back to its track.
 */
#include "views/common/track_picker.h"

#include "core/language_text.h"
#include "player/player_engine.h"
#include "player/track_rows.h"
#include "ui/dialog_await.h"
#include "ui/ui_util.h"
#include "views/common/set_subtitle_widget.h"

#include <QPointer>

namespace TrackPicker {
namespace {
struct Texts {
    QString noTrackKey, noTrackDefault, titleKey, titleDefault;
};

QCoro::Task<std::optional<PlayerTrack>> pick(QWidget* context, PlayerEngine* engine, bool subtitles) {
    const Texts texts = subtitles
                            ? Texts{QStringLiteral("no_subtitles_exists"), QStringLiteral("No Subtitles exists"),
                                    QStringLiteral("subtitle"), QStringLiteral("Subtitle")}
                            : Texts{QStringLiteral("no_audio_track_exists"), QStringLiteral("No Audio Track exists"),
                                    QStringLiteral("audio_track"), QStringLiteral("Audio Track")};
    if (!context || !engine) co_return std::nullopt;
    const QList<PlayerTrack> tracks = subtitles ? engine->subtitleTracks() : engine->audioTracks();
    if (!TrackRows::hasChoice(tracks)) {
        UiUtil::showToast(context, getText(texts.noTrackKey, texts.noTrackDefault));
        co_return std::nullopt;
    }
    const TrackRows rows(tracks, subtitles ? engine->currentSubtitleTrack() : engine->currentAudioTrack());
    const QString autoText = getText(QStringLiteral("auto"), QStringLiteral("Auto"));
    const QString offText = getText(QStringLiteral("off"), QStringLiteral("Off"));
    QStringList captions;
    for (const PlayerTrack& t : rows.rows())
        captions << TrackRows::caption(t, autoText, offText);

    // The body answers through its dialog: OK finishes it with the chosen
    // row (-1 when none is); Cancel and the close button dismiss it.
    auto* body = new SetSubtitleWidget(captions, rows.currentRow());
    DialogVeil* veil =
        UiUtil::showAlertDialog(body, context, rows.dialogHeight(), getText(texts.titleKey, texts.titleDefault));
    // Without a veil the body has no owner, so it is deleted here.
    if (!veil) {
        delete body;
        co_return std::nullopt;
    }
    // The engine may be destroyed while the dialog is open. The rows live in the coroutine's
    // frame, so the index still fits the captions shown.
    QPointer<PlayerEngine> alive = engine;
    const int chosen = co_await awaitDialog(veil);
    // With three rows only 0 to 2 pass; -1 means that no row was chosen.
    if (!alive || chosen < 0 || chosen >= rows.count()) co_return std::nullopt;
    co_return rows.rows().at(chosen);
}
} // namespace

QCoro::Task<std::optional<PlayerTrack>> setSubtitle(QWidget* context, PlayerEngine* engine) {
    return pick(context, engine, true);
}

QCoro::Task<std::optional<PlayerTrack>> setAutioTrack(QWidget* context, PlayerEngine* engine) {
    return pick(context, engine, false);
}

} // namespace TrackPicker
