#include "views/app/app_root.h"

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "blocs/localization/localization_bloc.h"
#include "blocs/playlist/play_list_bloc.h"
#include "blocs/theme/theme_bloc.h"
#include "core/app_identity.h"
#include "core/service_registry.h"
#include "core/start_marks.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "ui/app_colors.h"
#include "ui/navigator.h"
#include "ui/ui_util.h"
#include "views/contents/content_index_cache.h"
#include "views/home/home_screen.h"
#include "views/splash/splash_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

AppRoot::AppRoot(QWidget* parent) : QWidget(parent), navigator_(new Navigator(this)) {
    setObjectName(QStringLiteral("appRoot"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(navigator_);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppColors::rootBack);
    setPalette(pal);
    setAutoFillBackground(true);
}

const AppBlocs& AppRoot::blocs() {
    // Made at the first screen, once the services are registered (the root
    // itself exists before that); one instance of each for the whole run.
    if (!blocs_.playList) {
        blocs_ = {.playList = playListBloc(),
                  .content = contentBloc(),
                  .episods = episodsBloc(),
                  .localization = localizationBloc(),
                  .theme = themeBloc()};
    }
    return blocs_;
}

AppRoot::~AppRoot() = default;

void AppRoot::start() {
    StartMarks::mark("root-start");
    navigator_->replaceAll(
        new SplashScreen(blocs(), {.storage = locator<StorageRepository>(), .util = locator<UtilRepository>()}));
}

void AppRoot::setUpWindow() {
    setWindowTitle(QStringLiteral("Ilo Player") + QStringLiteral(" v") + programVersion());
    // 1280 × 720 at first, any size from there on: the screens lay out for
    // the window they get (the large layout above 720 in height). Smaller
    // than the first size the fixed parts of the screens would clip.
    setMinimumSize(minimumWindowSize);
    resize(1280, 720);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    if (!fullScreenKey_) {
        // F11 wherever the focus is in the window, dialogs included.
        fullScreenKey_ =
            new QShortcut(QKeySequence(Qt::Key_F11), this, this, &AppRoot::toggleFullScreenWindow, Qt::WindowShortcut);
        fullScreenKey_->setAutoRepeat(false);
    }
}

void AppRoot::setFullScreenWindow(bool on) {
    if (on == isFullScreen()) return;
    if (on) {
        windowedGeometry_ = geometry();
        // Without a window manager nobody resizes the window: it covers its
        // screen by itself (with one, this is the size it gets anyway). First:
        // a new geometry would end the full-screen state.
        if (QScreen* s = screen()) setGeometry(s->geometry());
        showFullScreen();
    } else {
        showNormal();
        if (windowedGeometry_.isValid()) setGeometry(windowedGeometry_);
    }
}

void AppRoot::toggleFullScreenWindow() { setFullScreenWindow(!isFullScreen()); }

// Each state machine is made at its first lookup and lives as long as the root.
PlayListBloc* AppRoot::playListBloc() {
    if (!playList_) {
        playList_ = new PlayListBloc(this);
        playList_->setContentBloc(contentBloc());
        connect(playList_, &PlayListBloc::toast, this, &AppRoot::showToast);
        connect(playList_, &PlayListBloc::homeScreenDue, this, &AppRoot::openHomeScreen);
    }
    return playList_;
}

ContentBloc* AppRoot::contentBloc() {
    if (!content_) {
        content_ = new ContentBloc();
        content_->setParent(this);
        connect(content_, &ContentBloc::loadRefused, this, &AppRoot::showToast);
        ContentIndexCache::attach(content_); // the movies and series screens open on a ready index
    }
    return content_;
}

EpisodsBloc* AppRoot::episodsBloc() {
    if (!episods_) {
        episods_ = new EpisodsBloc();
        episods_->setParent(this);
        episods_->setContentBloc(contentBloc());
    }
    return episods_;
}

LocalizationBloc* AppRoot::localizationBloc() {
    if (!localization_) localization_ = new LocalizationBloc(this);
    return localization_;
}

ThemeBloc* AppRoot::themeBloc() {
    if (!theme_) theme_ = new ThemeBloc(this);
    return theme_;
}

void AppRoot::showToast(const QString& text) { UiUtil::showToast(this, text); }

void AppRoot::openHomeScreen() { navigator_->replaceAll(new HomeScreen(blocs())); }
