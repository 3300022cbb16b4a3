#pragma once
// A channel's whole guide, a day header ("yyyy-MM-dd") before the first
// programme of each day, the programme on air in amber. It opens scrolled so
// that the programme on air is the fourth line from the top. A virtual
// list: a guide of any length costs only the rows on screen.

#include "records/channel_model.h"
#include "ui/virtual_list_view.h"

#include <functional>

// In a namespace: the records already use the plain name for a guide's list
// of programmes.
namespace channels {

class ProgramListModel;

class ProgramList : public VirtualListView {
    Q_OBJECT
public:
    // onPlay gets the index of the clicked programme in the channel's guide.
    ProgramList(ChannelPtr channel, std::function<void(int)> onPlay, QWidget* parent = nullptr);

    // The start as a local date, "yyyy-MM-dd".
    static QString getDayStr(const ProgramModel& program);
    // The index of the first programme with the on-air programme's id; -1
    // when there is none.
    static int currentIndex(const ChannelModel& channel);

    ProgramListModel* programModel() const { return model_; }
    QStringList dayHeaders() const;
    // Where the line of programme i of the guide is (viewport coordinates).
    QRect programRect(int i) const;
    // The scroll position that shows the line of programme i at the top.
    int programTop(int i) const;

protected:
    void showEvent(QShowEvent* e) override;
    int rowAfterKey(int row, int key) const override;

private:
    void scrollToCurrent();

    ChannelPtr channel_;
    ProgramListModel* model_;
    bool scrolled_ = false;
};

} // namespace channels
