#include "views/channels/live_players.h"

#include "views/common/player_control_bar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

LivePlayers::LivePlayers(ChannelPlayerOptions base, const std::optional<PlayerEngine::Config>& engineConfig,
                         QObject* parent)
    : QObject(parent), base_(std::move(base)),
      engine_(new PlayerEngine(engineConfig ? *engineConfig : PlayerEngine::defaultConfig(), this)) {
    base_.engine = engine_;
    base_.kind = ContentsType::channel;
}

LivePlayers::~LivePlayers() {
    // The views go before the engine they share.
    delete preview_.data();
    delete full_.data();
}

ChannelPlayer* LivePlayers::make(const ChannelPtr& channel, QWidget* parent) {
    ChannelPlayerOptions o = base_;
    o.channel = channel;
    return new ChannelPlayer(std::move(o), parent);
}

void LivePlayers::drop(QPointer<ChannelPlayer>& player) {
    if (!player) return;
    player->hide();
    player->deleteLater();
    player = nullptr;
}

void LivePlayers::showPreview(const ChannelPtr& channel, QVBoxLayout* slot, bool covered) {
    if (!preview_) {
        preview_ = make(channel, nullptr);
        slot->addWidget(preview_);
        previewBar_ = preview_->controlBar();
        previewBar_->installEventFilter(this);
    } else if (!covered) {
        preview_->redraw(channel);
    }
}

void LivePlayers::showFullScreen(const ChannelPtr& channel, QWidget* page, bool covered) {
    if (preview_) {
        drop(preview_);
        previewBar_ = nullptr;
    }
    // Skipped to another channel: the same view opens it (a new one would make
    // its video window and render context again, a good part of a zap).
    if (!full_) {
        full_ = make(channel, page);
        page->layout()->addWidget(full_);
    } else if (!covered || full_->channel() != channel) {
        full_->redraw(channel);
    }
}

void LivePlayers::leaveFullScreen() { drop(full_); }

bool LivePlayers::eventFilter(QObject* o, QEvent* e) {
    // Compared by address only: the bar's events can come while the preview
    // is being destroyed, when it can no longer be asked for its bar.
    if (previewBar_ && o == previewBar_) {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            Q_EMIT previewClicked();
            return true;
        }
        if (e->type() == QEvent::FocusIn) Q_EMIT previewFocused();
        // OK on the focused preview is a click on it.
        if (e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Select) &&
                !k->isAutoRepeat()) {
                Q_EMIT previewClicked();
                return true;
            }
        }
    }
    return QObject::eventFilter(o, e);
}
