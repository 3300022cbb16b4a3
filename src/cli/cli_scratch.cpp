#include "cli_scratch.h"

#include <QDir>
#include <QSet>
#include <csignal>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

std::mutex& scratchMutex() {
    static std::mutex m;
    return m;
}

QSet<QString>& scratchDirs() {
    static QSet<QString>* dirs =
        new QSet<QString>(); // never destroyed: the signal thread may still look
    return *dirs;
}

int signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: hand the signal to the cleanup thread.
void onSignal(int sig) {
    const unsigned char byte = static_cast<unsigned char>(sig);
    const ssize_t ignored = ::write(signalPipe[1], &byte, 1);
    (void)ignored;
}

void cleanupThread() {
    unsigned char sig = 0;
    while (::read(signalPipe[0], &sig, 1) != 1) {
    }
    {
        std::lock_guard lock(scratchMutex());
        for (const QString& dir : scratchDirs())
            QDir(dir).removeRecursively();
        scratchDirs().clear();
    }
    // End the way the signal would have ended us.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    ::_exit(128 + sig);
}

} // namespace

void installScratchCleanup() {
    if (signalPipe[0] >= 0 || ::pipe(signalPipe) != 0) return;
    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        ::sigaction(sig, &action, nullptr);
    std::thread(cleanupThread).detach();
}

CliScratchDir::CliScratchDir() {
    if (!isValid()) return;
    std::lock_guard lock(scratchMutex());
    scratchDirs().insert(path());
}

CliScratchDir::~CliScratchDir() {
    std::lock_guard lock(scratchMutex());
    scratchDirs().remove(path());
}
