/*
 * Holds matching requests back on the thread that calls pass(), until their switch is erased, its
 * delay ends or the server stops. One mutex guards the switches, and one condition variable wakes
 * all waiters, each of which checks its own id.
 */
#include "hold_switches.h"

#include <chrono>

int HoldSwitches::add(RequestMatch match, int delayMs, int count) {
    std::lock_guard lock(mutex_);
    // Ids are not reused, so a waiter cannot take a newer switch for its own.
    const int id = nextId_++;
    Hold& h = holds_[id];
    h.match = std::move(match);
    h.delayMs = delayMs;
    h.limited = count > 0;
    h.remaining = count;
    return id;
}

void HoldSwitches::release(int id) {
    {
        std::lock_guard lock(mutex_);
        holds_.erase(id);
    }
    wake_.notify_all();
}

void HoldSwitches::releaseAll() {
    {
        std::lock_guard lock(mutex_);
        holds_.clear();
    }
    wake_.notify_all();
}

int HoldSwitches::waiting(int id) const {
    std::lock_guard lock(mutex_);
    const auto it = holds_.find(id);
    return it == holds_.end() ? 0 : it->second.waiting;
}

int HoldSwitches::caught(int id) const {
    std::lock_guard lock(mutex_);
    const auto it = holds_.find(id);
    return it == holds_.end() ? 0 : it->second.caught;
}

void HoldSwitches::setStopping(bool stopping) {
    {
        std::lock_guard lock(mutex_);
        stopping_ = stopping;
    }
    wake_.notify_all();
}

void HoldSwitches::pass(const httplib::Request& req, const std::string& collapsedPath) {
    std::unique_lock lock(mutex_);
    if (stopping_) return;
    auto it = holds_.begin();
    for (; it != holds_.end(); ++it) {
        const Hold& h = it->second;
        if ((!h.limited || h.remaining > 0) && h.match.matches(req, collapsedPath)) break;
    }
    if (it == holds_.end()) return;

    const int id = it->first;
    Hold& hold = it->second;
    // Spent before the wait, so with a count of 1 a second request passes while the first is still
    // held.
    if (hold.limited) --hold.remaining;
    ++hold.caught;
    ++hold.waiting;
    const int delayMs = hold.delayMs;
    // The entry may be erased while we wait: look it up again, never keep
    // a reference across the wait.
    const auto released = [&] { return stopping_ || holds_.find(id) == holds_.end(); };
    if (delayMs < 0) {
        wake_.wait(lock, released);
    } else {
        wake_.wait_until(
            lock, std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs), released);
    }
    // The entry is still there after a timeout or a stop; after a release there is nothing left to
    // count down.
    if (const auto again = holds_.find(id); again != holds_.end()) --again->second.waiting;
}
