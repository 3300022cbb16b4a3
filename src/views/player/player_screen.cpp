#include "views/player/player_screen.h"

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "blocs/mark_watched.h"
#include "core/language_text.h"
#include "records/content_model.h"
#include "records/episod_model.h"
#include "repositories/player_repository.h"
#include "repositories/util_repository.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/dialog_await.h"
#include "ui/labels.h"
#include "ui/ui_util.h"
#include "video/video_pane.h"
#include "views/common/player_control_bar.h"
#include "views/player/player_episod_list.h"
#include "views/player/player_episod_model.h"
#include "widgets/normal_btn.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr int kResumeOk = 1;

QString twoDigits(qint64 n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QLabel* centredLabel(const QString& text, const QFont& font) {
    auto* l = makeLabel(text, font, Qt::white, Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

// The resume offer's body: a 300 × 300 column on the veil; OK finishes the
// dialog with kResumeOk.
QWidget* resumeBody(const QString& timeText) {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("resumeDialog"));
    body->setFixedSize(300, 300);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addStretch(1);
    col->addWidget(centredLabel(QStringLiteral("Resume"), AppFonts::titleLarge()));
    col->addSpacing(10);
    col->addWidget(centredLabel(getText(QStringLiteral("resume_plyaback_from_ast_position"),
                                        QStringLiteral("Resume playback from last position?")),
                                AppFonts::bodyLarge()));
    col->addSpacing(10);
    auto* time = centredLabel(timeText, AppFonts::bodyLarge());
    time->setObjectName(QStringLiteral("resumeTime"));
    col->addWidget(time);
    col->addSpacing(50);
    const auto button = [body](const QString& title, const char* name, int result) {
        auto* b = new NormalBtn({.title = title,
                                 .width = 250,
                                 .height = 40,
                                 .radius = 20,
                                 .color = AppColors::buttonGrey,
                                 .borderColor = Qt::white,
                                 .action = [body, result] {
                                     for (QWidget* p = body; p; p = p->parentWidget())
                                         if (auto* veil = qobject_cast<DialogVeil*>(p))
                                             return veil->finish(result);
                                 }});
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    col->addWidget(
        button(getText(QStringLiteral("ok"), QStringLiteral("Ok")), "resumeOk", kResumeOk), 0,
        Qt::AlignHCenter);
    col->addSpacing(30);
    col->addWidget(
        button(getText(QStringLiteral("cancel"), QStringLiteral("Cancel")), "resumeCancel", 0), 0,
        Qt::AlignHCenter);
    col->addStretch(1);
    return body;
}
} // namespace

PlayerScreen::PlayerScreen(Options o, QWidget* parent)
    : ScreenBase(parent), blocs_(o.blocs), kind_(o.kind),
      item_(std::move(o.item)), player_(o.player), util_(o.util) {
    setObjectName(QStringLiteral("playerScreen"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    engine_ =
        new PlayerEngine(o.engineConfig ? *o.engineConfig : PlayerEngine::defaultConfig(), this);
    pane_ = createVideoView(engine_, this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(pane_);

    subtitleSize_ = util_ ? util_->getSubtitleSize() : 20;
    pane_->setSubtitleStyle(subtitleSize_, QMargins(20, 20, 20, 20));
    progress_ = item_ ? item_->progressValue() : 0;

    PlayerControlBarOptions bar;
    bar.engine = engine_;
    bar.kind = kind_;
    bar.item = item_;
    bar.back = [this] { leave(); };
    bar.skip = [this](bool forward) { onSkip(forward); };
    bar.showEpisodes = [this] { showEpisodList(); };
    bar.blocs = blocs_;
    bar.player = player_;
    bar.pane = pane_;
    bar_ = new PlayerControlBar(std::move(bar));
    pane_->setControlLayer(bar_);

    connect(engine_, &PlayerEngine::positionChanged, this, &PlayerScreen::onPosition);
    pane_->stage()->installEventFilter(this);
    init();
}

PlayerScreen::~PlayerScreen() = default;

QString PlayerScreen::addressOf(const SharedItem& item) const {
    if (!player_) return {};
    if (player_->selection().isM3u) return item.m3uUrl;
    return player_->getPlayUrl(kind_ == ContentsType::episod ? QStringLiteral("series")
                                                             : QStringLiteral("movie"),
                               item.id, item.extension);
}

void PlayerScreen::init() {
    if (!item_) return;
    address_ = addressOf(*item_);
    // A failure shows as the control bar's no-signal picture.
    engine_->open({address_}, 0, PlayerEngine::AddressOrigin::catalogue,
                  item_->extras ? item_->extras->headers : StreamHeaders());
    engine_->setSubtitleTrack(QStringLiteral("auto"));
}

// ---- resume offer -------------------------------------------------------------

QString PlayerScreen::resumeTimeText(qint64 seconds) {
    const qint64 s = qMax<qint64>(0, seconds);
    QString text;
    if (s >= 3600) text = twoDigits(s / 3600) + QLatin1Char(':');
    return text + twoDigits((s % 3600) / 60) + QLatin1Char(':') + twoDigits(s % 60);
}

void PlayerScreen::onPosition(qint64 positionUs) {
    // Once per item with saved progress, about two seconds into playback.
    if (resumeShown_ || progress_ <= 0 || positionUs / 1'000'000 <= 1) return;
    resumeShown_ = true;
    (void)showResumeAlert();
}

QCoro::Task<void> PlayerScreen::showResumeAlert() {
    QPointer<PlayerScreen> self = this;
    const qint64 target = qint64(double(engine_->duration() / 1'000'000) * progress_);
    auto* veil = new DialogVeil(window(), resumeBody(resumeTimeText(target)));
    resumeDialog_ = veil;
    // Playback goes on while the offer is open.
    const int answer = co_await awaitDialog(veil);
    if (!self || answer != kResumeOk) co_return;
    engine_->seek(target * 1'000'000);
}

// ---- leaving, skipping ----------------------------------------------------------

void PlayerScreen::addToContinue() {
    if (!item_) return;
    const qint64 position = engine_->position() / 1'000'000;
    const qint64 duration = engine_->duration() / 1'000'000;
    if (duration <= 0) return;
    const double p = double(position) / double(duration);
    if (!(p > 0.05 && p < 0.99)) return;
    if (kind_ == ContentsType::episod) {
        if (blocs_.episods)
            blocs_.episods->addToContinueEpisods(
                item_->seriesIdValue() + QLatin1Char(':') + item_->id, p);
    } else if (blocs_.content) {
        blocs_.content->addToContinueMovies(item_->id, p);
    }
}

void PlayerScreen::leave() {
    addToContinue();
    Q_EMIT left();
    goBack();
}

void PlayerScreen::onSkip(bool forward, std::optional<int> episodIndex) {
    addToContinue();
    if (!item_) return;
    QList<std::shared_ptr<SharedItem>> candidates;
    if (kind_ == ContentsType::episod) {
        if (!blocs_.episods) return;
        for (const EpisodPtr& e : PlayerEpisodModel::seasonEpisods(blocs_.episods->state()))
            candidates.append(e);
    } else {
        if (!blocs_.content) return;
        const QString category = item_->categoryIdValue();
        for (const ContentPtr& m : blocs_.content->state().movies)
            if (m && m->categoryId == category) candidates.append(m);
    }
    qsizetype i = -1;
    for (qsizetype k = 0; k < candidates.size(); ++k) {
        if (candidates[k]->id == item_->id) {
            i = k;
            break;
        }
    }
    qsizetype next = -1;
    if (episodIndex && kind_ == ContentsType::episod)
        next = *episodIndex;
    else if (i < 0)
        return;
    else
        next = forward ? i + 1 : i - 1;
    if (next < 0 || next >= candidates.size()) return;

    item_ = candidates[next];
    address_ = addressOf(*item_);
    progress_ = item_->progressValue();
    resumeShown_ = false;
    if (kind_ != ContentsType::movie && blocs_.episods) blocs_.episods->selectEpisod(false, int(next));
    markWatched(blocs_.content, blocs_.episods,
                kind_ == ContentsType::movie ? ContentsType::movie : ContentsType::episod, *item_);
    bar_->setItem(item_);
    // The subtitle choice carries over to the next item.
    engine_->open({address_}, 0, PlayerEngine::AddressOrigin::catalogue,
                  item_->extras ? item_->extras->headers : StreamHeaders());
}

// ---- episode strip --------------------------------------------------------------

void PlayerScreen::showEpisodList() {
    if (episodList_ || kind_ != ContentsType::episod) return;
    // In the stage of the video, with the control bar: the picture is a
    // native window, and only what lies in the stage is drawn over it (in
    // the full-screen form the stage covers the whole window, this screen
    // included).
    episodList_ = new PlayerEpisodList(
        blocs_.episods, [this](int index) { closeEpisodList(index); }, pane_->stage());
    placeEpisodList();
    episodList_->show();
    episodList_->raise();
    episodList_->setFocus(Qt::OtherFocusReason);
}

void PlayerScreen::closeEpisodList(int index) {
    if (episodList_) {
        episodList_->hide();
        episodList_->deleteLater();
        episodList_ = nullptr;
    }
    bar_->setFocus(Qt::OtherFocusReason);
    if (index >= 0) onSkip(true, index);
}

void PlayerScreen::placeEpisodList() {
    if (!episodList_) return;
    const QWidget* stage = pane_->stage();
    const int h = episodList_->height();
    episodList_->setGeometry(0, stage->height() - h, stage->width(), h);
}

bool PlayerScreen::eventFilter(QObject* watched, QEvent* e) {
    // The stage changes size when the video enters or leaves its full-screen form.
    if (watched == pane_->stage() && e->type() == QEvent::Resize) placeEpisodList();
    return ScreenBase::eventFilter(watched, e);
}

void PlayerScreen::resizeEvent(QResizeEvent* e) {
    ScreenBase::resizeEvent(e);
    placeEpisodList();
}

// ---- keys -----------------------------------------------------------------------

void PlayerScreen::afterFirstLayout() {
    bar_->setFocus(Qt::OtherFocusReason);
}

bool PlayerScreen::keyDown(int key, QKeyEvent*) {
    // Whatever holds the focus inside the screen, the keys are the bar's.
    if (episodList_) {
        episodList_->handleKeyboard(key);
        return true;
    }
    bar_->handleKeyboard(key);
    return true;
}
