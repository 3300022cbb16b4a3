/*
 * Counts opens of one file through an inotify descriptor, which opens() drains on each call into a
 * running total.
 */
#include "file_open_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

FileOpenWatch::FileOpenWatch(const QString& path) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) watch_ = inotify_add_watch(fd_, path.toLocal8Bit().constData(), IN_OPEN);
}

FileOpenWatch::~FileOpenWatch() {
    if (fd_ >= 0) ::close(fd_);
}

int FileOpenWatch::opens() {
    alignas(inotify_event) char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        // The descriptor is non-blocking, so an empty queue ends the loop with -1 instead of
        // waiting.
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            if (e->mask & IN_OPEN) ++opens_;
            // Records vary in size: e->len bytes of name follow the fixed header.
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
    return opens_;
}
