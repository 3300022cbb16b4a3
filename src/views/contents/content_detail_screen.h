#pragma once
// One movie or series: the poster and rating on the left, the details and
// the buttons on the right. A series shows its seasons and a strip of episode
// buttons from the episodes state machine. Opens the player on a movie or an
// episode; a trailer opens in the browser.

#include "records/content_model.h"
#include "records/episod_model.h"
#include "ui/screen_base.h"
#include "views/common/content_deps.h"

#include <QCoroTask>
#include <QUrl>

class EpisodStrip;
class LoadingWidget;
class NetworkImage;
class NormalBtn;
class QLabel;
class QVBoxLayout;
class RatingStars;
class SeriesEpisodes;

class ContentDetailScreen : public ScreenBase {
    Q_OBJECT
public:
    ContentDetailScreen(ContentDeps deps, ContentsType kind, ContentPtr content,
                        QWidget* parent = nullptr);
    ~ContentDetailScreen() override;

    // YouTube's watch page for a video id, the id percent-encoded.
    static QUrl trailerUrl(const QString& trailerId);

    ContentsType contentType() const { return kind_; }
    const ContentPtr& content() const { return content_; }
    bool isLoading() const { return loading_; }
    bool liked() const { return liked_; }
    QString trailerId() const { return trailer_; }
    QString description() const;
    double rating() const { return rating_; }
    EpisodStrip* episodStrip() const;
    NormalBtn* watchMovieButton() const { return watchMovie_; }
    NormalBtn* trailerButton() const { return watchTrailer_; }
    NormalBtn* favoriteButton() const { return favorite_; }
    NormalBtn* seasonButton() const;
    QString detailValue(const QString& key) const;
    bool canOpenPlayer() const { return playerAllowed_; }

    // The season dialog.
    void selectSeason();
    void onLike();
    bool openYoutubeTrailer(const QString& trailerId);
    // A movie plays itself; a series plays `episod` (index: its place in the
    // strip), or without one the first episode of the selected season.
    void goToPlayer(EpisodPtr episod = nullptr, int index = 0);
    // The loading of the details; finished when the loading indicator ends.
    QCoro::Task<void> loadDetails();

protected:
    bool keyDown(int key, QKeyEvent* e) override;
    // "Watch Movie", or a series' first episode.
    QWidget* startFocus() const override;
    void goBack() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* overView();
    QWidget* detailView();
    QWidget* buttonsView();
    QWidget* detailItem(const QString& key, const QString& caption);
    void showDetails();
    void updateFavoriteCaption();

    ContentDeps deps_;
    ContentsType kind_;
    ContentPtr content_;
    bool loading_ = true;
    bool liked_;
    QString trailer_;
    QString description_, releaseDate_, director_, duration_, cast_;
    double rating_;
    bool playerAllowed_ = true;

    QWidget* panel_ = nullptr;
    QWidget* back_ = nullptr;
    LoadingWidget* spinner_ = nullptr;
    QLabel* descriptionLabel_ = nullptr;
    QHash<QString, QLabel*> values_;
    SeriesEpisodes* series_ = nullptr;
    QWidget* seriesPane_ = nullptr;
    NormalBtn* watchMovie_ = nullptr;
    NormalBtn* watchTrailer_ = nullptr;
    NormalBtn* favorite_ = nullptr;
};
