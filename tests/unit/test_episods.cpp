// The episodes state machine: seasons in the order of "episodes" (declared
// seasons without episodes left out, undeclared ones made up), titles built
// from "episode_num", pictures, marks, malformed details, and the events.

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "core/app_values.h"
#include "core/service_registry.h"
#include "test_blocs.h"
#include "repositories/storage_repository.h"
#include "test_env.h"

#include <QCoroTask>
#include <QTest>
#include <boost/json/parse.hpp>

using S = EpisodsProcessStatus;
namespace json = boost::json;

namespace {
// The key order 3, 1, 4 under "episodes" differs from the declared seasons on purpose, and
// Boost.JSON keeps it when parsing. The entries also vary in form: "season" is text, a number or
// absent, "episode_num" is a number or text, and "info" is an object or an array. The indexes
// checked in the tests depend on this order.
const char* kDetails = R"({
  "seasons": [
    {"season_number": 1, "name": "First", "cover": "c1.jpg"},
    {"season_number": 2, "name": "Second", "cover": "c2.jpg"},
    {"season_number": 3, "name": "Third", "cover": "c3.jpg"}
  ],
  "info": {"plot": "p"},
  "episodes": {
    "3": [
      {"id": "301", "title": "", "episode_num": 5, "season": "3", "info": {}},
      {"id": "302", "title": "Named", "season": 3, "info": {"movie_image": "e302.jpg"}}
    ],
    "1": [
      {"id": "101", "episode_num": "1", "season": "1", "info": []}
    ],
    "4": [
      {"id": "401", "title": "Undeclared", "info": {}}
    ]
  }
})";

// Tests rely on these values: id "9" begins the saved marks such as "9-301", "Show" begins built
// titles, and "icon.jpg" is the picture of last resort. Each call makes a new object, so a test
// may change its own.
ContentPtr series() {
    auto c = std::make_shared<ContentModel>(QStringLiteral("9"), QStringLiteral("c"), QStringLiteral("Show"),
                                            QStringLiteral("icon.jpg"), QString(), QString(), QString(), QString(),
                                            QString(), false, false, 0.0);
    c->contentKind = ContentsType::series;
    return c;
}

QStringList ids(const EpisodList& l) {
    QStringList out;
    for (const auto& e : l) out << e->id;
    return out;
}

// Records the status at every stateChanged signal, so that passing states such as LOADING can be
// checked and not just the last one. Create it before adding the event to be observed, and let it
// go before the bloc does.
struct StatusLog {
    QList<S> seen;
    QMetaObject::Connection c;
    explicit StatusLog(EpisodsBloc& bloc) {
        c = QObject::connect(&bloc, &BlocBase::stateChanged, [this, &bloc] { seen << bloc.state().status; });
    }
    // The lambda holds a pointer to this log and the connection has no receiver object that would
    // end it, so it must be cut here before the log is gone.
    ~StatusLog() { QObject::disconnect(c); }
};
} // namespace

