/*
 * Holds the table of commands, picks one by its first argument and lends asynchronous commands an
 * event loop. Static initialisers in other files fill the table, and runCliCommand then searches
 * it and returns the exit status.
 */
#include "cli_commands.h"

#include "core/app_values.h"
#include "repositories/start_up.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <vector>

namespace {
// A function-local static is built on first use, so registration works whatever order the files'
// static initialisers run in.
std::vector<CliCommand>& commands() {
    static std::vector<CliCommand> list;
    return list;
}

void printUsage(std::FILE* to) {
    std::fprintf(to, "usage: ilo-cli COMMAND ...\n");
    for (const auto& c : commands()) std::fprintf(to, "%s", c.usage);
    std::fprintf(to, "  --help                       show this help\n"
                     "  --version                    show the version\n");
}

int usage() {
    printUsage(stderr);
    return 2;
}
} // namespace

bool registerCliCommand(CliCommand command) {
    commands().push_back(std::move(command));
    return true;
}

int runCliCommand(const QStringList& args) {
    if (args.isEmpty()) return usage();
    if (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        printUsage(stdout);
        return 0;
    }
    if (args[0] == QLatin1String("--version")) {
        QString error;
        if (!loadPackagedEnv(&error)) {
            std::fprintf(stderr, "ilo-cli: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("ilo-cli %s\n", qPrintable(appVersion));
        return 0;
    }
    // The first entry with the name wins; its handler gets the arguments without that name.
    for (const auto& c : commands())
        if (args[0] == QLatin1String(c.name)) return c.run(args.mid(1));
    std::fprintf(stderr, "ilo-cli: unknown command %s\n", qPrintable(args[0]));
    return usage();
}

int runAsync(std::function<void(std::function<void(int)> done)> start) {
    int rc = 0;
    // Deferred until the loop runs, because QCoreApplication::exit has no effect before exec. A
    // start that finishes at once would otherwise leave exec waiting forever.
    QTimer::singleShot(0, [&] {
        start([&rc](int code) {
            rc = code;
            QCoreApplication::exit(code);
        });
    });
    QCoreApplication::exec();
    return rc;
}
