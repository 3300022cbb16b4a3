/*
 * Builds the page of one movie or series and keeps it in step with the details that arrive later.
 * The constructor creates the widgets, shows what the content record already holds and starts
 * loadDetails(), which fills the text fields and calls showDetails() again. For a series the same
 * answer goes to the episodes bloc, whose state changes rebuild the strip and the season button
 * through SeriesEpisodes. Whatever starts playback goes through goToPlayer(), which allows one
 * player at a time. The kind decides which widgets exist: series_ is null for a movie, watchMovie_
 * for a series.
 */
#include "views/contents/content_detail_screen.h"

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "core/language_text.h"
#include "repositories/content_repository.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/filled_box.h"
#include "ui/focus_nav.h"
#include "ui/labels.h"
#include "ui/loading_widget.h"
#include "ui/navigator.h"
#include "ui/shown_updates.h"
#include "ui/ui_resources.h"
#include "ui/ui_util.h"
#include "ui/virtual_list_view.h"
#include "views/common/themed_background.h"
#include "views/contents/content_details.h"
#include "views/contents/episod_strip.h"
#include "views/contents/rating_stars.h"
#include "views/contents/series_episodes.h"
#include "views/player/player_screen_factory.h"
#include "widgets/back_btn.h"
#include "widgets/network_image.h"
#include "widgets/normal_btn.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// The poster's soft white glow.
class Glow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Four outlines from the outside in: i = 4 is inset by 1 with radius 10 and opacity 0.06,
        // i = 1 is inset by 4 with radius 7 and opacity 0.24. They fill the rim of 5 that
        // overView() leaves around the poster.
        for (int i = 4; i >= 1; --i) {
            p.setPen(QPen(AppColors::white(0.24 / i), 2));
            p.drawRoundedRect(QRectF(rect()).adjusted(5 - i, 5 - i, i - 5, i - 5), 6 + i, 6 + i);
        }
    }
};

// A description cut at a number of lines.
void limitLines(QLabel* label, int lines) {
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The limit is worked out once from the label's present font, so the font must be set before:
    // 5 lines at a spacing of 20 give at most 100 pixels.
    label->setMaximumHeight(QFontMetrics(label->font()).lineSpacing() * lines);
}

NormalBtn* actionButton(const QString& title, std::function<void()> action) {
    return new NormalBtn({.title = title,
                          .width = 180,
                          .height = 40,
                          .radius = 6,
                          .color = AppColors::black(0.38),
                          .borderColor = Qt::white,
                          .action = std::move(action)});
}
} // namespace

// content_ is declared before liked_, trailer_ and rating_ and so is initialised first. They must
// read the member, because the parameter has been moved from by then.
ContentDetailScreen::ContentDetailScreen(ContentDeps deps, ContentsType kind, ContentPtr content,
                                         QWidget* parent)
    : ScreenBase(parent), deps_(deps), kind_(kind), content_(std::move(content)),
      liked_(content_->liked), trailer_(content_->trailer),
      rating_(RatingStars::readRating(content_->rating)) {
    setObjectName(QStringLiteral("contentDetailScreen"));
    auto* page = new QWidget;
    // The framed, darkened panel that holds both panes.
    panel_ = new FilledBox({.color = AppColors::black(0.26), .radius = 8, .borderColor = AppColors::white(0.12)}, page);
    auto* row = new QHBoxLayout(panel_);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(30);
    row->addWidget(overView(), 0, Qt::AlignTop);
    row->addWidget(detailView(), 1);

    back_ = new BackBtn([this] { goBack(); }, page);
    back_->move(10, 10);
    spinner_ = new LoadingWidget(80, page);
    // The spinner covers the whole screen and lies on top, so it must let clicks through for the
    // back button to work during loading.
    spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(themedBackground(page, deps_.blocs.theme));

    if (kind_ == ContentsType::series) {
        // Every part of the episodes state shows here; under the player it
        // waits until the screen is shown again.
        auto* updates = new ShownUpdates(this, [this](unsigned) {
            series_->rebuild();
            takeStartFocus();
        });
        connect(deps_.blocs.episods, &BlocBase::stateChanged, updates, [updates] { updates->changed(1); });
        // The connection reports only later changes; this shows the state the bloc already has. It
        // must follow detailView(), which creates series_ and the label that seasonShown writes
        // to.
        series_->rebuild();
    }
    showDetails();
    // The task runs at once up to its first suspension, so the widgets it touches must exist by
    // now. Nobody waits for its end here.
    loadDetails();
}

