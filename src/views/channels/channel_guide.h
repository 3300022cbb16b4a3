#pragma once
// The programme guide of the channel chosen on the live TV screen: asked of
// the panel, or for an M3U playlist of the playlist's own guide (kept by the
// content repository), when a channel is chosen. Only the answer for the
// channel still chosen counts; an earlier one is dropped.

#include "records/channel_model.h"
#include "records/program_model.h"
#include "repositories/content_repository.h"

#include <QCoroTask>
#include <QObject>
#include <functional>

class ChannelGuide : public QObject {
    Q_OBJECT
public:
    using Source = std::function<QCoro::Task<ProgramsAnswer>(QString id)>;
    // panel answers for an Xtream panel's channel; content keeps an M3U
    // playlist's guide. Either may be absent.
    ChannelGuide(Source panel, ContentRepository* content, QObject* parent = nullptr);

    // The channel whose guide is wanted: its guide is not loaded yet.
    void setChannel(const ChannelPtr& channel);
    // The guide was replaced (an M3U playlist's arrived): ask again.
    void forget() { loaded_ = false; }
    // Asks for the chosen channel's guide unless it is loaded.
    QCoro::Task<void> fetch();

    const ChannelPtr& channel() const { return channel_; }
    const ProgramList& programs() const { return programs_; }
    const ProgramPtr& current() const { return current_; }
    bool loaded() const { return loaded_; }

Q_SIGNALS:
    // The guide of channel() was answered (the answer may hold none).
    void answered();
    // An answer was applied or dropped (tests wait for it).
    void settled();

private:
    Source panel_;
    ContentRepository* content_;
    ChannelPtr channel_;
    ProgramList programs_;
    ProgramPtr current_;
    bool loaded_ = false;
    quint64 request_ = 0;
};
