// Selections and loads that overlap: playlist A's panel holds its answers
// back while B is selected. Whatever arrives late from A must neither be
// published nor cached, nor change the panel values of B. And a selection
// whose data cannot be opened keeps the previous one.

#include "blocs/content/content_bloc.h"
#include "blocs/playlist/play_list_bloc.h"
#include "core/app_values.h"
#include "core/service_registry.h"
#include "devserver_fixture.h"
#include "test_blocs.h"
#include "repositories/content_repository.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "storage/box.h"
#include "storage/box_store.h"
#include "test_env.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <boost/json/parse.hpp>

namespace {
StorageRepository& storage() {
    return locator<StorageRepository>();
}

constexpr int kMoviesA = 7, kMoviesB = 23;

// The selected playlist's values as the players read them.
const SelectedPlaylist& selected() {
    return locator<PlayerRepository>().selection();
}

PlayListModel playlist(const QString& id, const QString& url) {
    PlayListModel p;
    p.id = id;
    p.title = id;
    p.url = url;
    return p;
}

// Number of movies in a data box's cached list (-1: none cached).
int cachedMovies(const QString& playlistId) {
    Box* box = BoxStore::openBoxIn(localDataPath, StorageRepository::setBoxName(playlistId));
    const QString text = box ? box->getText("saved-movies") : QString();
    if (text.isEmpty()) return -1;
    return int(boost::json::parse(text.toStdString()).as_array().size());
}
} // namespace

class TestPlaylistRace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnv>();
        QVERIFY(dirA.isValid() && dirB.isValid());
        DevServerOptions a;
        a.movies = kMoviesA;
        a.slowMs = 1500;
        DevServerOptions b;
        b.movies = kMoviesB;
        serverA = startDevServer(dirA.path(), a);
        serverB = startDevServer(dirB.path(), b);
        QVERIFY(serverA && serverB);
        ctx = std::make_unique<TestBlocs>();
        ctx->updatePlayList({playlist("a", serverA->demoXtreamPlaylistUrl()),
                             playlist("b", serverB->demoXtreamPlaylistUrl())});
        QTRY_COMPARE(ctx->playlists().size(), 2);
    }
    void cleanup() {
        ctx.reset();
        serverA.reset();
        serverB.reset();
        env.reset();
    }

    void staleLoaderNeitherPublishesNorCaches();
    void staleLoginDoesNothing();
    void failedSelectionKeepsThePreviousOne();
    void startUpWithAnUnopenableBoxReachesHome();

private:
    std::unique_ptr<TestEnv> env;
    QTemporaryDir dirA, dirB;
    std::unique_ptr<DevServer> serverA, serverB;
    std::unique_ptr<TestBlocs> ctx;
};

void TestPlaylistRace::staleLoaderNeitherPublishesNorCaches() {
    // A is selected and logged in; its catalogue answers are held back.
    QVERIFY(QCoro::waitFor(ctx->playListBloc()->select("a", false)));
    serverA->setFault("/player_api.php", DevFault::slow);
    serverA->clearRequests();
    QTRY_VERIFY(ctx->contentBloc()->state().status == ContentProcessStatus::LOADING);
    // A restarted load of A whose first answer is now held back.
    auto loadA = ctx->contentBloc()->add(LoadContents{});
    QTRY_VERIFY(!serverA->requests().isEmpty());

    // B is selected meanwhile and loads at once.
    QVERIFY(QCoro::waitFor(ctx->playListBloc()->select("b", false)));
    QTRY_COMPARE_WITH_TIMEOUT(ctx->contentBloc()->state().movies.size(), kMoviesB, 15000);
    QCOMPARE(ctx->contentBloc()->state().status, ContentProcessStatus::LOADED);

    // A's answer arrives last.
    QCoro::waitFor(loadA);
    QCOMPARE(ctx->contentBloc()->state().movies.size(), kMoviesB);
    QCOMPARE(ctx->contentBloc()->state().status, ContentProcessStatus::LOADED);
    QCOMPARE(cachedMovies("b"), kMoviesB);
    QCOMPARE(cachedMovies("a"), -1);
    QCOMPARE(selected().serverUrl, serverB->panelUrl());
}

