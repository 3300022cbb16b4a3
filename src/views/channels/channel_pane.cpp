/*
 * Builds two stacked pages once, an empty one and the channel page, and afterwards only switches
 * between them and changes texts. The preview slot and the guide strip are left for the owner to
 * fill through the accessors. Clicks leave as signals, so the pane itself changes no channel
 * state.
 */
#include "views/channels/channel_pane.h"

#include "core/language_text.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/elided_label.h"
#include "ui/labels.h"
#include "ui/material_icons.h"
#include "ui/ui_resources.h"
#include "views/channels/guide_strip.h"
#include "widgets/normal_btn.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
QLabel* pictureLabel(const QPixmap& pm) {
    auto* l = new QLabel;
    l->setPixmap(pm);
    return l;
}
} // namespace

ChannelPane::ChannelPane(QWidget* parent) : QWidget(parent), stack_(new QStackedLayout(this)) {
    // Must be added first: showNone() and showChannel() pick the pages by index, 0 for this one
    // and 1 for the channel page.
    stack_->addWidget(new QWidget); // no channel yet

    auto* shown = new QWidget;
    auto* column = new QVBoxLayout(shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* previewBox = new QWidget;
    previewSlot_ = new QVBoxLayout(previewBox);
    previewSlot_->setContentsMargins(0, 0, 0, 0);
    // The preview and the details share the height 4 to 5 where their minimum sizes allow: 900 px
    // would give 400 and 500.
    column->addWidget(previewBox, 4);

    auto* details = new QWidget;
    auto* detail = new QVBoxLayout(details);
    detail->setContentsMargins(0, 10, 0, 10);
    detail->setSpacing(0);
    auto* clock =
        pictureLabel(QPixmap(assetImage(QStringLiteral("clock.png"))).scaledToWidth(20, Qt::SmoothTransformation));
    clock->setContentsMargins(0, 0, 7, 0);
    auto* arrow =
        pictureLabel(MaterialIcons::pixmap(QStringLiteral("arrow_right"), 25, Qt::white, devicePixelRatioF()));
    arrow->setContentsMargins(5, 0, 0, 0);
    catchUpBtn_ = new NormalBtn({.title = getText(QStringLiteral("catch_up"), QStringLiteral("Catch Up")),
                                 .width = 180,
                                 .height = 40,
                                 .radius = 6,
                                 .color = AppColors::buttonGrey,
                                 .leading = clock,
                                 .trailing = arrow,
                                 .action = [this] { Q_EMIT catchUpClicked(); }});
    catchUpBtn_->setObjectName(QStringLiteral("catchUpButton"));
    detail->addWidget(catchUpBtn_, 0, Qt::AlignRight);
    title_ = new ElidedLabel;
    title_->setFont(AppFonts::titleLarge());
    setTextColor(title_, Qt::white);
    title_->setObjectName(QStringLiteral("channelTitle"));
    detail->addWidget(title_);
    detail->addSpacing(10);
    guide_ = new GuideStrip;
    // Activating the guide strip raises the same signal as the Catch Up button, so a listener
    // handles both in one place.
    connect(guide_, &GuideStrip::activated, this, &ChannelPane::catchUpClicked);
    // The only stretching item in this column: it takes the spare height and keeps the favourite
    // button at the bottom.
    detail->addWidget(guide_, 1);
    detail->addSpacing(10);
    // Has no title yet, because the caption depends on the channel's liked flag; showChannel()
    // sets it before this page is first shown.
    favoriteBtn_ =
        new NormalBtn({.width = 180, .height = 40, .radius = 6, .color = AppColors::buttonGrey, .action = [this] {
                           Q_EMIT favoriteClicked();
                       }});
    favoriteBtn_->setObjectName(QStringLiteral("favoriteButton"));
    detail->addWidget(favoriteBtn_, 0, Qt::AlignRight);
    column->addWidget(details, 5);
    stack_->addWidget(shown);
}

void ChannelPane::showNone() { stack_->setCurrentIndex(0); }

// The channel is read here and not kept, so a later change of its title or liked flag appears only
// after another call.
void ChannelPane::showChannel(const ChannelModel& channel) {
    stack_->setCurrentIndex(1);
    title_->setText(channel.title);
    favoriteBtn_->setTitle(channel.liked
                               ? getText(QStringLiteral("remove_favorites"), QStringLiteral("Remove Favorite"))
                               : getText(QStringLiteral("add_to_favorite"), QStringLiteral("Add Favorite")));
}
