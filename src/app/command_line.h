#pragma once
// ilo-player's command line: --help and --version, which need no display,
// and the check that every other argument is one the player knows.

#include <QStringList>
#include <optional>

// Handles --help / -h and --version before any window system is touched
// (argv as main received it). Returns the exit code when the run ends
// there, nothing when the player should start.
std::optional<int> handleInfoOptions(int argc, char** argv);

// After Qt has taken its own options (-platform, -display …): an unknown
// option or a known one without its value is reported on standard error.
// False when the run should stop with exit status 2.
bool checkPlayerArguments(const QStringList& args);

// Whether a stand-alone option (--fullscreen) was given; a value of another
// option that happens to read the same does not count.
bool hasFlag(const QStringList& args, const char* flag);
