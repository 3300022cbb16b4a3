// ilo-player's entry point: the start-up sequence, then the window.

#include "core/app_values.h"
#include "repositories/start_up.h"
#include "storage/box_store.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTimer>
#include <QCoroTask>
#include <clocale>
#include <cstdio>

namespace {
QCoro::Task<void> startUp(int* exitCode) {
    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString error = co_await runCoreStartUp(support);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "ilo-player: %s\n", qPrintable(error));
        *exitCode = 1;
        QCoreApplication::exit(1);
        co_return;
    }
    // The window and the app root come next.
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ilo-player"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ilo"));
    std::setlocale(LC_NUMERIC, "C"); // libmpv refuses to start otherwise
    int exitCode = 0;
    QTimer::singleShot(0, [&] { startUp(&exitCode); });
    const int rc = app.exec();
    BoxStore::closeAll();
    return exitCode ? exitCode : rc;
}