ContentDetailScreen::~ContentDetailScreen() = default;

QUrl ContentDetailScreen::trailerUrl(const QString& trailerId) {
    // Encoding keeps the id inside the v parameter: "a&b" becomes "a%26b" instead of starting a
    // second parameter.
    return QUrl::fromEncoded(QByteArrayLiteral("https://www.youtube.com/watch?v=") +
                             QUrl::toPercentEncoding(trailerId));
}

QWidget* ContentDetailScreen::overView() {
    auto* pane = new QWidget;
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* glow = new Glow;
    glow->setFixedSize(310, 410);
    const QPixmap fallback(assetImage(QStringLiteral("default_img.png")));
    // The callback holds its own copy of the fallback picture, since it is used after this method
    // has returned.
    auto* poster = new NetworkImage(
        content_->icon, NetworkImage::Fit::Fill, 6,
        [fallback](QPainter& p, const QRectF& r) {
            NetworkImage::drawPicture(p, r, fallback, NetworkImage::Fit::Fill, 6);
        },
        glow);
    poster->setObjectName(QStringLiteral("detailPoster"));
    poster->setGeometry(5, 5, 300, 400);
    column->addWidget(glow);
    auto* stars = new RatingStars(rating_);
    stars->setObjectName(QStringLiteral("ratingStars"));
    column->addWidget(stars);
    column->addStretch(1);
    return pane;
}

// Builds one caption and value row with a divider below. The value label starts empty and is filed
// in values_ under key, through which showDetails(), the season handler and detailValue() find it.
// A key written to there must have been created here first, or the lookup gives a null label.
QWidget* ContentDetailScreen::detailItem(const QString& key, const QString& caption) {
    auto* item = new QWidget;
    auto* column = new QVBoxLayout(item);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(20);
    row->addWidget(makeLabel(caption, AppFonts::titleMedium(), AppColors::teal), 0, Qt::AlignTop);
    auto* value = makeLabel(QString(), AppFonts::bodyLarge(), Qt::white);
    value->setWordWrap(true);
    value->setObjectName(key);
    values_.insert(key, value);
    row->addWidget(value, 1);
    column->addLayout(row);
    auto* divider = new FilledBox(AppColors::white(60 / 255.0));
    divider->setFixedHeight(1);
    column->addWidget(divider);
    return item;
}

QWidget* ContentDetailScreen::detailView() {
    auto* pane = new QWidget;
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* title = makeLabel(content_->title, AppFonts::headlineSmall(), Qt::white);
    title->setObjectName(QStringLiteral("detailTitle"));
    title->setWordWrap(true);
    descriptionLabel_ = makeLabel(QString(), AppFonts::bodyLarge(), Qt::white);
    descriptionLabel_->setObjectName(QStringLiteral("description"));
    const QString releaseCaption =
        getText(QStringLiteral("release_date"), QStringLiteral("Release Date"));

    // A movie gets all four value rows and returns here; the code below is for a series, which has
    // only the release date row.
    if (kind_ == ContentsType::movie) {
        auto* texts = new QVBoxLayout;
        texts->setSpacing(10);
        texts->addWidget(title);
        texts->addWidget(detailItem(QStringLiteral("releaseDate"), releaseCaption));
        texts->addWidget(
            detailItem(QStringLiteral("director"),
                       getText(QStringLiteral("director"), QStringLiteral("Director"))));
        texts->addWidget(detailItem(QStringLiteral("duration"),
                                    getText(QStringLiteral("length"), QStringLiteral("Length"))));
        texts->addWidget(detailItem(QStringLiteral("cast"),
                                    getText(QStringLiteral("cast"), QStringLiteral("Cast"))));
        limitLines(descriptionLabel_, 5);
        texts->addWidget(descriptionLabel_);
        texts->addStretch(1);
        auto* row = new QHBoxLayout;
        row->setSpacing(20);
        row->addLayout(texts, 1);
        row->addWidget(buttonsView(), 0, Qt::AlignVCenter);
        column->addLayout(row);
        return pane;
    }

    seriesPane_ = pane;
    series_ = new SeriesEpisodes(deps_.blocs.episods, content_->title, this);
    connect(series_, &SeriesEpisodes::episodeClicked, this,
            [this](const EpisodPtr& episode, int index) { goToPlayer(episode, index); });
    // The release date of a series belongs to the shown season, so it is set here and not in
    // showDetails(). The label is created further down, so the signal must not come before this
    // method has finished.
    connect(series_, &SeriesEpisodes::seasonShown, this, [this](const SeasonPtr& season) {
        // A series without seasons leaves the right pane empty.
        seriesPane_->setVisible(season != nullptr);
        if (season) values_[QStringLiteral("releaseDate")]->setText(season->releaseDate);
    });
    column->addWidget(series_->strip());
    column->addWidget(title);
    column->addWidget(series_->seasonButton());
    column->addWidget(detailItem(QStringLiteral("releaseDate"), releaseCaption));
    limitLines(descriptionLabel_, 7);
    auto* row = new QHBoxLayout;
    row->setSpacing(20);
    row->addWidget(descriptionLabel_, 1, Qt::AlignTop);
    row->addWidget(buttonsView(), 0, Qt::AlignVCenter);
    column->addLayout(row, 1);
    return pane;
}