class TestEpisods : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<TestBlocs> ui;
    std::unique_ptr<EpisodsBloc> bloc;
    // Borrowed from the service locator, not owned, and fetched again for each test.
    StorageRepository* storage = nullptr;

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row. The order matters: the
    // environment comes before the storage lookup, and the storage is opened before a test saves
    // strings in it.
    void init() {
        env = std::make_unique<TestEnv>();
        storage = &locator<StorageRepository>();
        QVERIFY(QCoro::waitFor(storage->initDataStroage(QStringLiteral("p"))));
        ui = std::make_unique<TestBlocs>();
        bloc = std::make_unique<EpisodsBloc>();
        bloc->setContentBloc(ui->contentBloc());
        // The M3U switch and the language strings live outside the fixture and some tests change
        // them, so both are set back here.
        useM3u(false);
        LanguageStrings::data.clear();
    }
    // Goes in reverse order of creation, because the episodes bloc was given a pointer to the
    // content bloc that ui provides.
    void cleanup() {
        bloc.reset();
        ui.reset();
        env.reset();
    }

    void buildsSeasonsAndEpisodes() {
        LanguageStrings::data.insert(QStringLiteral("season"), QStringLiteral("Saison"));
        // Marks join series id and episode id with a dash. The stray comma at the start here, and
        // at the end of the next list, must do no harm.
        storage->saveStringData(QStringLiteral("favorite-episods"), QStringLiteral(",9-302"));
        storage->saveStringData(QStringLiteral("watched-episods"), QStringLiteral("9-101,"));
        // Episode 3010 begins with the digits of 301, so the expected progress of 0.25 also shows
        // that ids are matched whole.
        storage->saveStringData(QStringLiteral("continue-watch-episods"), QStringLiteral("9:301-0.25,9:3010-0.9,"));
        StatusLog log(*bloc);
        QCoro::waitFor(bloc->add(LoadEpisods{series(), json::parse(kDetails).as_object()}));
        QCOMPARE(log.seen, QList<S>({S::LOADING, S::LOADED}));
        const EpisodsState& s = bloc->state();
        // "episodes" order; season 2 has no episodes; season 4 is made up.
        QCOMPARE(s.seasons.size(), 3);
        QCOMPARE(s.seasons[0]->title, QStringLiteral("Third"));
        QCOMPARE(s.seasons[1]->title, QStringLiteral("First"));
        // Season 4 is not declared, so its title is the translated word "season" plus its key, and
        // its cover is the series icon.
        QCOMPARE(s.seasons[2]->title, QStringLiteral("Saison 4"));
        QCOMPARE(s.seasons[2]->seasonNumber, QStringLiteral("4"));
        QCOMPARE(s.seasons[2]->cover, QStringLiteral("icon.jpg"));
        QCOMPARE(ids(s.episods), QStringList({"301", "302", "101", "401"}));
        const auto& e301 = s.episods[0];
        // The empty title gives way to the series name and episode_num 5; episode 101 below has no
        // title at all and its number as text, with the same kind of result.
        QCOMPARE(e301->title, QStringLiteral("Show-5"));
        QCOMPARE(e301->seriesId, QStringLiteral("9"));
        QCOMPARE(e301->icon, QStringLiteral("c3.jpg")); // from the declared season of "season" "3"
        QCOMPARE(e301->progress, 0.25);
        // A number in "season" never equals a season's text: the series icon.
        QCOMPARE(s.episods[1]->icon, QStringLiteral("e302.jpg"));
        QVERIFY(s.episods[1]->liked && !s.episods[1]->watched);
        QCOMPARE(s.episods[1]->season, QStringLiteral("3"));
        QCOMPARE(s.episods[2]->title, QStringLiteral("Show-1"));
        QVERIFY(s.episods[2]->watched);
        QCOMPARE(s.episods[2]->icon, QStringLiteral("c1.jpg"));
        QCOMPARE(s.episods[3]->icon, QStringLiteral("icon.jpg"));
        QCOMPARE(s.episods[3]->season, QStringLiteral("1")); // absent "season"
    }

    // Each text must still parse as a JSON object, since the test calls as_object() on it before
    // the bloc sees it.
    void malformedDetails_data() {
        QTest::addColumn<QString>("details");
        QTest::newRow("empty (failed request)") << "{}";
        QTest::newRow("no seasons list") << R"({"episodes":{}})";
        QTest::newRow("episodes not an object") << R"({"seasons":[],"episodes":[]})";
        QTest::newRow("season key not a number") << R"({"seasons":[],"episodes":{"x":[{"id":"1","info":{}}]}})";
        QTest::newRow("episode without info") << R"({"seasons":[],"episodes":{"1":[{"id":"1"}]}})";
        QTest::newRow("title not text") << R"({"seasons":[],"episodes":{"1":[{"id":"1","title":5,"info":{}}]}})";
        // These details are well formed. The load fails because the saved resume entry "9:7-x"
        // names this very episode and its progress is not a number.
        QTest::newRow("bad resume text") << R"({"seasons":[],"episodes":{"1":[{"id":"7","info":{}}]}})";
    }
    void malformedDetails() {
        QFETCH(QString, details);
        storage->saveStringData(QStringLiteral("continue-watch-episods"), QStringLiteral("9:7-x"));
        StatusLog log(*bloc);
        QCoro::waitFor(bloc->add(LoadEpisods{series(), json::parse(details.toStdString()).as_object()}));
        QCOMPARE(log.seen, QList<S>({S::LOADING, S::FAILED}));
        // A failed load leaves both lists empty, not partly filled.
        QVERIFY(bloc->state().seasons.isEmpty() && bloc->state().episods.isEmpty());
    }

    void m3uSeriesNeedsNoPanel() {
        useM3u(true);
        ContentPtr s = series();
        s->m3uSeasons = std::make_shared<const M3uSeasons>(
            M3uSeasons{SeasonList{std::make_shared<SeasonModel>(QStringLiteral("Season 1"), QString(), "1", QString())},
                       EpisodList{std::make_shared<EpisodModel>()}});
        // The same empty details end in FAILED in malformedDetails, so LOADED here shows that the
        // lists come from m3uSeasons.
        QCoro::waitFor(bloc->add(LoadEpisods{s, json::object()}));
        QCOMPARE(bloc->state().status, S::LOADED);
        // The elements are shared pointers, so this holds only if the state has the very same
        // objects, not equal copies.
        QCOMPARE(bloc->state().seasons, s->m3uSeasons->seasons);
        QCOMPARE(bloc->state().episods, s->m3uSeasons->episods);
    }

    void selections() {
        StatusLog log(*bloc);
        QCoro::waitFor(bloc->add(SelectEpisod{false, 3}));
        // Selecting the same episode a second time gives SELECTED_SEASON, while the selected index
        // stays 3.
        QCoro::waitFor(bloc->add(SelectEpisod{false, 3}));
        QCOMPARE(log.seen, QList<S>({S::SELECTED_EPISOD, S::SELECTED_SEASON}));
        QCOMPARE(bloc->state().selectedEpisodIndex, 3);
        QCoro::waitFor(bloc->add(SelectEpisod{true, 0})); // already season 0
        QCoro::waitFor(bloc->add(SelectEpisod{true, 2}));
        QCOMPARE(bloc->state().selectedSeasonIndex, 2);
        // Moving to another season drops the episode selection; -1 means none.
        QCOMPARE(bloc->state().selectedEpisodIndex, -1);
        QCOMPARE(log.seen.size(), 4);
        bloc->clear();
        QCOMPARE(bloc->state().status, S::INIT);
        QCOMPARE(bloc->state().selectedSeasonIndex, 0);
    }

    void watchingMarksSeriesOnce() {
        // The episodes must be loaded first, because the events below change the entries in the
        // bloc's state.
        QCoro::waitFor(bloc->add(LoadEpisods{series(), json::parse(kDetails).as_object()}));
        ContentBloc* content = ui->contentBloc();
        QList<ContentProcessStatus> contentSeen;
        connect(content, &BlocBase::stateChanged, this, [&] { contentSeen << content->state().status; });

        StatusLog log(*bloc);
        QCoro::waitFor(bloc->add(WatchedEpisod{QStringLiteral("9-301")}));
        QCOMPARE(log.seen, QList<S>({S::WATCH, S::WATCHED}));
        QVERIFY(bloc->state().episods[0]->watched);
        // The series mark may not be stored yet when the episode event has finished, so this polls
        // for it while the event loop runs.
        QTRY_COMPARE(storage->getStringData(QStringLiteral("watched-series")), QStringLiteral("9,"));
        QCOMPARE(storage->getStringData(QStringLiteral("watched-episods")), QStringLiteral("9-301,"));
        QCOMPARE(contentSeen.count(ContentProcessStatus::WATCH), 1);

        QCoro::waitFor(bloc->add(WatchedEpisod{QStringLiteral("9-302")}));
        QCOMPARE(contentSeen.count(ContentProcessStatus::WATCH), 1); // not sent again
        // The newest mark goes to the front of the list.
        QCOMPARE(storage->getStringData(QStringLiteral("watched-episods")), QStringLiteral("9-302,9-301,"));

        log.seen.clear();
        // Resume entries use a colon between series and episode, unlike the dash in watched marks,
        // and 0.5 is stored with two decimals as "0.50".
        QCoro::waitFor(bloc->add(AddToContinueEpisods{QStringLiteral("9:302"), 0.5}));
        QCOMPARE(bloc->state().episods[1]->progress, 0.5);
        QCOMPARE(storage->getStringData(QStringLiteral("continue-watch-episods")), QStringLiteral("9:302-0.50,"));
        // Unknown episode: stored, no final state.
        QCoro::waitFor(bloc->add(AddToContinueEpisods{QStringLiteral("9:999"), 0.5}));
        QCOMPARE(log.seen, QList<S>({S::WATCH, S::WATCHED, S::WATCH}));
    }
};

QTEST_GUILESS_MAIN(TestEpisods)
#include "test_episods.moc"
