// The catalogue state machine: the statuses each event publishes (seen by a
// spy on every publication), compared fields, flags changed in place on the
// shared records, local data clearing, and handlers interleaving at waits.

#include "blocs/content/content_bloc.h"
#include "blocs/playlist/play_list_bloc.h"
#include "core/app_values.h"
#include "core/service_registry.h"
#include "devserver_fixture.h"
#include "test_blocs.h"
#include "repositories/storage_repository.h"
#include "storage/box.h"
#include "storage/box_store.h"
#include "test_env.h"

#include <QCoroTask>
#include <QTest>
#include <functional>

using S = ContentProcessStatus;

namespace {
// Every published status, in order.
struct StatusLog {
    // Consecutive entries show the intermediate statuses too, which a look at the final state
    // would miss.
    QList<S> seen;
    QMetaObject::Connection c;
    explicit StatusLog(ContentBloc& bloc) {
        // The status is read while the signal is being sent, so each entry is the one just
        // published. The slot keeps the address of this log, so a log must stay where it was made.
        c = QObject::connect(&bloc, &BlocBase::stateChanged, [this, &bloc] { seen << bloc.state().status; });
    }
    // Without this, a later publication would write into a log that no longer exists.
    ~StatusLog() { QObject::disconnect(c); }
};
} // namespace