QWidget* ContentDetailScreen::buttonsView() {
    auto* pane = new QWidget;
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(15);
    if (kind_ == ContentsType::movie) {
        watchMovie_ =
            actionButton(getText(QStringLiteral("watch_movie"), QStringLiteral("Watch Movie")),
                         [this] { goToPlayer(); });
        watchMovie_->setObjectName(QStringLiteral("watchMovie"));
        column->addWidget(watchMovie_);
    }
    watchTrailer_ =
        actionButton(getText(QStringLiteral("watch_trailer"), QStringLiteral("Watch Trailer")),
                     [this] { openYoutubeTrailer(trailer_); });
    watchTrailer_->setObjectName(QStringLiteral("watchTrailer"));
    column->addWidget(watchTrailer_);
    // The button starts without a title; updateFavoriteCaption() below sets it and needs favorite_
    // to be assigned first.
    favorite_ = actionButton(QString(), [this] { onLike(); });
    favorite_->setObjectName(QStringLiteral("favorite"));
    column->addWidget(favorite_);
    updateFavoriteCaption();
    return pane;
}

EpisodStrip* ContentDetailScreen::episodStrip() const { return series_ ? series_->strip() : nullptr; }

NormalBtn* ContentDetailScreen::seasonButton() const { return series_ ? series_->seasonButton() : nullptr; }

QString ContentDetailScreen::description() const {
    return descriptionLabel_->text();
}

QString ContentDetailScreen::detailValue(const QString& key) const {
    // value() returns null for an unknown key and adds no entry, so asking for "director" on a
    // series gives an empty text.
    const QLabel* l = values_.value(key);
    return l ? l->text() : QString();
}

void ContentDetailScreen::updateFavoriteCaption() {
    favorite_->setTitle(
        liked_ ? getText(QStringLiteral("remove_favorites"), QStringLiteral("Remove Favorite"))
               : getText(QStringLiteral("add_to_favorite"), QStringLiteral("Add Favorite")));
}

// Copies the fields into the widgets. It runs once before the details arrive, with the trailer id
// of the content record, and again when loading ends, whether it worked or failed.
void ContentDetailScreen::showDetails() {
    spinner_->setVisible(loading_);
    // Without a trailer id there is nothing to open, so the button is hidden.
    watchTrailer_->setVisible(!trailer_.isEmpty());
    descriptionLabel_->setText(description_);
    if (kind_ == ContentsType::movie) {
        values_[QStringLiteral("releaseDate")]->setText(releaseDate_);
        values_[QStringLiteral("director")]->setText(director_);
        values_[QStringLiteral("duration")]->setText(duration_);
        values_[QStringLiteral("cast")]->setText(cast_);
    }
}

QCoro::Task<void> ContentDetailScreen::loadDetails() {
    // The screen can be closed while the request is under way. After the wait self is tested
    // before any member is used; the content and kind are held as local copies.
    QPointer<ContentDetailScreen> self(this);
    const ContentPtr content = content_;
    const ContentsType kind = kind_;
    try {
        const boost::json::object details = co_await deps_.content->getDetails(kind, content->id);
        if (!self) co_return;
        // The episodes are handed over before the text fields are read, so a field that makes
        // read() throw does not cost the series its episodes.
        if (kind == ContentsType::series) deps_.blocs.episods->loadEpisods(content, details);
        ContentDetails d;
        // When read() returns false the fields keep their values, so the trailer id of the content
        // record stays. When it returns true all six are replaced, empty texts included.
        if (ContentDetails::read(details, &d)) {
            description_ = d.description;
            trailer_ = d.trailer;
            releaseDate_ = d.releaseDate;
            cast_ = d.cast;
            duration_ = d.duration;
            director_ = d.director;
        }
        loading_ = false;
        showDetails();
        takeStartFocus();
    } catch (const std::exception&) {
        // An exception from the request can also arrive after the screen is gone, so the test is
        // needed here too.
        if (!self) co_return;
        loading_ = false;
        showDetails();
        takeStartFocus();
        UiUtil::showToast(this, QStringLiteral("Failed to load the details"));
    }
}

