/*
 * Builds the two widgets of catch-up. The box paints its own frame around a programme list and
 * passes the caller's callback on to that list. The page is a thin shell around a ChannelPlayer:
 * it fills in the player's options, turns the player's Back into its own goBack(), and sends key
 * presses to the player's control bar.
 */
#include "views/channels/catch_up_page.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/elided_label.h"
#include "ui/labels.h"
#include "views/channels/channel_player.h"
#include "views/channels/program_list.h"
#include "views/common/player_control_bar.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

CatchUpBox::CatchUpBox(const ChannelPtr& channel, std::function<void(int)> onPlay, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("catchUpBox"));
    setFixedSize(600, 600);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    // A null channel gives an empty title here; the list below is handed the same null.
    auto* title = new ElidedLabel(channel ? channel->title.toString() : QString());
    title->setObjectName(QStringLiteral("catchUpTitle"));
    title->setFont(AppFonts::titleLarge());
    title->setAlignment(Qt::AlignCenter);
    setTextColor(title, Qt::white);
    column->addWidget(title);
    column->addSpacing(30);
    list_ = new channels::ProgramList(channel, std::move(onPlay));
    column->addWidget(list_, 1);
}

void CatchUpBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The 2 pixel pen is centred on the path, so an inset of 1 keeps the whole border inside the
    // widget: at 600 wide the path runs from 1 to 599 and the stroke from 0 to 600.
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    p.fillPath(path, AppColors::black(0.87));
    p.strokePath(path, QPen(Qt::white, 2));
}

CatchUpPage::CatchUpPage(ChannelPtr channel, AppBlocs blocs, PlayerRepository* player,
                         UtilRepository* util, std::optional<PlayerEngine::Config> engineConfig,
                         QWidget* parent)
    : ScreenBase(parent) {
    setObjectName(QStringLiteral("catchUpPage"));
    ChannelPlayerOptions o;
    o.kind = ContentsType::program;
    o.channel = std::move(channel);
    o.back = [this] { goBack(); };
    o.skip = [](bool) {}; // the player steps through the programmes itself
    o.blocs = blocs;
    o.player = player;
    o.util = util;
    o.engineConfig = std::move(engineConfig);
    player_ = new ChannelPlayer(std::move(o));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The player was made without a parent; the layout puts it under the page, which then owns it.
    column->addWidget(player_);
}

void CatchUpPage::afterFirstLayout() { player_->controlBar()->setFocus(Qt::OtherFocusReason); }

bool CatchUpPage::keyDown(int key, QKeyEvent*) {
    // Whatever holds the focus inside the page (the page itself after the
    // navigator showed it), Space, the arrows and Escape act on the picture.
    player_->controlBar()->handleKeyboard(key);
    // Every key is reported as handled, even one the control bar has no use for.
    return true;
}
