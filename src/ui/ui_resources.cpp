#include "ui/ui_resources.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/app_style.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QPalette>

#include <thread>

// Q_INIT_RESOURCE must not be called from inside a namespace.
static void initUiQrc() { Q_INIT_RESOURCE(ui); }

namespace {
void registerFonts() {
    const QDir fonts(QStringLiteral(":/assets/fonts"));
    for (const QString& f : fonts.entryList({QStringLiteral("*.ttf")}))
        QFontDatabase::addApplicationFont(fonts.filePath(f));
}

// Joined at the latest when the program ends.
struct FontWorker {
    std::thread thread;
    ~FontWorker() {
        if (thread.joinable()) thread.join();
    }
};

std::thread& fontWorker() {
    static FontWorker worker;
    return worker.thread;
}

void setUp(bool fontsAhead) {
    static bool done = false;
    if (done) return;
    done = true;
    initUiQrc();
    if (fontsAhead)
        fontWorker() = std::thread(registerFonts);
    else
        registerFonts();

    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app->setFont(AppFonts::bodyMedium());
        // Before the palette: a new style would bring its own.
        app->setStyle(new AppStyle);
        // A dark palette derived from the seed colour, so that any stock
        // widget (scroll bars, text fields, menus) fits the screens.
        QPalette pal;
        pal.setColor(QPalette::Window, AppColors::windowBack);
        pal.setColor(QPalette::WindowText, Qt::white);
        pal.setColor(QPalette::Base, AppColors::fieldBack);
        pal.setColor(QPalette::AlternateBase, AppColors::raisedBack);
        pal.setColor(QPalette::Text, Qt::white);
        pal.setColor(QPalette::PlaceholderText, AppColors::white(0.54));
        pal.setColor(QPalette::Button, AppColors::raisedBack);
        pal.setColor(QPalette::ButtonText, Qt::white);
        pal.setColor(QPalette::Highlight, AppColors::seed);
        pal.setColor(QPalette::HighlightedText, Qt::black);
        pal.setColor(QPalette::ToolTipBase, AppColors::raisedBack);
        pal.setColor(QPalette::ToolTipText, Qt::white);
        app->setPalette(pal);
    }
}
} // namespace

void initUiResources() {
    setUp(false);
    waitForUiFonts();
}

void initUiResourcesFontsAhead() { setUp(true); }

void waitForUiFonts() {
    if (fontWorker().joinable()) fontWorker().join();
}

QString assetImage(const QString& name) { return QStringLiteral(":/assets/images/") + name; }
