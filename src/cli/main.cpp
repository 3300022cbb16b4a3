// ilo-cli: the player's core without a window.

#include "cli_commands.h"
#include "cli_scratch.h"

#include <QCoreApplication>
#include <QTextStream>
#include <clocale>

int main(int argc, char** argv) {
    installScratchCleanup();
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QStringList args = QCoreApplication::arguments().mid(1);
    return runCliCommand(args);
}
