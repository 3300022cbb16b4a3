#pragma once
// Throw-away data directories of ilo-cli commands that must not outlive the
// command, not even when it is stopped by Ctrl-C, a kill or a closed terminal.
//
// installScratchCleanup() (once, at the start of main) catches SIGINT,
// SIGTERM, SIGHUP and SIGQUIT; on one of them every live CliScratchDir is
// removed and the process then ends by that same signal.

#include <QTemporaryDir>

void installScratchCleanup();

// A QTemporaryDir that is also removed when ilo-cli is stopped by a signal.
class CliScratchDir : public QTemporaryDir {
public:
    CliScratchDir();
    ~CliScratchDir();
    CliScratchDir(const CliScratchDir&) = delete;
    CliScratchDir& operator=(const CliScratchDir&) = delete;
};