void TestPlaylistRace::staleLoginDoesNothing() {
    serverA->setFault("/player_api.php", DevFault::slow);
    auto selectA = ctx->playListBloc()->select("a", false);
    QTRY_VERIFY(!serverA->requests().isEmpty()); // A's login is held back
    QVERIFY(QCoro::waitFor(ctx->playListBloc()->select("b", false)));
    QVERIFY(!QCoro::waitFor(selectA)); // overtaken
    QTRY_COMPARE_WITH_TIMEOUT(ctx->contentBloc()->state().status, ContentProcessStatus::LOADED,
                              15000);
    QCOMPARE(ctx->contentBloc()->state().movies.size(), kMoviesB);
    // Only A's login reached A's panel: no load was started for A.
    for (const DevRequest& r : serverA->requests())
        QVERIFY2(!r.query.contains("action="), qPrintable(r.query));
    QCOMPARE(selected().serverUrl, serverB->panelUrl());
    QCOMPARE(selected().xtreamApiUrl.section('/', 0, 2), serverB->panelUrl());
    QVERIFY(!selected().isM3u);
    // One value, the same for every reader.
    QCOMPARE(selected().playlistId, QStringLiteral("b"));
    QCOMPARE(locator<ContentRepository>().selection(), selected());
    QCOMPARE(ctx->playListBloc()->selected(), selected());
    QCOMPARE(storage().getCoreData("recent-playlist-id"), QStringLiteral("b"));
    QCOMPARE(storage().dataHive()->name(), QStringLiteral("ilo-b"));
}

void TestPlaylistRace::failedSelectionKeepsThePreviousOne() {
    ctx->playListBloc()->selectPlayList("b", false);
    QTRY_COMPARE_WITH_TIMEOUT(ctx->selectedPlaylistId(), QStringLiteral("b"), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(ctx->contentBloc()->state().status, ContentProcessStatus::LOADED,
                              15000);

    // A directory where A's data box should be: the box cannot be opened.
    QVERIFY(QDir(localDataPath).mkdir(BoxStore::fileNameFor(StorageRepository::setBoxName("a"))));
    const int published = ctx->contentBloc()->state().movies.size();
    ctx->playListBloc()->selectPlayList("a", false);
    QTRY_COMPARE_WITH_TIMEOUT(ctx->toasts.size(), 1, 15000);
    QCOMPARE(ctx->toasts[0], QStringLiteral("This playlist's saved data cannot be opened"));
    QCOMPARE(ctx->selectedPlaylistId(), QStringLiteral("b"));
    QCOMPARE(ctx->playListBloc()->state().status, PlayListProcessStatus::SELECTED);
    QCOMPARE(storage().getCoreData("recent-playlist-id"), QStringLiteral("b"));
    QCOMPARE(storage().dataHive()->name(), QStringLiteral("ilo-b"));
    QCOMPARE(selected().serverUrl, serverB->panelUrl());
    QCOMPARE(ctx->contentBloc()->state().movies.size(), published);
}

void TestPlaylistRace::startUpWithAnUnopenableBoxReachesHome() {
    QVERIFY(QDir(localDataPath).mkdir(BoxStore::fileNameFor(StorageRepository::setBoxName("a"))));
    QVERIFY(!QCoro::waitFor(ctx->playListBloc()->select(QString(), true)));
    QCOMPARE(ctx->toasts, QStringList{"This playlist's saved data cannot be opened"});
    QCOMPARE(ctx->homeOpened, 1);
}

QTEST_GUILESS_MAIN(TestPlaylistRace)
#include "test_playlist_race.moc"
