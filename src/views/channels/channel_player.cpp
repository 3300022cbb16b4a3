#include "views/channels/channel_player.h"

#include "blocs/content/content_bloc.h"
#include "records/m3u_catchup.h"
#include "repositories/player_repository.h"
#include "repositories/util_repository.h"
#include "ui/ui_util.h"
#include "video/video_pane.h"
#include "views/common/player_control_bar.h"

#include <QDateTime>
#include <QVBoxLayout>

ChannelPlayer::ChannelPlayer(ChannelPlayerOptions options, QWidget* parent)
    : QWidget(parent), o_(std::move(options)), catchUp_(o_.kind == ContentsType::program),
      ownEngine_(o_.engine == nullptr) {
    setObjectName(catchUp_ ? QStringLiteral("catchUpPlayer") : QStringLiteral("channelPlayer"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    engine_ = ownEngine_
                  ? new PlayerEngine(
                        o_.engineConfig ? *o_.engineConfig : PlayerEngine::defaultConfig(), this)
                  : o_.engine;
    pane_ = createVideoView(engine_, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pane_);
    subtitleSize_ = o_.util ? o_.util->getSubtitleSize() : 20;
    pane_->setSubtitleStyle(subtitleSize_, QMargins(16, 0, 16, 24));
    bar_ = makeControlBar();
    pane_->setControlLayer(bar_);

    // The programme lines and the address follow the selected programme.
    if (catchUp_ && o_.blocs.content)
        connect(o_.blocs.content, &ContentBloc::changed, this, [this](ContentChanges what) {
            if (what & ContentChange::ProgramSelection) redraw(o_.channel);
        });
    redraw(o_.channel);
}

ChannelPlayer::~ChannelPlayer() = default;

PlayerControlBar* ChannelPlayer::makeControlBar() {
    PlayerControlBarOptions bar;
    bar.engine = engine_;
    bar.kind = catchUp_ ? ContentsType::program : ContentsType::channel;
    bar.item = o_.channel;
    bar.back = o_.back;
    if (catchUp_)
        bar.skip = [this](bool forward) { onProgramSkip(forward); };
    else
        bar.skip = o_.skip;
    bar.blocs = o_.blocs;
    bar.player = o_.player;
    bar.pane = pane_;
    bar.otherKeys = o_.otherKeys;
    return new PlayerControlBar(std::move(bar));
}

void ChannelPlayer::redraw(ChannelPtr channel) {
    const bool other = channel != o_.channel;
    o_.channel = std::move(channel);
    // The control bar shows the channel that plays: its title, and its logo
    // for a radio (not the logo of the channel the player opened with).
    if (other && bar_) bar_->setItem(o_.channel);
    init();
    // Sent without waiting for the opening.
    if (engine_) engine_->play();
}

QString ChannelPlayer::address() const {
    const ChannelModel* channel = o_.channel.get();
    if (!channel) return {};
    const bool isM3u = o_.player && o_.player->selection().isM3u;
    if (isM3u && !catchUp_) return channel->m3uUrl;
    if (!isM3u && !o_.player) return {};
    if (!catchUp_)
        return o_.player->getPlayUrl(QStringLiteral("live"), channel->id, channel->extension);
    if (!o_.blocs.content) return {};
    const ContentState& s = o_.blocs.content->state();
    const int i = s.selectedProgramIndex;
    if (!s.programs || i < 0 || i >= s.programs->size() || !s.programs->at(i)) return {};
    const ProgramModel& program = *s.programs->at(i);
    if (isM3u) {
        // The playlist says how the channel's archive is addressed; a
        // channel that declares nothing plays live.
        if (!channel->extras) return channel->m3uUrl;
        const QString past =
            M3uCatchup::address(channel->m3uUrl, channel->extras->catchup, program.startTimestamp.toLongLong(),
                                program.stopTimestamp.toLongLong(), QDateTime::currentSecsSinceEpoch());
        return past.isEmpty() ? QString(channel->m3uUrl) : past;
    }
    return o_.player->getProgramPlayUrl(channel->id, program);
}

void ChannelPlayer::init() {
    if (!engine_) return;
    const QString url = address();
    if (url.isEmpty()) return;
    // Whatever the engine does with it (still loading a slow channel, or
    // failed), an address already opened is not opened again: a redraw of the
    // page (a search letter, a category click) must not restart the stream.
    if (engine_->openedAddresses().value(0) == url) return;
    // A failure shows as the control bar's no-signal picture.
    // Headers the provider checks go with this stream only.
    const ChannelModel* channel = o_.channel.get();
    engine_->open({url}, 0, PlayerEngine::AddressOrigin::catalogue,
                  channel && channel->extras ? channel->extras->headers : StreamHeaders());
    engine_->setSubtitleTrack(QStringLiteral("no"));
}

void ChannelPlayer::onProgramSkip(bool forward) {
    if (!catchUp_ || !o_.blocs.content) return;
    const ContentState& s = o_.blocs.content->state();
    const qsizetype count = s.programs ? s.programs->size() : 0;
    const int i = s.selectedProgramIndex;
    int next;
    if (forward) {
        if (i >= count - 1) return;
        next = i + 1;
    } else {
        if (i < 1) return;
        next = i - 1;
    }
    const ProgramPtr& program = s.programs->at(next);
    if (!program || !program->hasArchive) {
        UiUtil::showToast(this, QStringLiteral("Unavailable to play the program"));
        return;
    }
    // The state change redraws (see the constructor).
    o_.blocs.content->selectProgram(next);
}
