#pragma once
// The requests the server has seen, for tests to look at. Bounded by bytes
// as well as by count: a body is kept up to its first maxBody bytes (its
// full length is in DevRequest::bodySize), and the oldest entries go once
// the log holds more than maxBytes or maxEntries.

#include "dev_server.h"

#include <QList>
#include <QMutex>
#include <httplib.h>

class RequestLog {
public:
    static constexpr qsizetype maxBody = 64 * 1024;
    static constexpr qsizetype maxBytes = 8 * 1024 * 1024;
    static constexpr qsizetype maxEntries = 5000;

    void add(const httplib::Request& req);
    QList<DevRequest> entries() const;
    void clear();

private:
    static qsizetype weight(const DevRequest& r);

    mutable QMutex mutex_;
    QList<DevRequest> entries_;
    qsizetype bytes_ = 0;
};
