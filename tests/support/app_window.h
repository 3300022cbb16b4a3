#pragma once
// The app's root window set up, shown and started, as a user's start-up
// does it (header-only: the app sits above the support library's layer).

#include "blocs/content/content_bloc.h"
#include "core/portal_config.h"
#include "devserver_fixture.h"
#include "test_env.h"
#include "ui/navigator.h"
#include "views/app/app_root.h"
#include "views/home/home_screen.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The started root, or null when its window never came on screen.
inline std::unique_ptr<AppRoot> showAndStartApp() {
    auto root = std::make_unique<AppRoot>();
    root->setUpWindow();
    root->show();
    if (!QTest::qWaitForWindowExposed(root.get())) return nullptr;
    root->start();
    return root;
}

// The player started on a fresh data directory against an in-process dev
// server, on its home screen with the first playlist's catalogue loaded.
// Torn down in the right order: the window before the server and the data
// it talks to.
struct StartedApp {
    TestEnv env;
    QTemporaryDir serverData;
    std::unique_ptr<DevServer> server;
    std::unique_ptr<AppRoot> root;

    ~StartedApp() {
        root.reset();
        server.reset();
        resetPortalConfig();
    }
    Navigator* nav() const { return root->navigator(); }
    HomeScreen* home() const { return qobject_cast<HomeScreen*>(nav()->screens().value(0)); }
};

// Null, saying why, when the server, the window, the home screen or the
// catalogue did not come within waitMs.
inline std::unique_ptr<StartedApp> startedApp(DevServerOptions options = {}, int waitMs = 20000) {
    auto app = std::make_unique<StartedApp>();
    app->server = startDevServer(app->serverData.path(), std::move(options));
    if (!app->server) return nullptr;
    setPortalBaseUrls({app->server->portalApiUrl()});
    app->root = showAndStartApp();
    if (!app->root) {
        qWarning("startedApp: the window never came on screen");
        return nullptr;
    }
    if (!QTest::qWaitFor([&] { return qobject_cast<HomeScreen*>(app->nav()->top()) != nullptr; }, waitMs)) {
        qWarning("startedApp: no home screen after %d ms", waitMs);
        return nullptr;
    }
    if (!QTest::qWaitFor(
            [&] { return app->root->contentBloc()->state().status == ContentProcessStatus::LOADED; }, waitMs)) {
        qWarning("startedApp: the catalogue did not load in %d ms", waitMs);
        return nullptr;
    }
    return app;
}
