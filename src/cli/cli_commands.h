#pragma once
// Command table of ilo-cli. Each command family lives in its own file
// (cli_box.cpp, cli_portal.cpp, …) and registers here.

#include <QStringList>
#include <functional>

struct CliCommand {
    const char* name;    // first word: "box", "portal", "m3u", …
    const char* usage;   // one line per form, for --help
    std::function<int(const QStringList& args)> run; // args after the name
};

// Registers a command family (call from a static initialiser).
bool registerCliCommand(CliCommand command);
int runCliCommand(const QStringList& args);
// Runs a coroutine-based command to completion on the event loop.
int runAsync(std::function<void(std::function<void(int)> done)> start);
