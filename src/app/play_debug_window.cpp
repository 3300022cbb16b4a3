/*
 * Plays one address in a bare window, with a status line over the picture and the keyboard as its
 * only controls. runPlayDebug makes sure the services are registered, builds the window and runs
 * the event loop until it ends. The window connects the engine's signals to refresh, which
 * rewrites the status line, and opens the address last. Keys act on the engine directly or through
 * PlayerRepository, which is why the registry must be filled before the first key press.
 */
#include "play_debug_window.h"

#include "core/service_registry.h"
#include "core/address_mask.h"
#include "player/player_engine.h"
#include "video/video_pane.h"
#include "repositories/player_repository.h"
#include "repositories/start_up.h"
#include "repositories/util_repository.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QCoroTask>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

namespace {
// The next track after the current one among the real tracks, wrapping to
// "no" after the last.
QString nextTrack(const QList<PlayerTrack>& tracks, const PlayerTrack& current) {
    QStringList ids;
    for (const PlayerTrack& t : tracks)
        if (!t.isPseudo()) ids.append(t.id);
    ids.append(QStringLiteral("no"));
    // An id that is not in the list gives -1, so the step lands on the first entry. With ids 1, 2,
    // no: from 2 the result is "no", and from "no" it is (2 + 1) % 3 = 0, track 1. The "no" entry
    // is added even when there are no tracks, so the division is never by zero.
    const qsizetype i = ids.indexOf(current.id);
    return ids.value((i + 1) % ids.size());
}

class PlayDebugWindow : public QWidget {
public:
    explicit PlayDebugWindow(const QString& url) {
        // The title is visible on the desktop, so it gets the masked address; the engine below is
        // given the real one.
        setWindowTitle(QStringLiteral("Ilo Player - ") + maskPlayAddress(url));
        resize(1280, 720);
        engine_ = new PlayerEngine(this);
        pane_ = createVideoView(engine_, this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pane_);

        // A one-line status over the picture: time, tracks, volume.
        auto* layer = new QWidget;
        // Mouse events pass through the status layer to what lies under it.
        layer->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* layerLayout = new QVBoxLayout(layer);
        status_ = new QLabel;
        status_->setStyleSheet(QStringLiteral(
            "color: white; background: rgba(0,0,0,138); padding: 6px; font-size: 16px;"));
        layerLayout->addWidget(status_, 0, Qt::AlignTop | Qt::AlignLeft);
        layerLayout->addStretch();
        pane_->setControlLayer(layer);
        pane_->setSubtitleStyle(subtitleSize(), QMargins(20, 20, 20, 20));

        // A braced list needs a single pointer type, so only signals with the same signature can
        // share this loop.
        for (auto signal : {&PlayerEngine::tracksChanged, &PlayerEngine::currentTracksChanged,
                            &PlayerEngine::playbackRestarted})
            connect(engine_, signal, this, &PlayDebugWindow::refresh);
        connect(engine_, &PlayerEngine::positionChanged, this, &PlayDebugWindow::refresh);
        connect(engine_, &PlayerEngine::volumeChanged, this, &PlayDebugWindow::refresh);
        connect(engine_, &PlayerEngine::errorOccurred, this, [this](const QString& message) {
            status_->setText(QStringLiteral("Error: ") + message);
        });
        // Opened after the connections are made, so that signals raised while opening already
        // reach the status line.
        engine_->open({url}, 0, PlayerEngine::AddressOrigin::commandLine);
        refresh();
    }

protected:
    // Each handled key falls out of the switch to refresh the status; any other key goes to
    // QWidget and returns without a refresh.
    void keyPressEvent(QKeyEvent* e) override {
        switch (e->key()) {
        case Qt::Key_Escape: close(); break;
        case Qt::Key_Space: engine_->playOrPause(); break;
        case Qt::Key_Left: player().seekPreview(*engine_); break;
        case Qt::Key_Right: player().seekForward(*engine_); break;
        case Qt::Key_Up: player().volumUp(*engine_); break;
        case Qt::Key_Down: player().volumDown(*engine_); break;
        case Qt::Key_A:
            engine_->setAudioTrack(nextTrack(engine_->audioTracks(), engine_->currentAudioTrack()));
            break;
        case Qt::Key_S:
            engine_->setSubtitleTrack(
                nextTrack(engine_->subtitleTracks(), engine_->currentSubtitleTrack()));
            break;
        case Qt::Key_F: pane_->toggleFullScreen(); break;
        default: QWidget::keyPressEvent(e); return;
        }
        refresh();
    }

private:
    static PlayerRepository& player() { return locator<PlayerRepository>(); }
    static double subtitleSize() {
        auto& r = ServiceRegistry::instance();
        return r.isRegistered<UtilRepository>() ? locator<UtilRepository>().getSubtitleSize() : 20;
    }

    void refresh() {
        // Keeps the error message on screen: a later position or track signal would otherwise
        // overwrite it.
        if (engine_->isError()) return;
        const PlayerTrack a = engine_->currentAudioTrack(), s = engine_->currentSubtitleTrack();
        // Position and duration come in microseconds, so 90000000 is shown as 90 seconds. The six
        // texts fill %1 to %6 in one call, and the volume then takes the marker left over, %7.
        status_->setText(QStringLiteral("%1 / %2   audio %3 %4   subtitles %5 %6   volume %7")
                             .arg(UtilRepository::getTimeStrFromSeconds(engine_->position() / 1000000),
                                  UtilRepository::getTimeStrFromSeconds(engine_->duration() / 1000000),
                                  a.id, a.language, s.id, s.language)
                             .arg(engine_->volume()));
    }

    PlayerEngine* engine_ = nullptr;
    VideoPane* pane_ = nullptr;
    QLabel* status_ = nullptr;
};
} // namespace

int runPlayDebug(const QString& url, bool fullScreen) {
    if (url.isEmpty()) {
        std::fprintf(stderr, "ilo-player: --play needs an address\n");
        return 2;
    }
    // Run on its own, without the start-up sequence: the operations need the
    // registry (no box is opened; the subtitle size then stays 20).
    if (!ServiceRegistry::instance().isRegistered<PlayerRepository>())
        QCoro::waitFor(setUpServices());
    // A local file named relative to the working directory plays too.
    const QFileInfo local(url);
    // A web address names no existing file and is passed on unchanged. The window lives on the
    // stack, so it must not be set to delete itself on close.
    PlayDebugWindow window(local.exists() ? local.absoluteFilePath() : url);
    if (fullScreen) {
        // Without a window manager nobody resizes the window: it covers the
        // screen by itself.
        if (QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->geometry());
        window.showFullScreen();
    } else {
        window.show();
    }
    // Gives the keyboard to the window itself, where keyPressEvent handles the keys.
    window.setFocus();
    return QApplication::exec();
}
