#pragma once
// One background thread that performs every box's disk writes in order.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class BoxWriter {
public:
    BoxWriter();
    ~BoxWriter(); // drains the queue, then stops

    void post(std::function<void()> job);
    // Returns when every job posted before the call has run.
    void drain();

private:
    void run();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};