// For a series only, as a movie has no series_.
void ContentDetailScreen::selectSeason() { series_->selectSeason(); }

// The caption changes at once, without waiting for the bloc, which is then told the new value.
void ContentDetailScreen::onLike() {
    liked_ = !liked_;
    updateFavoriteCaption();
    deps_.blocs.content->liked(kind_, content_->id, liked_);
}

bool ContentDetailScreen::openYoutubeTrailer(const QString& trailerId) {
    if (trailerId.isEmpty()) return false;
    return QDesktopServices::openUrl(trailerUrl(trailerId));
}

void ContentDetailScreen::goToPlayer(EpisodPtr episod, int index) {
    // False from the push of a player until the callback below runs, so a second key press or
    // click cannot open another one.
    if (!playerAllowed_) return;
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    std::shared_ptr<SharedItem> item;
    ContentsType kind = ContentsType::movie;
    if (kind_ == ContentsType::movie) {
        item = content_;
    } else {
        // An episode passed in comes with its index in the strip. Without one, the first shown
        // episode and index 0 are taken, and nothing happens when the season has none.
        if (!episod) {
            // Enter on a series plays the first episode of the selected season.
            const EpisodList shown = series_->shownEpisods();
            if (shown.isEmpty()) return;
            episod = shown.first();
            index = 0;
        }
        // The selection is made before the player is built, so the bloc already holds the index
        // when makePlayerScreen() receives the blocs.
        deps_.blocs.episods->selectEpisod(false, index);
        item = episod;
        kind = ContentsType::episod;
    }
    QWidget* player = makePlayerScreen(deps_.blocs, kind, item);
    if (!player) return;
    // Set only once a player exists: if none could be made, the next attempt is still allowed.
    playerAllowed_ = false;
    QPointer<ContentDetailScreen> self(this);
    nav->push(player, [self] {
        if (self) self->playerAllowed_ = true;
    });
}

// Chooses the control that gets the first focus. For a series the order is the episode strip, then
// the season button, then the favorite button; null means that it is too early to decide.
QWidget* ContentDetailScreen::startFocus() const {
    if (kind_ == ContentsType::movie) return watchMovie_;
    // A series starts on its first episode: while the episodes are on their
    // way the focus waits on the screen.
    if (FocusNav::canFocus(series_->strip()->view())) return series_->strip()->view();
    const EpisodsProcessStatus status = deps_.blocs.episods->state().status;
    // Both the details and the episodes must have settled. If loading_ is already false but the
    // bloc still says LOADING, the answer is null, and the next state change calls
    // takeStartFocus() again.
    if (loading_ || status == EpisodsProcessStatus::INIT || status == EpisodsProcessStatus::LOADING) return nullptr;
    return FocusNav::canFocus(series_->seasonButton()) ? static_cast<QWidget*>(series_->seasonButton()) : favorite_;
}

bool ContentDetailScreen::keyDown(int key, QKeyEvent* e) {
    // OK acts on the focused control; with the focus still on the screen
    // (the details loading) it plays, as the first button would.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && window()->focusWidget() == this) {
        goToPlayer();
        return true;
    }
    return ScreenBase::keyDown(key, e);
}

void ContentDetailScreen::goBack() {
    // The bloc is emptied before leaving, so the episodes of this series do not stay behind in it.
    if (kind_ == ContentsType::series) deps_.blocs.episods->clear();
    ScreenBase::goBack();
}

void ContentDetailScreen::resizeEvent(QResizeEvent* e) {
    ScreenBase::resizeEvent(e);
    // The panel, the back button and the spinner are in no layout, so they are placed by hand. A
    // screen of 1280 × 720 gives a panel of 1180 × 590 at (50, 100), which leaves 30 below; qMax
    // keeps a very small screen from giving a negative size.
    panel_->setGeometry(50, 100, qMax(0, width() - 100), qMax(0, height() - 130));
    spinner_->setGeometry(rect());
    // The order matters: the spinner is raised last and ends above the back button.
    back_->raise();
    spinner_->raise();
}
