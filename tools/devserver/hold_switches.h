#pragma once
// Hold-back switches: the answers to matching requests wait, until a test
// releases them or for a set time. A test uses them to make one answer
// arrive after another ("A's answer is held back; B is chosen; A's answer
// arrives last"). The waiting happens on the server's worker thread before
// the route runs, so the request already shows in the request log while it
// waits.

#include "request_match.h"

#include <atomic>
#include <condition_variable>
#include <httplib.h>
#include <map>
#include <mutex>

class HoldSwitches {
public:
    // delayMs < 0: wait until released. count <= 0: catch every matching
    // request; otherwise only the next `count` ones (later ones pass).
    int add(RequestMatch match, int delayMs, int count);
    void release(int id); // waiting answers go now; the switch is removed
    void releaseAll();
    int waiting(int id) const; // requests held by this switch right now
    int caught(int id) const;  // requests it has caught so far

    // Called by the dispatcher: waits if a switch catches this request.
    void pass(const httplib::Request& req, const std::string& collapsedPath);
    // Wakes every waiting request for good (the server is stopping), or
    // arms the switches again after a restart.
    void setStopping(bool stopping);

private:
    struct Hold {
        RequestMatch match;
        int delayMs = -1;
        int remaining = 0; // 0 = no limit
        bool limited = false;
        int waiting = 0;
        int caught = 0;
    };

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::map<int, Hold> holds_; // ordered by id: the oldest matching switch catches
    int nextId_ = 1;
    bool stopping_ = false;
};