// Events go in through add, and each test waits for the handler to finish before it looks at the
// state. The exceptions call the bloc's plain methods to see what happens before the first wait.
class TestContentBloc : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<DevServer> server;
    // Declared last and so destroyed first: the blocs go before the server and the environment
    // they work with.
    std::unique_ptr<TestBlocs> ui;
    StorageRepository* storage = nullptr;

    ContentBloc& bloc() { return *ui->contentBloc(); }
    // Starts the server and points the API address at it, but loads nothing. A delay of 0 keeps
    // the server's own default.
    void startPanel(int slowMs = 0) {
        DevServerOptions o;
        if (slowMs) o.slowMs = slowMs;
        server = startDevServer(env->dataDir() + QStringLiteral("/server"), o);
        QVERIFY(server);
        useApiUrl(server->panelUrl() + QStringLiteral("/player_api.php?username=") + server->demoUser() + QStringLiteral("&password=") + server->demoPassword());
    }
    // For tests that need a filled catalogue. It returns after LOADED, so a StatusLog made
    // afterwards does not see the load.
    void loadPanel() {
        startPanel();
        QCoro::waitFor(bloc().add(LoadContents{}));
        QCOMPARE(bloc().state().status, S::LOADED);
    }

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnv>();
        storage = &locator<StorageRepository>();
        // Opens the box of playlist "a" before the blocs are built; marks and saved lists of the
        // tests go there.
        QVERIFY(QCoro::waitFor(storage->initDataStroage(QStringLiteral("a"))));
        ui = std::make_unique<TestBlocs>();
        // Puts each test in panel mode, whatever the one before it used.
        useM3u(false);
    }
    void cleanup() {
        ui.reset();
        server.reset();
        env.reset();
    }

    void loadFromPanel() {
        startPanel();
        StatusLog log(bloc());
        QCoro::waitFor(bloc().add(LoadContents{}));
        // Exactly two publications: the six lists arrive together with LOADED, not one by one.
        QCOMPARE(log.seen, QList<S>({S::LOADING, S::LOADED}));
        const ContentState& s = bloc().state();
        QCOMPARE(s.movies.size(), 60);
        QCOMPARE(s.series.size(), 12);
        QCOMPARE(s.channels.size(), 40);
        // Index 2 because two other virtual categories stand before "all" in the movie list.
        QCOMPARE(s.movieCategories[2]->id, QStringLiteral("all"));
        QVERIFY(!s.channelCategories.isEmpty());
    }

    void loadFromM3u() {
        startPanel();
        // The address in the event is what selects the playlist route, since init set panel mode.
        // The server is still needed, because it also serves the playlist.
        QCoro::waitFor(bloc().add(LoadContents{server->demoM3uUrl()}));
        QCOMPARE(bloc().state().status, S::LOADED);
        QVERIFY(!bloc().state().channels.isEmpty());
        QVERIFY(!bloc().state().channelCategories.isEmpty());
    }

    void loadResetsSearchAndKeepsSelection() {
        loadPanel();
        QCoro::waitFor(bloc().add(SearchContentTitle{QStringLiteral("abc")}));
        // The first field tells what the number means: true for a category index, false for a
        // channel index.
        QCoro::waitFor(bloc().add(SelectChannel{true, 2}));
        QCOMPARE(bloc().state().searchTitle, QStringLiteral("abc"));
        QCoro::waitFor(bloc().add(LoadContents{}));
        // A new load drops the search text but leaves the chosen category, so a refresh does not
        // move the user elsewhere.
        QCOMPARE(bloc().state().searchTitle, QString());
        QCOMPARE(bloc().state().selectedChannelCategoryIndex, 2);
    }

    void interleavesWithLoad() {
        // A selection made while the loader waits for a slow panel is published
        // at once (lists still empty) and survives the later LOADED.
        startPanel(400);
        server->setFault(QStringLiteral("/player_api.php"), DevFault::slow);
        StatusLog log(bloc());
        // Not waited for: the handler runs up to its first wait and returns here, so LOADING is
        // already published on the next line.
        bloc().loadContents();
        QCOMPARE(log.seen, QList<S>({S::LOADING}));
        bloc().selectChannel(true, 4);
        bloc().searchTitle(QStringLiteral("x"));
        // Selecting finishes at once, but a search publishes only SEARCH before it waits. SEARCHED
        // follows when the event loop runs again, which is in the wait for LOADED below.
        QCOMPARE(log.seen, QList<S>({S::LOADING, S::SELECTED_CATEGORY, S::SEARCH}));
        QVERIFY(bloc().state().channels.isEmpty());
        // Runs the event loop until the slow load is done; 20 seconds is only the upper limit.
        QTRY_COMPARE_WITH_TIMEOUT(bloc().state().status, S::LOADED, 20000);
        QCOMPARE(log.seen, QList<S>({S::LOADING, S::SELECTED_CATEGORY, S::SEARCH, S::SEARCHED, S::LOADED}));
        QCOMPARE(bloc().state().selectedChannelCategoryIndex, 4);
        // The load clears the search when it starts, not when it ends, so text typed in between is
        // kept.
        QCOMPARE(bloc().state().searchTitle, QStringLiteral("x"));
        QCOMPARE(bloc().state().channels.size(), 40);
    }

    void selections() {
        StatusLog log(bloc());
        QCoro::waitFor(bloc().add(SelectChannel{true, 2}));
        // The same selection again leaves the state equal to the one before, and an equal state is
        // not published.
        QCoro::waitFor(bloc().add(SelectChannel{true, 2}));
        QCOMPARE(log.seen, QList<S>({S::SELECTED_CATEGORY}));
        QCoro::waitFor(bloc().add(SelectChannel{false, 5}));
        QCoro::waitFor(bloc().add(SelectChannel{false, 5}));
        QCOMPARE(bloc().state().selectedChannelIndex, 5);
        QCoro::waitFor(bloc().add(SelectChannel{true, 3}));
        // A channel index counts within its category, so choosing another category resets it to
        // -1.
        QCOMPARE(bloc().state().selectedChannelIndex, -1);
        // Five events but three publications: the two repeats add nothing.
        QCOMPARE(log.seen, QList<S>({S::SELECTED_CATEGORY, S::SELECTED_CONTENT, S::SELECTED_CATEGORY}));

        log.seen.clear();
        QCoro::waitFor(bloc().add(SelectChannel{false, 1}));
        QCoro::waitFor(bloc().add(ClearContentSearch{}));
        // Clearing the search also drops both selections, the channel and its category.
        QCOMPARE(bloc().state().selectedChannelIndex, -1);
        QCOMPARE(bloc().state().selectedChannelCategoryIndex, -1);
        QCOMPARE(log.seen, QList<S>({S::SELECTED_CONTENT, S::SEARCH, S::SEARCHED}));

        // Programmes are not compared: the intermediate status carries the change.
        log.seen.clear();
        ProgramList programs{std::make_shared<ProgramModel>()};
        QCoro::waitFor(bloc().add(UpdatePrograms{programs}));
        QCoro::waitFor(bloc().add(SelectProgram{0}));
        // Unlike a repeated channel selection, this is published in full. SELECT_PROGRAM differs
        // from the SELECTED_PROGRAM before it, so neither of the two states equals its
        // predecessor.
        QCoro::waitFor(bloc().add(SelectProgram{0}));
        QCOMPARE(log.seen, QList<S>({S::UPDATE_PROGRAMS, S::UPDATED_PROGRAMS, S::SELECT_PROGRAM, S::SELECTED_PROGRAM,
                                     S::SELECT_PROGRAM, S::SELECTED_PROGRAM}));
        QCOMPARE(bloc().state().programs->size(), 1);
        QCOMPARE(bloc().state().selectedProgramIndex, 0);
    }

    // What each publication says it changed, for observers that take only
    // their part: a status with nothing new (SEARCH, LIKE, WATCH) says
    // nothing, a list replaced or a field set says so, and a mark changed in
    // place on a shared record (which no comparison sees) is told by kind.
    void publicationsSayWhatChanged() {
        using C = ContentChange;
        loadPanel();
        QList<QPair<S, ContentChanges>> seen;
        // Records the status together with the reported changes, so a step can check both which
        // publication came and what it claimed.
        const auto c = connect(&bloc(), &ContentBloc::changed, this,
                               [&](ContentChanges what) { seen.append({bloc().state().status, what}); });
        const ContentChanges lists = C::Movies | C::Series | C::Channels;
        // These shared pointers keep the two records alive when the first step loads the lists
        // again. Only their ids are used afterwards, to find the matching records in the new
        // lists.
        const ChannelPtr channel = bloc().state().channels[3];
        const ContentPtr movie = bloc().state().movies[0];
        // One event and the publications expected from it. The event is built inside a function so
        // that it is sent when its turn comes, not when the table is made.
        struct Step {
            const char* what;
            std::function<QCoro::Task<void>()> send;
            QList<QPair<S, ContentChanges>> expected;
        };
        // The order is part of the test, because each step starts from the state the last one
        // left. "The same search" is silent only after "search", and the second SelectProgram
        // repeats the index of the first. A reload reports the lists in both its publications.
        const QList<Step> steps = {
            {"load again", [&] { return bloc().add(LoadContents{}); },
             {{S::LOADING, C::Loading | lists}, {S::LOADED, C::Loading | lists}}},
            {"search", [&] { return bloc().add(SearchContentTitle{QStringLiteral("a")}); },
             {{S::SEARCHED, C::Search}}},
            {"the same search", [&] { return bloc().add(SearchContentTitle{QStringLiteral("a")}); }, {}},
            {"like a channel", [&] { return bloc().add(LikedContent{ContentsType::channel, channel->id, true}); },
             {{S::LIKED, C::ChannelMarks}}},
            {"like an episode", [&] { return bloc().add(LikedContent{ContentsType::episod, QStringLiteral("s-1"), true}); },
             {}},
            {"watch a programme", [&] { return bloc().add(WatchedContent{ContentsType::program, QStringLiteral("1")}); },
             {}},
            {"resume a movie", [&] { return bloc().add(AddToContinueMovies{movie->id, 0.5}); },
             {{S::WATCHED, C::MovieMarks}}},
            {"select a category", [&] { return bloc().add(SelectChannel{true, 2}); },
             {{S::SELECTED_CATEGORY, C::ChannelSelection}}},
            {"update programmes", [&] { return bloc().add(UpdatePrograms{ProgramList{std::make_shared<ProgramModel>()}}); },
             {{S::UPDATED_PROGRAMS, C::Programs}}},
            {"select a programme", [&] { return bloc().add(SelectProgram{0}); },
             {{S::SELECTED_PROGRAM, C::ProgramSelection}}},
            // Published again although the index is the same: the player opens it.
            {"select it again", [&] { return bloc().add(SelectProgram{0}); },
             {{S::SELECTED_PROGRAM, C::ProgramSelection}}},
            {"clear the search", [&] { return bloc().add(ClearContentSearch{}); },
             {{S::SEARCHED, C::Search | C::ChannelSelection}}},
            {"clear", [&] { return bloc().add(ClearContents{}); }, {{S::INIT, lists}}},
        };
        for (const Step& step : steps) {
            seen.clear();
            QCoro::waitFor(step.send());
            // Compares the whole sequence, so an extra publication fails as much as a missing one.
            // The message names the step.
            QVERIFY2(seen == step.expected, step.what);
        }
        // The slot writes into a local list, so it must be gone before this function returns.
        disconnect(c);
    }

    void likeAndWatch() {
        loadPanel();
        // Copies the list but not the records: the pointers still lead to the ones in the state.
        // That is why channel shows the new flag below without being read again.
        const ChannelList before = bloc().state().channels;
        const ChannelPtr channel = before[3];
        StatusLog log(bloc());
        QCoro::waitFor(bloc().add(LikedContent{ContentsType::channel, channel->id, true}));
        QCOMPARE(log.seen, QList<S>({S::LIKE, S::LIKED}));
        QVERIFY(channel->liked);
        QVERIFY(bloc().state().channels[3]->liked);
        // A liked id is added behind a comma, which gives ",id" for the first one.
        QCOMPARE(storage->getStringData(QStringLiteral("favorite-channels")), QStringLiteral(",") + channel->id);

        // Episodes are not in the catalogue lists: stored, but no final state.
        log.seen.clear();
        QCoro::waitFor(bloc().add(LikedContent{ContentsType::episod, QStringLiteral("s-1"), true}));
        QCOMPARE(log.seen, QList<S>({S::LIKE}));
        QCOMPARE(storage->getStringData(QStringLiteral("favorite-episods")), QStringLiteral(",s-1"));

        log.seen.clear();
        QCoro::waitFor(bloc().add(WatchedContent{ContentsType::program, QStringLiteral("1")}));
        // An id found in no list ends at WATCH. The programme before it does reach WATCHED,
        // although no catalogue list holds programmes.
        QCoro::waitFor(bloc().add(WatchedContent{ContentsType::movie, QStringLiteral("no-such-id")}));
        QCOMPARE(log.seen, QList<S>({S::WATCH, S::WATCHED, S::WATCH}));

        log.seen.clear();
        const ContentPtr movie = bloc().state().movies[0];
        QCoro::waitFor(bloc().add(WatchedContent{ContentsType::movie, movie->id}));
        QCoro::waitFor(bloc().add(AddToContinueMovies{movie->id, 0.5}));
        // The status was still WATCH: the first WATCH equals the state and is not delivered.
        QCOMPARE(log.seen, QList<S>({S::WATCHED, S::WATCH, S::WATCHED}));
        QVERIFY(movie->watched);
        QCOMPARE(movie->progress, 0.5);
        // The position is stored with two decimals and a comma after it, so 0.5 becomes "-0.50,".
        QCOMPARE(storage->getStringData(QStringLiteral("continue-watch-movies")), movie->id + QStringLiteral("-0.50,"));
    }

    // The kind none stands for everything: both boxes are emptied and the lock code goes too.
    void clearLocalContent_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("movies") << int(ContentsType::movie);
        QTest::newRow("series") << int(ContentsType::series);
        QTest::newRow("everything") << int(ContentsType::none);
    }
    void clearLocalContent() {
        QFETCH(int, kind);
        loadPanel();
        // Two playlists: the selected one and one whose box is not open yet.
        const QStringList playlistIds{QStringLiteral("a"), QStringLiteral("b")};
        // Opened under the name the storage repository builds for playlist "b", so this is the
        // same box the bloc clears for that id.
        Box* other = BoxStore::openBoxIn(localDataPath, StorageRepository::setBoxName(QStringLiteral("b")));
        QVERIFY(other);
        // Both boxes get the same entries, so the checks below can be the same for each and a
        // playlist passed over would show.
        for (Box* box : {storage->dataHive(), other}) {
            box->put(QStringLiteral("watched-movies"), QStringLiteral("1,"));
            box->put(QStringLiteral("continue-watch-movies"), QStringLiteral("1-0.50,"));
            box->put(QStringLiteral("watched-series"), QStringLiteral("2,"));
            box->put(QStringLiteral("watched-episods"), QStringLiteral("2-3,"));
            box->put(QStringLiteral("favorite-series"), QStringLiteral(",2"));
        }
        // Core data is kept apart from the playlists' boxes, so emptying those would not remove
        // it.
        storage->saveCoreData(QStringLiteral("lock-code"), QStringLiteral("1234"));
        const ContentState& s = bloc().state();
        // The braces copy the lists, but the copies point to the same records, so the marks are
        // set in the bloc's own state.
        for (const auto& list : {s.movies, s.series})
            for (const auto& m : list) {
                m->watched = m->liked = true;
                m->progress = 0.3;
            }
        for (const auto& c : s.channels) c->watched = c->liked = true;

        StatusLog log(bloc());
        QCoro::waitFor(bloc().add(ClearLocalContent{playlistIds, ContentsType(kind)}));
        QCOMPARE(log.seen, QList<S>({S::CLEAR, S::CLEARED}));
        const ContentState& after = bloc().state();
        for (Box* box : {storage->dataHive(), other}) {
            if (kind == int(ContentsType::movie)) {
                QCOMPARE(box->getText(QStringLiteral("watched-movies")), QString());
                QCOMPARE(box->getText(QStringLiteral("continue-watch-movies")), QString());
                // Clearing one kind must leave the other's entries, here and in the series branch.
                QCOMPARE(box->getText(QStringLiteral("watched-series")), QStringLiteral("2,"));
            } else if (kind == int(ContentsType::series)) {
                QCOMPARE(box->getText(QStringLiteral("watched-series")), QString());
                // Episodes belong to their series and are cleared with them, though they have a
                // key of their own.
                QCOMPARE(box->getText(QStringLiteral("watched-episods")), QString());
                // Favourites are no viewing history: only clearing everything removes them.
                QCOMPARE(box->getText(QStringLiteral("favorite-series")), QStringLiteral(",2"));
                QCOMPARE(box->getText(QStringLiteral("watched-movies")), QStringLiteral("1,"));
            } else {
                QCOMPARE(box->length(), 0);
            }
        }
        // True only for the run that clears everything; the other two must leave the code in
        // place.
        QCOMPARE(storage->getCoreData(QStringLiteral("lock-code")).isEmpty(), kind == int(ContentsType::none));
        if (kind == int(ContentsType::movie)) {
            // The records in memory must agree with the boxes: watched and progress are gone,
            // liked stays, and the series are untouched.
            QVERIFY(!after.movies[0]->watched && after.movies[0]->liked && after.movies[0]->progress == 0.0);
            QVERIFY(after.series[0]->watched);
        } else if (kind == int(ContentsType::series)) {
            QVERIFY(!after.series[0]->watched && after.series[0]->liked);
            QVERIFY(after.movies[0]->watched);
        } else {
            for (const auto& list : {after.movies, after.series})
                for (const auto& m : list) QVERIFY(!m->watched && !m->liked && m->progress == 0.0);
            for (const auto& c : after.channels) QVERIFY(!c->watched && !c->liked);
        }
    }

    void clearContents() {
        loadPanel();
        QCoro::waitFor(bloc().add(SelectChannel{true, 1}));
        // Called without a wait, and the next line already expects INIT: clearing has to finish
        // within the call.
        bloc().clear();
        QCOMPARE(bloc().state().status, S::INIT);
        QVERIFY(bloc().state().movies.isEmpty() && bloc().state().channelCategories.isEmpty());
        // The lists are gone but the category index stays 1, as it does across a load.
        QCOMPARE(bloc().state().selectedChannelCategoryIndex, 1);
    }
};

// Provides the core application and event loop that the server, the coroutines and the timed wait
// in interleavesWithLoad depend on.
QTEST_GUILESS_MAIN(TestContentBloc)
#include "test_content_bloc.moc"
