// ilo-cli box dump DIR NAME / box put DIR NAME KEY VALUE

#include "cli_commands.h"
#include "storage/box_tool.h"

#include <cstdio>

namespace {

int boxCommand(const QStringList& args) {
    // The exact argument counts guard the indexing below: dump reads up to args[2], put up to
    // args[4].
    const bool dump = args.size() == 3 && args[0] == QLatin1String("dump");
    const bool put = args.size() == 5 && args[0] == QLatin1String("put");
    if (!dump && !put) {
        std::fprintf(stderr, "usage: ilo-cli box dump DIR NAME | box put DIR NAME KEY VALUE\n");
        return 2;
    }
    QString error, note;
    const bool ok = dump ? BoxTool::dump(args[1], args[2], stdout, &error, &note)
                         : BoxTool::put(args[1], args[2], args[3], args[4], &error);
    // Printed on success and failure alike, and to stderr so that stdout holds only the dumped
    // lines. Only dump receives the note pointer, so put leaves it empty.
    if (!note.isEmpty()) std::fprintf(stderr, "ilo-cli: %s\n", qPrintable(note));
    if (!ok) {
        std::fprintf(stderr, "ilo-cli: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

// Initialising this constant is what adds the command to the table; its value is not read.
const bool registered = registerCliCommand(
    {"box",
     "  box dump DIR NAME            print a box's live keys and values (JSON lines; read-only)\n"
     "  box put DIR NAME KEY VALUE   write one text value\n",
     boxCommand});

} // namespace
