#include "views/channels/program_list.h"

#include "ui/app_fonts.h"
#include "ui/scroll_animator.h"
#include "ui/ui_util.h"
#include "views/channels/program_item.h"

#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace channels {

ProgramList::ProgramList(ChannelPtr channel, std::function<void(int)> onPlay, QWidget* parent)
    : QScrollArea(parent), channel_(std::move(channel)) {
    setObjectName(QStringLiteral("programList"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    UiUtil::setScrollBehavior(this);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("programRows"));
    content->setStyleSheet(QStringLiteral("#programRows { background: transparent; }"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const ::ProgramList* programs = channel_ && channel_->programs ? &*channel_->programs : nullptr;
    const QString currentId =
        channel_ && channel_->currentProgram ? channel_->currentProgram->id : QString();
    QString previousDay;
    for (int i = 0; programs && i < programs->size(); ++i) {
        const ProgramPtr& program = programs->at(i);
        if (!program) continue;
        const QString day = getDayStr(*program);
        if (i == 0 || day != previousDay) {
            auto* header = new QLabel(day);
            header->setObjectName(QStringLiteral("dayHeader"));
            header->setFont(AppFonts::headlineMedium());
            header->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
            header->setContentsMargins(5, 20, 0, 5);
            column->addWidget(header);
            headers_.append(header);
        }
        previousDay = day;
        auto* item = new ProgramItem(program, false,
                                     !currentId.isNull() && program->id == currentId, [onPlay, i] {
                                         if (onPlay) onPlay(i);
                                     });
        column->addWidget(item);
        items_.append(item);
    }
    column->addStretch(1);
    setWidget(content);
}

QString ProgramList::getDayStr(const ProgramModel& program) {
    return ProgramItem::dayText(program, QStringLiteral("yyyy-MM-dd"));
}

int ProgramList::currentIndex(const ChannelModel& channel) {
    if (!channel.programs || !channel.currentProgram) return -1;
    for (int i = 0; i < channel.programs->size(); ++i)
        if (channel.programs->at(i) && channel.programs->at(i)->id == channel.currentProgram->id)
            return i;
    return -1;
}

void ProgramList::showEvent(QShowEvent* e) {
    QScrollArea::showEvent(e);
    if (scrolled_) return;
    scrolled_ = true;
    // After the first layout, when the rows have their places.
    QPointer<ProgramList> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) self->scrollToCurrent();
    });
}

void ProgramList::scrollToCurrent() {
    const int i = channel_ ? currentIndex(*channel_) : -1;
    if (i <= 5) return;
    // Row i - 3 at the top: its day header, when it has one, scrolls away.
    widget()->layout()->activate();
    const int target = items_[i - 3]->y();
    auto* scroller = findChild<ScrollAnimator*>(QString(), Qt::FindDirectChildrenOnly);
    if (!scroller) scroller = new ScrollAnimator(this);
    scroller->animate(verticalScrollBar(), target, 200, QEasingCurve::InOutCubic);
}

} // namespace channels
