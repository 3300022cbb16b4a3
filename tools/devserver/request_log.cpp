/*
 * Turns each HTTP request into a bounded record, with one mutex guarding the list and its byte
 * total so that several threads can add, read and clear.
 */
#include "request_log.h"

qsizetype RequestLog::weight(const DevRequest& r) {
    // QString holds UTF-16; a fixed part stands for the entry itself.
    return 2 * (r.method.size() + r.path.size() + r.query.size()) + r.body.size() +
           qsizetype(sizeof(DevRequest));
}

void RequestLog::add(const httplib::Request& req) {
    DevRequest r;
    r.method = QString::fromStdString(req.method);
    r.path = QString::fromStdString(req.path);
    const size_t q = req.target.find('?');
    if (q != std::string::npos) r.query = QString::fromStdString(req.target.substr(q + 1));
    r.bodySize = qsizetype(req.body.size());
    r.body = QByteArray(req.body.data(), std::min(r.bodySize, maxBody));
    const qsizetype w = weight(r);

    QMutexLocker lock(&mutex_);
    entries_.append(std::move(r));
    bytes_ += w;
    // bytes_ must stay the sum of weight() over entries_: what is subtracted here has to equal
    // what was added, so a stored entry must not change. At exactly maxBytes nothing is dropped.
    while (!entries_.isEmpty() && (bytes_ > maxBytes || entries_.size() > maxEntries)) {
        bytes_ -= weight(entries_.constFirst());
        entries_.removeFirst();
    }
}

QList<DevRequest> RequestLog::entries() const {
    QMutexLocker lock(&mutex_);
    return entries_;
}

void RequestLog::clear() {
    QMutexLocker lock(&mutex_);
    entries_.clear();
    bytes_ = 0;
}
