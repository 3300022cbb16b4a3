#pragma once
// What the player screen's tests stand on: a test environment with a data
// box, the dev server's demo panel loaded into the catalogue, the episode
// state machine, and a window whose navigator holds the screen the player
// returns to. A test class derives from it and calls setUp() / tearDown()
// from its init() / cleanup().
//
// Header only: the support library is built without the views, and only
// the tests that link them include this.

#include "blocs/app_blocs.h"
#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "core/app_values.h"
#include "core/service_registry.h"
#include "devserver_fixture.h"
#include "test_blocs.h"
#include "player/player_engine.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "test_env.h"
#include "ui/navigator.h"
#include "views/player/player_screen.h"

#include <QCoroTask>
#include <QWidget>
#include <memory>

class PlayerScreenFixture {
protected:
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<DevServer> server;
    std::unique_ptr<TestBlocs> ui;
    std::unique_ptr<EpisodsBloc> episods;
    std::unique_ptr<QWidget> window;
    Navigator* nav = nullptr;
    PlayerEngine::Config engineConfig;

    // False when the server or the catalogue is missing (the server fixture
    // has failed the test already then): QVERIFY(setUp(...)).
    bool setUp(const QSize& windowSize, PlayerEngine::Config config) {
        engineConfig = config;
        env = std::make_unique<TestEnv>();
        if (!QCoro::waitFor(locator<StorageRepository>().initDataStroage(QStringLiteral("a")))) return false;
        ui = std::make_unique<TestBlocs>();
        episods = std::make_unique<EpisodsBloc>();
        server = startDevServer(env->dataDir() + QStringLiteral("/server"));
        if (!server) return false;
        SelectedPlaylist panel;
        panel.serverUrl = server->panelUrl();
        panel.xtreamUsername = server->demoUser();
        panel.xtreamPassword = server->demoPassword();
        panel.xtreamApiUrl = panel.serverUrl + QStringLiteral("/player_api.php?username=") + panel.xtreamUsername +
                             QStringLiteral("&password=") + panel.xtreamPassword;
        useSelection(panel);
        QCoro::waitFor(ui->contentBloc()->add(LoadContents{}));
        if (ui->contentBloc()->state().movies.isEmpty()) return false;
        window = std::make_unique<QWidget>();
        window->setFixedSize(windowSize);
        window->move(0, 0);
        nav = new Navigator(window.get());
        nav->setGeometry(window->rect());
        nav->push(new QWidget); // the screen the player returns to
        window->show();
        return true;
    }

    void tearDown() {
        window.reset();
        nav = nullptr;
        episods.reset();
        ui.reset();
        server.reset();
        env.reset();
    }

    AppBlocs blocs() const {
        return {ui->playListBloc(), ui->contentBloc(), episods.get(), ui->localizationBloc(), ui->themeBloc()};
    }

    // The player screen on `item`, pushed onto the navigator.
    PlayerScreen* open(ContentsType kind, std::shared_ptr<SharedItem> item) {
        PlayerScreen::Options o;
        o.blocs = blocs();
        o.kind = kind;
        o.item = std::move(item);
        o.player = &locator<PlayerRepository>();
        o.util = &locator<UtilRepository>();
        o.engineConfig = engineConfig;
        auto* screen = new PlayerScreen(std::move(o));
        nav->push(screen);
        return screen;
    }
};
