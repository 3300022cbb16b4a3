#pragma once
// A channel's whole guide, a day header ("yyyy-MM-dd") before the first
// programme of each day, the programme on air in amber. It opens scrolled so
// that the programme on air is the fourth line from the top.

#include "records/channel_model.h"

#include <QScrollArea>
#include <functional>

class ProgramItem;
class QLabel;

// In a namespace: the records already use the plain name for a guide's list
// of programmes.
namespace channels {

class ProgramList : public QScrollArea {
    Q_OBJECT
public:
    // onPlay gets the index of the clicked programme in the channel's guide.
    ProgramList(ChannelPtr channel, std::function<void(int)> onPlay, QWidget* parent = nullptr);

    // The start as a local date, "yyyy-MM-dd".
    static QString getDayStr(const ProgramModel& program);
    // The index of the first programme with the on-air programme's id; -1
    // when there is none.
    static int currentIndex(const ChannelModel& channel);

    const QList<ProgramItem*>& items() const { return items_; }
    const QList<QLabel*>& dayHeaders() const { return headers_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void scrollToCurrent();

    ChannelPtr channel_;
    QList<ProgramItem*> items_;
    QList<QLabel*> headers_;
    bool scrolled_ = false;
};

} // namespace channels
