#pragma once
// A series' seasons and episodes on its detail screen, shown from the
// episodes state machine: the strip of the selected season's episodes and
// the season button, whose dialog selects another season.

#include "records/episod_model.h"
#include "records/season_model.h"

#include <QObject>

class EpisodsBloc;
class EpisodStrip;
class NormalBtn;
class QWidget;

class SeriesEpisodes : public QObject {
    Q_OBJECT
public:
    // screen: where the season dialog opens; the strip and the button are
    // the caller's to lay out.
    SeriesEpisodes(EpisodsBloc* episods, QString seriesTitle, QWidget* screen);

    EpisodStrip* strip() const { return strip_; }
    NormalBtn* seasonButton() const { return seasonBtn_; }

    // The episodes of the selected season, in the state's order.
    EpisodList shownEpisods() const;
    // Shows the state: the selected season's episodes, title and selection.
    void rebuild();
    // The season dialog.
    void selectSeason();

Q_SIGNALS:
    // An episode button was clicked: the episode and its place in the strip.
    void episodeClicked(EpisodPtr episode, int index);
    // The season shown, or null when the series has none.
    void seasonShown(SeasonPtr season);

private:
    EpisodsBloc* episods_;
    QString seriesTitle_;
    QWidget* screen_;
    EpisodStrip* strip_;
    NormalBtn* seasonBtn_;
};
