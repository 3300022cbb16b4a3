// ilo-player's entry point: the start-up sequence, then the window and the
// app root.

#include "command_line.h"
#include "core/app_values.h"
#include "core/portal_config.h"
#include "core/start_marks.h"
#include "core/support_log.h"
#include "play_debug_window.h"
#include "repositories/start_up.h"
#include "storage/box_store.h"
#include "ui/ui_resources.h"
#include "views/app/app_root.h"
#include "views/splash/splash_screen.h"
#include "play_item_launcher.h"


#include <QApplication>
#include <QCoroTask>
#include <QSocketNotifier>
#include <QPointer>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {
QCoro::Task<void> startUp(QPointer<AppRoot> root, bool fullScreen, int* exitCode) {
    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString error = co_await runCoreStartUp(support);
    if (!error.isEmpty()) {
        // No window without the data directory, the core box or the .env asset.
        std::fprintf(stderr, "ilo-player: %s\n", qPrintable(error));
        *exitCode = 1;
        QCoreApplication::exit(1);
        co_return;
    }
    if (!root) co_return;
    waitForUiFonts();
    root->setUpWindow();
    if (fullScreen)
        root->setFullScreenWindow(true);
    else
        root->show();
    root->start();
}

// SIGTERM / SIGINT / SIGHUP end the event loop like closing the window does,
// so every accepted box write still reaches the disk. The handler only
// writes a byte to a socket pair that the event loop watches.
int signalFds[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalFds[0], &byte, 1);
}

void quitOnTerminationSignals(QObject* parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalFds) != 0) return;
    auto* notifier = new QSocketNotifier(signalFds[1], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(signalFds[1], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

// The value after `option` (or "option=VALUE"), or "".
QString optionValue(const QStringList& args, const QString& option) {
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == option && i + 1 < args.size()) return args[i + 1];
        if (args[i].startsWith(option + QLatin1Char('='))) return args[i].mid(option.size() + 1);
    }
    return {};
}
// --log FILE, else ILO_LOG: the support log. A log that cannot be written
// is reported and the player starts without it.
void startSupportLog(const QStringList& args) {
    QString path = optionValue(args, QStringLiteral("--log"));
    if (path.isEmpty()) path = qEnvironmentVariable("ILO_LOG");
    if (path.isEmpty()) return;
    QString error;
    if (!openSupportLog(path, &error)) {
        std::fprintf(stderr, "ilo-player: %s\n", qPrintable(error));
        return;
    }
    QString ignored;
    loadPackagedEnv(&ignored);
    supportLog("start", QStringLiteral("ilo-player %1, Qt %2, %3")
                            .arg(appVersion, QString::fromLatin1(qVersion()), QSysInfo::prettyProductName()));
}
} // namespace

int main(int argc, char** argv) {
    StartMarks::mark("main");
    // --help and --version answer without a display.
    if (const auto rc = handleInfoOptions(argc, argv)) return *rc;
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ilo-player"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ilo"));
    std::setlocale(LC_NUMERIC, "C"); // libmpv refuses to start otherwise
    const QStringList args = app.arguments();
    if (!checkPlayerArguments(args)) return 2;
    applyPortalOverrides(args);
    startSupportLog(args);
    initUiResourcesFontsAhead();
    // The fonts are in before the window lays out text, and before the
    // application object goes on every way out.
    struct FontsIn {
        ~FontsIn() { waitForUiFonts(); }
    } fontsIn;

    // --play URL: only the engine check window, no start-up.
    const QString playUrl = optionValue(args, QStringLiteral("--play"));
    if (!playUrl.isEmpty()) {
        waitForUiFonts();
        return runPlayDebug(playUrl, hasFlag(args, "--fullscreen"));
    }
    SplashScreen::decodePictureAhead();

    quitOnTerminationSignals(&app);
    int exitCode = 0;
    auto* root = new AppRoot;
    QPointer<AppRoot> guard(root);
    // --play-item movie|episode[:N]: the player screen on a catalogue item.
    const QString playItem = optionValue(args, QStringLiteral("--play-item"));
    if (!playItem.isEmpty() && !launchPlayItem(root, playItem)) {
        std::fprintf(stderr, "ilo-player: --play-item takes movie, episode, movie:N or episode:N\n");
        delete root;
        return 2;
    }
    const bool fullScreen = hasFlag(args, "--fullscreen");
    QTimer::singleShot(0, [&] { startUp(guard, fullScreen, &exitCode); });
    const int rc = app.exec();
    delete root;
    BoxStore::closeAll();
    supportLog("end", QStringLiteral("exit status %1").arg(exitCode ? exitCode : rc));
    closeSupportLog();
    return exitCode ? exitCode : rc;
}
