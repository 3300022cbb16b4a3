#include "ui/ui_resources.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QPalette>

// Q_INIT_RESOURCE must not be called from inside a namespace.
static void initUiQrc() { Q_INIT_RESOURCE(ui); }

void initUiResources() {
    static bool done = false;
    if (done) return;
    done = true;
    initUiQrc();
    const QDir fonts(QStringLiteral(":/assets/fonts"));
    for (const QString& f : fonts.entryList({QStringLiteral("*.ttf")}))
        QFontDatabase::addApplicationFont(fonts.filePath(f));

    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app->setFont(AppFonts::bodyMedium());
        // A dark palette derived from the seed colour, so that any stock
        // widget (scroll bars, text fields, menus) fits the screens.
        QPalette pal;
        pal.setColor(QPalette::Window, QColor(0x12, 0x14, 0x1c));
        pal.setColor(QPalette::WindowText, Qt::white);
        pal.setColor(QPalette::Base, QColor(0x1c, 0x1f, 0x2a));
        pal.setColor(QPalette::AlternateBase, QColor(0x22, 0x26, 0x33));
        pal.setColor(QPalette::Text, Qt::white);
        pal.setColor(QPalette::PlaceholderText, AppColors::white(0.54));
        pal.setColor(QPalette::Button, QColor(0x22, 0x26, 0x33));
        pal.setColor(QPalette::ButtonText, Qt::white);
        pal.setColor(QPalette::Highlight, AppColors::seed);
        pal.setColor(QPalette::HighlightedText, Qt::black);
        pal.setColor(QPalette::ToolTipBase, QColor(0x22, 0x26, 0x33));
        pal.setColor(QPalette::ToolTipText, Qt::white);
        app->setPalette(pal);
        app->setStyleSheet(QStringLiteral(
            "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
            "QScrollBar::handle:vertical { background: rgba(255,255,255,85); border-radius: 4px; min-height: 30px; }"
            "QScrollBar:horizontal { background: transparent; height: 8px; margin: 0; }"
            "QScrollBar::handle:horizontal { background: rgba(255,255,255,85); border-radius: 4px; min-width: 30px; }"
            "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
            "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"));
    }
}

QString assetImage(const QString& name) { return QStringLiteral(":/assets/images/") + name; }
