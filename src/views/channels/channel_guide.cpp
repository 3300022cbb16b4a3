#include "views/channels/channel_guide.h"

#include "repositories/content_repository.h"

#include <QPointer>

namespace {
// A coroutine of its own, with its arguments by value: the id outlives every wait.
QCoro::Task<ProgramsAnswer> askRepository(ContentRepository* content, QString id) {
    co_return co_await content->getPrograms(id);
}
} // namespace

ChannelGuide::ChannelGuide(Source panel, ContentRepository* content, QObject* parent)
    : QObject(parent), panel_(std::move(panel)), content_(content) {
    if (!panel_ && content_) panel_ = [content](QString id) { return askRepository(content, std::move(id)); };
}

void ChannelGuide::setChannel(const ChannelPtr& channel) {
    channel_ = channel;
    programs_.clear();
    current_.reset();
    loaded_ = false;
}

QCoro::Task<void> ChannelGuide::fetch() {
    if (loaded_) co_return;
    if (!channel_) { // no channel chosen: nothing to ask
        loaded_ = true;
        Q_EMIT settled();
        co_return;
    }
    const ChannelPtr asked = channel_;
    const quint64 request = ++request_;
    QPointer<ChannelGuide> self(this);
    ProgramsAnswer answer;
    // An M3U playlist has no panel to ask: its guide is the playlist's XMLTV
    // guide, kept by the content repository.
    // The content repository holds the selected playlist's values.
    const bool isM3u = content_ && content_->selection().isM3u;
    try {
        if (isM3u && content_)
            answer = co_await askRepository(content_, asked->id);
        else if (!isM3u && panel_)
            answer = co_await panel_(asked->id);
    } catch (...) {
        answer = {};
    }
    if (!self) co_return;
    if (request != request_ || channel_ != asked) {
        Q_EMIT settled();
        co_return;
    }
    if (answer.programs && answer.currentProgram) {
        programs_ = *answer.programs;
        current_ = answer.currentProgram;
        asked->programs = answer.programs;
        asked->currentProgram = answer.currentProgram;
    }
    loaded_ = true;
    Q_EMIT answered();
    Q_EMIT settled();
}
