/*
 * Prints each named mark once, remembering the names already seen under a lock; the environment is
 * checked only at the first call.
 */
#include "core/start_marks.h"

#include <QByteArray>
#include <QMutex>
#include <QSet>
#include <cstdio>
#include <ctime>

bool StartMarks::enabled() {
    static const bool on = qEnvironmentVariableIsSet("ILO_START_MARKS");
    return on;
}

void StartMarks::mark(const char* name) {
    if (!enabled()) return;
    timespec ts{};
    // Taken before the lock, so waiting for another thread does not shift the time.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    static QMutex lock;
    static QSet<QByteArray> seen;
    {
        QMutexLocker hold(&lock);
        if (seen.contains(QByteArray(name))) return;
        seen.insert(QByteArray(name));
    }
    std::fprintf(stderr, "ilo-mark %s %lld\n", name, static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000);
    std::fflush(stderr);
}
