#pragma once
// The channel block of the control bar's bottom panel (live channels and
// catch-up): the logo and title of the channel, then the current and the
// next programme. Rebuilt when the catalogue state brings new programmes.

#include "records/channel_model.h"
#include "records/contents_type.h"

#include <QPointer>
#include <QWidget>
#include <utility>

class ContentBloc;
class ElidedLabel;
class NetworkImage;
struct ContentState;
class QHBoxLayout;

class ChannelInfoView : public QWidget {
    Q_OBJECT
public:
    ChannelInfoView(ContentsType kind, ChannelPtr channel, ContentBloc* content, QWidget* parent = nullptr);

    // The current programme and the one after it (either may be null): for a
    // live channel from its own guide, for catch-up the selected programme
    // of the catalogue state and the one after it.
    static std::pair<ProgramPtr, ProgramPtr> currentAndNext(ContentsType kind, const ChannelModel& channel,
                                                            const ContentState& state);
    void refresh();
    // Another channel in the same block (a zap in full screen).
    void setChannel(ChannelPtr channel);

private:
    ContentsType kind_;
    ChannelPtr channel_;
    QPointer<ContentBloc> content_;
    QHBoxLayout* programs_;
    NetworkImage* logo_;
    ElidedLabel* title_;
};
