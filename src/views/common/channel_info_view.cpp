/*
 * Shows a channel's logo and title in a head row that lasts as long as the view, above a programme
 * row that is emptied and filled again. The constructor, setChannel() and each state change of the
 * content bloc all end in refresh(), which asks currentAndNext() what to show. The channel may be
 * null: logo address and title are then empty strings and the programme row stays empty.
 */
#include "views/common/channel_info_view.h"

#include "blocs/content/content_bloc.h"
#include "ui/app_fonts.h"
#include "ui/elided_label.h"
#include "ui/labels.h"
#include "widgets/content_default_image.h"
#include "widgets/network_image.h"
#include "widgets/program_info.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The programme after `current` in list, or null.
ProgramPtr following(const ProgramList& list, qsizetype index) {
    // An index of -1, which indexOf() gives for an absent entry, yields null and not the first
    // entry. In a list of 3, index 1 gives entry 2 and index 2 gives null.
    return index >= 0 && index + 1 < list.size() ? list[index + 1] : nullptr;
}
} // namespace

std::pair<ProgramPtr, ProgramPtr> ChannelInfoView::currentAndNext(ContentsType kind, const ChannelModel& channel,
                                                                  const ContentState& state) {
    if (kind == ContentsType::program) {
        if (!state.programs) return {};
        const ProgramList& list = *state.programs;
        const int i = state.selectedProgramIndex;
        if (i < 0 || i >= list.size()) return {};
        return {list[i], following(list, i)};
    }
    if (!channel.programs || channel.programs->isEmpty() || !channel.currentProgram) return {};
    const ProgramList& list = *channel.programs;
    // A current programme that is not in the list is still returned, with a null next.
    return {channel.currentProgram, following(list, list.indexOf(channel.currentProgram))};
}

ChannelInfoView::ChannelInfoView(ContentsType kind, ChannelPtr channel, ContentBloc* content, QWidget* parent)
    : QWidget(parent), kind_(kind), channel_(std::move(channel)), content_(content) {
    setObjectName(QStringLiteral("channelInfo"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(15, 0, 15, 0);
    col->setSpacing(5);

    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    auto* logo = logo_ = new NetworkImage(channel_ ? channel_->icon.toString() : QString(), NetworkImage::Fit::Contain,
                                          4, [](QPainter& p, const QRectF& r) { ContentDefaultImage::paint(p, r); });
    logo->setObjectName(QStringLiteral("channelLogo"));
    logo->setFixedSize(80, 45);
    head->addWidget(logo);
    auto* title = title_ = new ElidedLabel(channel_ ? channel_->title.toString() : QString());
    title->setObjectName(QStringLiteral("channelTitle"));
    title->setFont(AppFonts::headlineMedium());
    setTextColor(title, Qt::white);
    head->addWidget(title, 1);
    col->addLayout(head);

    programs_ = new QHBoxLayout;
    programs_->setContentsMargins(0, 0, 0, 0);
    col->addLayout(programs_);
    if (content_) connect(content_, &BlocBase::stateChanged, this, &ChannelInfoView::refresh);
    refresh();
}

void ChannelInfoView::setChannel(ChannelPtr channel) {
    // Pointers are compared, so a record changed in place goes unnoticed here and needs a call to
    // refresh().
    if (channel == channel_) return;
    channel_ = std::move(channel);
    logo_->setUrl(channel_ ? channel_->icon.toString() : QString());
    title_->setText(channel_ ? channel_->title.toString() : QString());
    refresh();
}

void ChannelInfoView::refresh() {
    // takeAt() only detaches the item, so widget and item are deleted separately; the stretch has
    // no widget, and deleting null does nothing.
    while (QLayoutItem* item = programs_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!channel_) return;
    const ContentState empty;
    const auto [current, next] = currentAndNext(kind_, *channel_, content_ ? content_->state() : empty);
    if (current) programs_->addWidget(new ProgramInfo(*current));
    // The stretch pushes the next programme to the right edge, even when there is no current one.
    programs_->addStretch(1);
    if (next) programs_->addWidget(new ProgramInfo(*next));
}
