/*
 * Runs posted jobs one after another on a single thread: post() appends under the mutex, run()
 * takes from the front, and the destructor's join returns only once the queue is empty.
 */
#include "box_writer.h"

BoxWriter::BoxWriter() : thread_([this] { run(); }) {}

BoxWriter::~BoxWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void BoxWriter::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void BoxWriter::drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void BoxWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            if (stop_) return;
            continue;
        }
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // The mutex is free while the job runs, so post() need not wait for it; busy_ keeps
        // drain() waiting even when the queue is already empty.
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}
