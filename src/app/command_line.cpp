/*
 * Sorts the player's arguments by two tables, options that take a value and options that stand
 * alone, and answers help and version requests on the spot. main calls handleInfoOptions on the
 * raw argv first, then checkPlayerArguments on what QApplication left, and hasFlag only after that
 * check has passed. The three walks share takesValue, so they agree on which argument is the value
 * of the one before it. Nothing here stores an option's value; main looks that up itself.
 */
#include "command_line.h"

#include "core/app_values.h"
#include "repositories/start_up.h"

#include <QString>
#include <cstdio>
#include <cstring>

namespace {
// The options that take a value; "--name VALUE" and "--name=VALUE" both work.
const char* const kValueOptions[] = {"--portal", "--portal-site", "--play", "--play-item", "--log"};
// The options that stand alone.
const char* const kFlagOptions[] = {"--fullscreen"};

// This text is separate from the two tables above: an option added to a table is accepted at once
// but appears here only when it is written in by hand.
const char* const kHelp = "Usage: ilo-player [OPTION]...\n"
                          "A desktop IPTV player for your own Xtream Codes panels and M3U playlists.\n"
                          "\n"
                          "Options:\n"
                          "  --portal URL         use this portal API address instead of the built-in ones\n"
                          "                       (may be repeated; tried in order)\n"
                          "  --portal-site URL    the portal's web site shown on the account screen\n"
                          "  --play ADDRESS       play one address full-window with the video engine alone\n"
                          "                       (Space pauses, Left/Right seek, A/S cycle audio/subtitles,\n"
                          "                       Esc quits)\n"
                          "  --play-item ITEM     start as usual, then open the player on the selected\n"
                          "                       playlist's first movie or episode: movie, episode,\n"
                          "                       movie:N or episode:N (N counts from 0)\n"
                          "  --fullscreen         start full-screen (F11 switches between full screen and\n"
                          "                       a window)\n"
                          "  --log FILE           write a support log to FILE: requests, answers, selection,\n"
                          "                       loading, video engine events and errors, every address\n"
                          "                       with its password masked\n"
                          "  -h, --help           show this help and exit\n"
                          "  --version            show the version and exit\n"
                          "\n"
                          "Qt's own options (-platform NAME, -display DISPLAY, …) are accepted too.\n"
                          "\n"
                          "Environment:\n"
                          "  ILO_PORTAL_URL       portal API addresses, separated by '|' (--portal wins)\n"
                          "  ILO_PORTAL_SITE      the portal's web site (--portal-site wins)\n"
                          "  ILO_LOG              support log file (--log wins)\n"
                          "  ILO_DEFAULT_LOCK_CODE  the parental PIN in force while the portal has given none\n"
                          "  ILO_HTTP_CONNECT_MS, ILO_HTTP_STALL_MS, ILO_HTTP_TOTAL_MS\n"
                          "                       request time limits in milliseconds\n"
                          "\n"
                          "The player keeps its data in ~/.local/share/Ilo/ilo-player/localData.\n"
                          "See ilo-player(1), ilo-cli(1) and ilo-devserver(1).\n";

// Matches the whole argument, so "--log" is found but "--log=FILE" is not. Callers that pass an
// unsplit argument rely on this: the "=" form carries its own value, and the argument after it
// must not be skipped.
bool takesValue(const QString& name) {
    for (const char* o : kValueOptions)
        if (name == QLatin1String(o)) return true;
    return false;
}

bool isFlag(const QString& name) {
    for (const char* o : kFlagOptions)
        if (name == QLatin1String(o)) return true;
    return false;
}
} // namespace

// Goes left to right and stops at the first information option. Arguments it doesn't know are
// passed over without complaint, so "--other --help" still prints the help.
std::optional<int> handleInfoOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // The value of an option is never read as an option itself.
        if (takesValue(QString::fromLocal8Bit(a))) {
            // With "--log --help" the second word is the log file's name, so no help is printed
            // and the player goes on to start.
            ++i;
            continue;
        }
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (!std::strcmp(a, "--version")) {
            QString error;
            // The packaged settings are loaded before appVersion is printed; if that fails, the
            // run ends with status 1 and no version line.
            if (!loadPackagedEnv(&error)) {
                std::fprintf(stderr, "ilo-player: %s\n", qPrintable(error));
                return 1;
            }
            std::printf("ilo-player %s\n", qPrintable(appVersion));
            return 0;
        }
    }
    return std::nullopt;
}

bool checkPlayerArguments(const QStringList& args) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (isFlag(a)) continue;
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        // Without "=" indexOf gives -1, and a leading "=" gives 0; both keep the whole argument as
        // the name. "--play=x" gives "--play", while "--fullscreen=1" gives a name that takes no
        // value and is reported as unknown.
        const QString name = eq > 0 ? a.left(eq) : a;
        if (takesValue(name)) {
            if (eq > 0) continue;
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "ilo-player: %s needs a value (see ilo-player --help)\n", qPrintable(name));
                return false;
            }
            // Steps over the value, which may be any text, even one that starts with dashes.
            ++i;
            continue;
        }
        std::fprintf(stderr, "ilo-player: unknown argument %s (see ilo-player --help)\n", qPrintable(a));
        return false;
    }
    return true;
}

// For "--log --fullscreen" the result is false, because the second word is skipped as the log
// file's name.
bool hasFlag(const QStringList& args, const char* flag) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (takesValue(args[i])) {
            ++i; // a value is never read as a flag
            continue;
        }
        if (args[i] == QLatin1String(flag)) return true;
    }
    return false;
}
