#pragma once
// Runs an XmltvReader on a thread of its own while the bytes of a guide
// arrive on the UI thread: push hands a piece over (a copy of at most a
// megabyte, no parsing), finish waits for the reader off the UI thread.

#include "repositories/xmltv_reader.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <memory>

class GuideFeed {
public:
    GuideFeed(GuideWanted wanted, XmltvLimits limits);
    ~GuideFeed();
    GuideFeed(const GuideFeed&) = delete;
    GuideFeed& operator=(const GuideFeed&) = delete;

    // False once the reader has stopped (later pieces would be ignored).
    bool push(const char* data, qsizetype size);
    // Whether the reader has caught up enough to take more.
    bool ready() const;
    // Ends the input (`failure` non-empty: the download broke off there) and
    // completes with the guide once the reader is through.
    QCoro::Task<KeptGuidePtr> finish(QString failure = {});
    XmltvCounts counts() const;
    // Bytes handed over so far (the reader may not have seen them yet).
    qint64 pushed() const;

    // Bytes queued for the reader at most before ready() says no.
    static constexpr qsizetype maxQueued = 8 << 20;

private:
    struct Shared;
    std::shared_ptr<Shared> d;
};
