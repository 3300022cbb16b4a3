#include "views/channels/program_list.h"

#include "ui/ui_util.h"
#include "views/channels/program_item.h"
#include "views/channels/program_list_model.h"
#include "views/channels/program_row_delegate.h"

#include <QPointer>
#include <QScrollBar>
#include <QTimer>

namespace channels {

ProgramList::ProgramList(ChannelPtr channel, std::function<void(int)> onPlay, QWidget* parent)
    : VirtualListView(parent), channel_(std::move(channel)), model_(new ProgramListModel(channel_, this)) {
    setObjectName(QStringLiteral("programList"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus); // Up/Down walk the programmes, OK plays one
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UiUtil::setTransparentBackground(this);
    viewport()->setAutoFillBackground(false);
    setCursor(Qt::PointingHandCursor);
    UiUtil::setScrollBehavior(this);
    setRowSize(QSize(1, ProgramItem::lineHeight(false)));
    setModel(model_);
    setItemDelegate(new ProgramRowDelegate(this));
    connect(this, &QListView::clicked, this, [this, onPlay = std::move(onPlay)](const QModelIndex& index) {
        if (model_->headerPart(index.row()) != 0 || !onPlay) return;
        onPlay(index.data(ProgramListModel::ProgramIndexRole).toInt());
    });
}

int ProgramList::rowAfterKey(int row, int key) const {
    // The day headers are no stops: the keys go on to the programme beyond.
    int to = VirtualListView::rowAfterKey(row, key);
    const bool back = key == Qt::Key_Up || key == Qt::Key_PageUp || key == Qt::Key_Home;
    while (to >= 0 && to < model_->rowCount() && model_->headerPart(to) != 0) to += back ? -1 : 1;
    return to >= 0 && to < model_->rowCount() && to != row ? to : -1;
}

QString ProgramList::getDayStr(const ProgramModel& program) {
    return ProgramItem::dayText(program, QStringLiteral("yyyy-MM-dd"));
}

int ProgramList::currentIndex(const ChannelModel& channel) {
    if (!channel.programs || !channel.currentProgram) return -1;
    for (int i = 0; i < channel.programs->size(); ++i)
        if (channel.programs->at(i) && channel.programs->at(i)->id == channel.currentProgram->id) return i;
    return -1;
}

QStringList ProgramList::dayHeaders() const {
    return model_->dayHeaders();
}

QRect ProgramList::programRect(int i) const {
    const int row = model_->rowOfProgram(i);
    return row < 0 ? QRect() : visualRect(model_->index(row));
}

int ProgramList::programTop(int i) const {
    const int row = model_->rowOfProgram(i);
    return row < 0 ? 0 : row * rowSize().height();
}

void ProgramList::showEvent(QShowEvent* e) {
    VirtualListView::showEvent(e);
    if (scrolled_) return;
    scrolled_ = true;
    // After the first layout, when the rows have their places.
    QPointer<ProgramList> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) self->scrollToCurrent();
    });
}

void ProgramList::scrollToCurrent() {
    const int i = model_->currentProgram();
    // The keys start on the programme on air (else the first one), once
    // the list has scrolled to it (a current row out of view would scroll).
    const int start = model_->rowOfProgram(i >= 0 ? i : 0);
    QPointer<ProgramList> self(this);
    const auto startKeys = [self, start] {
        if (self && start >= 0) self->setCurrentIndex(self->model_->index(start));
    };
    if (i <= 5) {
        startKeys();
        return;
    }
    // Line i - 3 at the top: its day header, when it has one, scrolls away.
    const int row = model_->rowOfProgram(i - 3);
    if (row >= 0) scrollToRow(row, 200, QEasingCurve::InOutCubic);
    QTimer::singleShot(250, this, startKeys);
}

} // namespace channels
