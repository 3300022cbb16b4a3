/*
 * Connects the episodes state to the strip and the season button. rebuild reads the state and
 * pushes the selected season's rows, title and selection out; a season picked in the dialog goes
 * back to the bloc through selectEpisod. Nothing from the state is kept here, so rebuild has to be
 * called after the state changes for the widgets to follow.
 */
#include "views/contents/series_episodes.h"

#include "blocs/episods/episods_bloc.h"
#include "ui/app_colors.h"
#include "ui/dialog_veil.h"
#include "ui/material_icons.h"
#include "views/contents/episod_strip.h"
#include "views/contents/episod_strip_model.h"
#include "views/contents/season_list_dialog.h"
#include "widgets/normal_btn.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

// This object is a child of screen, but the strip and the button start without a parent until the
// caller lays them out.
SeriesEpisodes::SeriesEpisodes(EpisodsBloc* episods, QString seriesTitle, QWidget* screen)
    : QObject(screen), episods_(episods), seriesTitle_(std::move(seriesTitle)), screen_(screen),
      strip_(new EpisodStrip) {
    connect(strip_, &EpisodStrip::episodClicked, this, [this](int index) {
        const EpisodList& shown = strip_->model()->rows();
        // The row is looked up in the strip's own list, so the episode sent is the one the button
        // showed.
        if (index >= 0 && index < shown.size()) Q_EMIT episodeClicked(shown[index], index);
    });
    auto* arrow = new QLabel;
    arrow->setPixmap(
        MaterialIcons::pixmap(QStringLiteral("arrow_drop_down"), 24, Qt::white, screen->devicePixelRatioF()));
    seasonBtn_ = new NormalBtn({.width = 200,
                                .height = 40,
                                .radius = 6,
                                .color = AppColors::black(0.38),
                                .trailing = arrow,
                                .borderColor = Qt::white,
                                .action = [this] { selectSeason(); }});
    seasonBtn_->setObjectName(QStringLiteral("seasonButton"));
}

// Episodes are matched by the season's number text, not by its position in the list. An
// out-of-range season index gives an empty list.
EpisodList SeriesEpisodes::shownEpisods() const {
    const EpisodsState& s = episods_->state();
    const int si = s.selectedSeasonIndex;
    if (si < 0 || si >= s.seasons.size()) return {};
    const QString number = s.seasons[si]->seasonNumber;
    EpisodList out;
    for (const auto& e : s.episods)
        if (e->season == number) out.append(e);
    return out;
}

void SeriesEpisodes::rebuild() {
    const EpisodsState& s = episods_->state();
    const int si = s.selectedSeasonIndex;
    if (si < 0 || si >= s.seasons.size()) {
        // Without a valid season only this signal goes out; the strip and the button keep what
        // they last showed.
        Q_EMIT seasonShown(nullptr);
        return;
    }
    const SeasonPtr& season = s.seasons[si];
    // Rows go in before the selection, because setSelected checks its row against the list the
    // model holds at that moment.
    strip_->model()->setRows(shownEpisods(), seriesTitle_, si);
    strip_->model()->setSelected(s.selectedEpisodIndex);
    seasonBtn_->setTitle(season->title);
    Q_EMIT seasonShown(season);
}

void SeriesEpisodes::selectSeason() {
    QStringList titles;
    for (const auto& season : episods_->state().seasons)
        titles << season->title;
    // The keys start on the season shown.
    DialogVeil* veil = SeasonListDialog::open(screen_, titles, episods_->state().selectedSeasonIndex);
    QPointer<SeriesEpisodes> self(this);
    connect(veil, &DialogVeil::finished, this, [self](int index) {
        // A negative index means the dialog ended without a choice, and the season stays.
        if (!self || index < 0) return;
        self->episods_->selectEpisod(true, index);
        self->strip_->scrollToStart(300);
    });
}
