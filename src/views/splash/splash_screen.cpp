#include "views/splash/splash_screen.h"

#include "blocs/theme/theme_bloc.h"
#include "core/app_values.h"
#include "core/service_registry.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/ui_resources.h"
#include "ui/ui_scope.h"
#include "widgets/background_widget.h"

#include <QCoroTask>
#include <QLabel>
#include <QGridLayout>
#include <QMovie>
#include <QPointer>
#include <QVBoxLayout>
#include <cstdio>
#include <exception>

namespace {
QLabel* deviceLabel(const QString& text) {
    auto* l = new QLabel(text);
    l->setFont(AppFonts::titleMedium());
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::amber.name()));
    return l;
}

// The start-up exchange: device identity, stored theme, portal. Runs
// detached from the splash screen, which the selection replaces.
QCoro::Task<void> runExchange(QPointer<QWidget> splash, UiGuard ui, QPointer<ThemeBloc> theme) {
    try {
        auto& util = locator<UtilRepository>();
        auto& storage = locator<StorageRepository>();
        if (co_await util.getDeviceId()) {
            if (!splash || !ui) co_return;
            if (theme) theme->selectTheme(storage.getCoreData(QStringLiteral("theme")));
        }
        if (!splash || !ui) co_return;
        co_await locator<PlaylistRepository>().load(ui);
    } catch (const std::exception& e) {
        std::printf("start-up: %s\n", e.what());
        std::fflush(stdout);
    }
}
} // namespace

SplashScreen::SplashScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("splashScreen"));
    setFocusPolicy(Qt::StrongFocus);
    // The values known now (stored ones); they are not refreshed later.
    auto& storage = locator<StorageRepository>();
    macAddress = storage.getCoreData(QStringLiteral("mac-address"));
    deviceKey = storage.getCoreData(QStringLiteral("device-key"));

    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(20, 30, 20, 30);
    col->setSpacing(10);
    macLabel_ = deviceLabel(QStringLiteral("Mac Address: ") + macAddress);
    macLabel_->setObjectName(QStringLiteral("splashMac"));
    keyLabel_ = deviceLabel(QStringLiteral("Device Key: ") + deviceKey);
    keyLabel_->setObjectName(QStringLiteral("splashKey"));
    col->addWidget(macLabel_);
    col->addWidget(keyLabel_);

    auto* loader = new QLabel;
    loader->setObjectName(QStringLiteral("splashLoader"));
    loader->setAlignment(Qt::AlignCenter);
    loader_ = new QMovie(assetImage(QStringLiteral("loader3.gif")), QByteArray(), this);
    loader_->setScaledSize(QSize(250, 250));
    loader->setMovie(loader_);
    loader->setFixedHeight(250);

    // The loader is centred in the whole window, not below the texts.
    auto* overlay = new QWidget;
    auto* center = new QVBoxLayout(overlay);
    center->setContentsMargins(0, 0, 0, 0);
    center->addStretch(1);
    center->addWidget(loader);
    center->addStretch(1);

    auto* stack = new QWidget;
    auto* grid = new QGridLayout(stack);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(overlay, 0, 0);
    grid->addWidget(page, 0, 0, Qt::AlignTop | Qt::AlignLeft);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(new BackgroundWidget(stack, true));
    loader_->start();
}

QString SplashScreen::macText() const { return macLabel_->text(); }
QString SplashScreen::keyText() const { return keyLabel_->text(); }

void SplashScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!started_) {
        started_ = true;
        startExchange();
    }
}

void SplashScreen::startExchange() {
    AppScope* scope = uiContextOf(this);
    if (!scope) return;
    runExchange(QPointer<QWidget>(this), UiGuard(scope), QPointer<ThemeBloc>(scope->appBlocs().theme));
}
