/*
 * Passes pieces of a guide from the caller to a reader on its own thread and delivers the finished
 * guide through a future. push queues a copy of each piece, and the worker feeds the pieces to the
 * reader in order. Closing the feed, by finish or by destroying it, lets the worker drain the
 * queue and complete the result. The state is owned jointly by the feed and the thread, and one
 * mutex guards what both sides touch.
 */
#include "guide_feed.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct GuideFeed::Shared {
    Shared(GuideWanted wanted, XmltvLimits limits) : reader(std::move(wanted), limits) {}

    // Used by the worker alone once the thread runs, which is why it is fed without the lock;
    // other threads see its counts through the copy below.
    XmltvReader reader;
    mutable std::mutex lock;
    std::condition_variable wake;
    std::deque<QByteArray> queue;
    // Bytes still waiting in the queue, which ready() compares with its limit; pushed is the
    // running total of bytes accepted.
    qsizetype queued = 0;
    qint64 pushed = 0;
    bool closed = false;
    bool stopped = false;
    QString failure;
    XmltvCounts counts;
    QPromise<KeptGuidePtr> done;
    std::thread worker;

    void run() {
        for (;;) {
            QByteArray piece;
            {
                std::unique_lock<std::mutex> g(lock);
                // The predicate is checked before sleeping, so a piece or a close that came
                // earlier is not missed.
                wake.wait(g, [&] { return !queue.empty() || closed; });
                // Reached with an empty queue only when closed, so pieces pushed before the close
                // are still read.
                if (queue.empty()) break;
                piece = std::move(queue.front());
                queue.pop_front();
                queued -= piece.size();
            }
            // Parsing runs outside the lock, so push and the getters do not wait for it.
            const bool more = reader.feed(piece.constData(), size_t(piece.size()));
            std::lock_guard<std::mutex> g(lock);
            counts = reader.counts();
            if (!more) {
                // From here push returns false. The loop goes back to waiting, so the guide is
                // still delivered only after the feed is closed.
                stopped = true;
                queue.clear();
                queued = 0;
            }
        }
        QString why;
        {
            std::lock_guard<std::mutex> g(lock);
            why = failure;
        }
        if (!why.isEmpty()) reader.stop(why);
        auto guide = std::make_shared<const KeptGuide>(reader.finish());
        {
            std::lock_guard<std::mutex> g(lock);
            counts = reader.counts();
        }
        done.start();
        done.addResult(std::move(guide));
        done.finish();
    }
};

GuideFeed::GuideFeed(GuideWanted wanted, XmltvLimits limits)
    : d(std::make_shared<Shared>(std::move(wanted), limits)) {
    // The thread holds the shared state: a feed dropped mid-way still ends cleanly.
    std::shared_ptr<Shared> s = d;
    d->worker = std::thread([s] { s->run(); });
    d->worker.detach();
}

// Does not wait for the worker, which reads what is queued and then releases its own share of the
// state.
GuideFeed::~GuideFeed() {
    std::lock_guard<std::mutex> g(d->lock);
    d->closed = true;
    d->wake.notify_one();
}

// False means that the reader wants no more or the feed is closed, so the caller can stop sending.
// The queue limit is not enforced here; the caller has to ask ready() first.
bool GuideFeed::push(const char* data, qsizetype size) {
    std::lock_guard<std::mutex> g(d->lock);
    if (d->stopped || d->closed) return false;
    d->queue.emplace_back(data, size);
    d->queued += size;
    d->pushed += size;
    d->wake.notify_one();
    return true;
}

bool GuideFeed::ready() const {
    std::lock_guard<std::mutex> g(d->lock);
    return d->queued < maxQueued;
}

qint64 GuideFeed::pushed() const {
    std::lock_guard<std::mutex> g(d->lock);
    return d->pushed;
}

XmltvCounts GuideFeed::counts() const {
    std::lock_guard<std::mutex> g(d->lock);
    return d->counts;
}

// Only the first call gets the guide; a call on a closed feed returns a null pointer at once and
// leaves the recorded failure alone. The lock is released before the await, since the worker needs
// it to finish.
QCoro::Task<KeptGuidePtr> GuideFeed::finish(QString failure) {
    QFuture<KeptGuidePtr> result = d->done.future();
    {
        std::lock_guard<std::mutex> g(d->lock);
        if (d->closed) co_return KeptGuidePtr();
        d->failure = std::move(failure);
        d->closed = true;
        d->wake.notify_one();
    }
    co_return co_await result;
}
