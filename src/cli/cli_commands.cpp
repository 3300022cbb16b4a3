#include "cli_commands.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <vector>

namespace {
std::vector<CliCommand>& commands() {
    static std::vector<CliCommand> list;
    return list;
}

int usage() {
    std::fprintf(stderr, "usage: ilo-cli COMMAND ...\n");
    for (const auto& c : commands()) std::fprintf(stderr, "%s", c.usage);
    return 2;
}
} // namespace

bool registerCliCommand(CliCommand command) {
    commands().push_back(std::move(command));
    return true;
}

int runCliCommand(const QStringList& args) {
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) return usage();
    for (const auto& c : commands())
        if (args[0] == QLatin1String(c.name)) return c.run(args.mid(1));
    std::fprintf(stderr, "ilo-cli: unknown command %s\n", qPrintable(args[0]));
    return usage();
}

int runAsync(std::function<void(std::function<void(int)> done)> start) {
    int rc = 0;
    QTimer::singleShot(0, [&] {
        start([&rc](int code) {
            rc = code;
            QCoreApplication::exit(code);
        });
    });
    QCoreApplication::exec();
    return rc;
}
