#pragma once
// Freeing a large list (a catalogue's records, an index over them) takes a
// while: a pool thread drops the last reference instead of the UI thread.
//
//     dropOffThread(std::move(oldState));

#include <QThreadPool>
#include <utility>

template <typename T> void dropOffThread(T&& value) {
    QThreadPool::globalInstance()->start([v = std::forward<T>(value)]() mutable { v = {}; });
}
