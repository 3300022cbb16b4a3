/*
 * Builds the start-up page from stored device values and an animated loader, then starts a
 * detached coroutine that asks for the device identity, selects the stored theme and starts the
 * playlist bloc. decodePictureAhead may run before the constructor; the two share one future,
 * which the constructor consumes and empties. The exchange begins in afterFirstLayout and reaches
 * the screen and the blocs through guarded pointers, since its waits may outlast them.
 */
#include "views/splash/splash_screen.h"

#include "blocs/playlist/play_list_bloc.h"
#include "blocs/theme/theme_bloc.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/labels.h"
#include "ui/paint_mark.h"
#include "ui/ui_resources.h"
#include "widgets/background_widget.h"

#include <QCoroTask>
#include <QFuture>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdio>
#include <exception>

namespace {
QLabel* deviceLabel(const QString& text, const char* name) {
    auto* l = makeLabel(text, AppFonts::titleMedium(), AppColors::amber);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The start-up exchange: device identity, stored theme, then the playlist
// state machine's exchange with the portal. Runs detached from the splash
// screen, which the home screen replaces.
QCoro::Task<void> runExchange(QPointer<QWidget> splash, QPointer<ThemeBloc> theme, QPointer<PlayListBloc> playList,
                              SplashScreen::Repositories repos) {
    // Nobody awaits this task, so an exception that left it would go unnoticed; it is printed here
    // instead.
    try {
        // A false result skips only the stored theme; the playlist exchange below is started
        // either way.
        if (co_await repos.util.getDeviceId()) {
            if (!splash) co_return;
            if (theme) theme->selectTheme(repos.storage.getCoreData(QStringLiteral("theme")));
        }
        if (!splash || !playList) co_return;
        co_await playList->start();
    } catch (const std::exception& e) {
        std::printf("start-up: %s\n", e.what());
        std::fflush(stdout);
    }
}
} // namespace

namespace {
// A default-constructed future is not valid, which is how the constructor knows that no decoding
// was started.
QFuture<QImage>& pictureAhead() {
    static QFuture<QImage> future;
    return future;
}
} // namespace

void SplashScreen::decodePictureAhead() {
    const QString path = assetImage(BackgroundWidget::imageName(true, QString()));
    // A QImage may be loaded on a worker thread, whereas a QPixmap belongs to the GUI thread;
    // provideDecoded converts it there.
    pictureAhead() = QtConcurrent::run([path] { return QImage(path); });
}

SplashScreen::SplashScreen(const AppBlocs& blocs, Repositories repositories, QWidget* parent)
    : ScreenBase(parent), blocs_(blocs), repositories_(repositories) {
    setObjectName(QStringLiteral("splashScreen"));
    PaintMark::watch(this, "splash");
    // The values known now (stored ones); they are not refreshed later.
    const QString macAddress = repositories_.storage.getCoreData(QStringLiteral("mac-address"));
    const QString deviceKey = repositories_.storage.getCoreData(QStringLiteral("device-key"));

    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(20, 30, 20, 30);
    col->setSpacing(10);
    macLabel_ = deviceLabel(QStringLiteral("Mac Address: ") + macAddress, "splashMac");
    keyLabel_ = deviceLabel(QStringLiteral("Device Key: ") + deviceKey, "splashKey");
    col->addWidget(macLabel_);
    col->addWidget(keyLabel_);

    auto* loader = new QLabel;
    loader->setObjectName(QStringLiteral("splashLoader"));
    loader->setAlignment(Qt::AlignCenter);
    // A label does not take ownership of its movie, so the screen is made the parent.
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
    // Shares the overlay's grid cell, and the alignment keeps the texts in the corner without
    // pushing the loader off centre.
    grid->addWidget(page, 0, 0, Qt::AlignTop | Qt::AlignLeft);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    // Has to come before the BackgroundWidget below, whose constructor looks the picture up in the
    // pixmap cache. If the worker is still decoding, result() waits for it.
    if (pictureAhead().isValid()) {
        // Usually decoded by now; else no later than decoding it here.
        BackgroundWidget::provideDecoded(assetImage(BackgroundWidget::imageName(true, QString())),
                                         pictureAhead().result());
        // Lets go of the decoded image; a later splash then finds the future invalid and skips
        // this step.
        pictureAhead() = QFuture<QImage>();
    }
    root->addWidget(new BackgroundWidget(stack, true));
    loader_->start();
}

// Returns the label as shown, prefix included: a stored "ab" gives "Mac Address: ab".
QString SplashScreen::macText() const { return macLabel_->text(); }
QString SplashScreen::keyText() const { return keyLabel_->text(); }

// Repositories is copied into the task but holds references, so both repositories must outlive the
// exchange even when the screen is gone.
void SplashScreen::afterFirstLayout() {
    // The task holds no pointer into the screen but the guards.
    runExchange(QPointer<QWidget>(this), QPointer<ThemeBloc>(blocs_.theme), QPointer<PlayListBloc>(blocs_.playList),
                repositories_);
}
