// M3U guides end to end against the dev server: the demo playlist's guide
// (gzip, streamed) matched to its channels agrees with the panel's own
// per-channel guide once tvg-shift is applied; the box keeps a copy that is
// used for 12 hours; a broken download keeps the copy; the panel's full
// guide (xmltv.php) agrees with get_simple_data_table, and is read once for
// everyone who asks for it while it is read.

#include "blocs/content/content_bloc.h"
#include "core/app_values.h"
#include "core/service_registry.h"
#include "devserver_fixture.h"
#include "guide_route.h"
#include "repositories/content_repository.h"
#include "repositories/guide_cache.h"
#include "repositories/guide_repository.h"
#include "repositories/storage_repository.h"
#include "storage/box.h"
#include "test_blocs.h"
#include "test_env.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

namespace {

ChannelPtr demoChannel(int index, const QString& title, double shift) {
    auto c = std::make_shared<ChannelModel>(RecordText(QString::number(index + 1)), RecordText(title), RecordText(),
                                            RecordText(), RecordText(), RecordText("1"), RecordText("http://x"), false,
                                            false);
    auto x = std::make_shared<ChannelExtras>();
    x->tvgId = QStringLiteral("ilo%1.demo").arg(index + 1);
    x->tvgName = title;
    x->tvgShiftHours = shift;
    c->extras = x;
    return c;
}

QString decoded(const QString& base64) { return QString::fromUtf8(QByteArray::fromBase64(base64.toLatin1())); }

} // namespace

class TestGuideLoad : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<DevServer> server;
    ContentRepository* repo = nullptr;
    StorageRepository* storage = nullptr;
    ChannelList channels;

    int requestsTo(const char* path) const {
        int n = 0;
        for (const auto& r : server->requests())
            if (r.path == QLatin1String(path)) ++n;
        return n;
    }
    QString guideUrl() const { return server->baseUrl() + QLatin1String(GuideRoute::demoGuideGzPath); }
    // The panel's guide of a channel, as the Xtream loader reads it.
    ProgramsAnswer panelGuide(int index) {
        useM3u(false);
        return QCoro::waitFor(repo->getPrograms(QString::number(index + 1)));
    }

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnv>();
        server = startDevServer(env->dataDir() + QStringLiteral("/server"));
        QVERIFY(server);
        repo = &locator<ContentRepository>();
        storage = &locator<StorageRepository>();
        QVERIFY(QCoro::waitFor(storage->initDataStroage(QStringLiteral("pl"))));
        useApiUrl(server->panelUrl() + QStringLiteral("/player_api.php?username=") + server->demoUser() +
                  QStringLiteral("&password=") + server->demoPassword());
        channels.clear();
        for (int i = 0; i < 6; ++i)
            channels.append(demoChannel(i, QStringLiteral("Channel %1").arg(i), GuideRoute::demoShiftHours(i)));
        // The playlist names the channels as the panel does.
        const auto panel = QCoro::waitFor(repo->getChannels());
        QVERIFY(panel.size() >= 6);
        for (int i = 0; i < 6; ++i)
            channels[i]->title = panel[i]->title;
        for (int i = 0; i < 6; ++i)
            std::const_pointer_cast<ChannelExtras>(channels[i]->extras)->tvgName = panel[i]->title;
    }
    void cleanup() {
        server.reset();
        env.reset();
    }

    void demoGuideAgreesWithThePanel() {
        GuideRepository& guides = repo->guides();
        const MatchedGuidePtr m = QCoro::waitFor(guides.load({guideUrl()}, channels, storage->dataHive()));
        QVERIFY(m && m->guide);
        QVERIFY2(m->guide->stoppedAt.isEmpty(), qPrintable(m->guide->stoppedAt));
        // Channel 3 has no guide; channel 2 is found by its name alone.
        QCOMPARE(m->unmatched, QStringList{channels[2]->title});
        QCOMPARE(m->guide->channels[m->links.value(QStringLiteral("2")).kept].id, QStringLiteral("by-name-only"));
        const int64_t now = QDateTime::currentSecsSinceEpoch();
        for (int i : {0, 1, 3, 4, 5}) {
            const GuideProgrammes ours = GuideRepository::programmes(*m, channels[i]->id, now);
            const ProgramsAnswer panel = panelGuide(i);
            QVERIFY(panel.programs && panel.currentProgram);
            // The panel's guide from yesterday's midnight, of which a day back is kept.
            ProgramList expected;
            for (const ProgramPtr& p : *panel.programs)
                if (p->stopTimestamp.toLongLong() > now - GuideRepository::keepBefore) expected.append(p);
            QCOMPARE(ours.programs.size(), expected.size());
            QVERIFY(ours.current);
            QCOMPARE(ours.current->startTimestamp, panel.currentProgram->startTimestamp);
            for (qsizetype k = 0; k < ours.programs.size(); ++k) {
                QCOMPARE(ours.programs[k]->startTimestamp, expected[k]->startTimestamp);
                QCOMPARE(ours.programs[k]->stopTimestamp, expected[k]->stopTimestamp);
            }
            const QString title = decoded(ours.programs[0]->title);
            if (i == 0)
                QCOMPARE(title, QStringLiteral("Caf\u00E9 & Cr\u00E8me \u2014 ") + decoded(expected[0]->title));
            else
                QCOMPARE(title, decoded(expected[0]->title));
        }
    }

    void boxCopyFor12Hours() {
        GuideRepository& guides = repo->guides();
        const int64_t t0 = QDateTime::currentSecsSinceEpoch();
        int64_t clock = t0;
        guides.now = [&clock] { return clock; };
        Box* box = storage->dataHive();
        QVERIFY(QCoro::waitFor(guides.load({guideUrl()}, channels, box)));
        QCOMPARE(requestsTo(GuideRoute::demoGuideGzPath), 1);
        QVERIFY(!box->value(QString::fromLatin1(GuideCache::boxKey)).isEmpty());

        clock = t0 + 11 * 3600;
        const MatchedGuidePtr cached = QCoro::waitFor(guides.load({guideUrl()}, channels, box));
        QCOMPARE(requestsTo(GuideRoute::demoGuideGzPath), 1);
        QVERIFY(cached && cached->links.size() == 5);

        // Older than 12 hours: read anew. A download that breaks off keeps the box's copy.
        clock = t0 + 13 * 3600;
        server->setFault(QLatin1String(GuideRoute::demoGuideGzPath), DevFault::http500);
        const MatchedGuidePtr kept = QCoro::waitFor(guides.load({guideUrl()}, channels, box));
        QCOMPARE(requestsTo(GuideRoute::demoGuideGzPath), 2);
        QVERIFY(kept && kept->links.size() == 5);
        guides.now = [] { return QDateTime::currentSecsSinceEpoch(); };
    }

    // An M3U playlist's channels screen asks the content repository; with
    // no guide loaded it answers nothing, with one it answers like a panel.
    void repositoryAnswersForM3u() {
        useM3u(true);
        repo->guides().current.reset();
        QVERIFY(!QCoro::waitFor(repo->getPrograms(QStringLiteral("1"))).programs);
        repo->guides().current = QCoro::waitFor(repo->guides().load({guideUrl()}, channels, nullptr));
        const ProgramsAnswer a = QCoro::waitFor(repo->getPrograms(QStringLiteral("4")));
        QVERIFY(a.programs && a.currentProgram);
        QVERIFY(!QCoro::waitFor(repo->getPrograms(QStringLiteral("3"))).programs);
        repo->guides().current.reset();
    }

    // The whole path: the demo playlist loads, its guide follows, and the
    // channels screen's question is answered with shifted times.
    void playlistLoadBringsItsGuide() {
        useM3u(true);
        ContentBloc bloc;
        QSignalSpy loaded(&bloc, &ContentBloc::guideLoaded);
        LoadContents event{server->demoM3uUrl()};
        QCoro::waitFor(bloc.add(std::move(event)));
        QVERIFY(loaded.count() == 1 || loaded.wait(30000));
        auto byTitle = [&](const QString& title) {
            for (const ChannelPtr& c : bloc.state().channels)
                if (c->title == title) return c;
            return ChannelPtr();
        };
        const ChannelPtr shifted = byTitle(channels[3]->title);
        const ChannelPtr missing = byTitle(channels[2]->title);
        QVERIFY(shifted && missing);
        QCOMPARE(shifted->extras->tvgShiftHours, 1.0);
        const ProgramsAnswer ours = QCoro::waitFor(repo->getPrograms(shifted->id));
        QVERIFY(!QCoro::waitFor(repo->getPrograms(missing->id)).programs);
        const ProgramsAnswer panel = panelGuide(3);
        QVERIFY(ours.currentProgram && panel.currentProgram);
        QCOMPARE(ours.currentProgram->startTimestamp, panel.currentProgram->startTimestamp);
        QCOMPARE(ours.currentProgram->title, panel.currentProgram->title);
    }

    void panelFullGuide() {
        QNetworkAccessManager http;
        const QString url = server->panelUrl() + QStringLiteral("/xmltv.php?username=") + server->demoUser() +
                            QStringLiteral("&password=") + server->demoPassword();
        const KeptGuidePtr g = QCoro::waitFor(GuideRepository::read(&http, url, {}, {}));
        QVERIFY(g);
        QVERIFY2(g->stoppedAt.isEmpty(), qPrintable(g->stoppedAt));
        const ProgramsAnswer panel = panelGuide(5);
        const KeptChannel* c = g->channel(QStringLiteral("ilo6.demo"));
        QVERIFY(c && panel.programs);
        QCOMPARE(qsizetype(c->count), panel.programs->size());
        QCOMPARE(QString::number(g->begin(*c)->start), panel.programs->at(0)->startTimestamp);
        QVERIFY(!c->icon.isEmpty());
        // The wrong password gets no guide.
        const KeptGuidePtr refused =
            QCoro::waitFor(GuideRepository::read(&http, server->panelUrl() + QStringLiteral("/xmltv.php"), {}, {}));
        QVERIFY(!refused);
    }

    // The guide grid and a channel's fallback ask for the panel's full guide
    // at once: one read, the same guide for both, matched to the channels.
    void panelFullGuideReadOnce() {
        SelectedPlaylist values = currentSelection();
        values.isM3u = false;
        values.serverUrl = server->panelUrl();
        values.xtreamUsername = server->demoUser();
        values.xtreamPassword = server->demoPassword();
        useSelection(values);
        const ChannelList panel = QCoro::waitFor(repo->getChannels());
        QVERIFY(!panel.isEmpty());
        repo->usePanelChannels(panel, repo->beginLoad());
        QCoro::Task<MatchedGuidePtr> first = repo->fullGuide();  // starts reading
        QCoro::Task<MatchedGuidePtr> second = repo->fullGuide(); // waits for that read
        const MatchedGuidePtr a = QCoro::waitFor(std::move(first));
        const MatchedGuidePtr b = QCoro::waitFor(std::move(second));
        QVERIFY(a && a->guide);
        QVERIFY2(b, "the second caller got nothing");
        QCOMPARE(a, b);
        QCOMPARE(requestsTo("/xmltv.php"), 1);
        QVERIFY(a->links.contains(panel[0]->id));
        // Asked again: the guide read before.
        QCOMPARE(QCoro::waitFor(repo->fullGuide()), a);
        QCOMPARE(requestsTo("/xmltv.php"), 1);
        QVERIFY(QCoro::waitFor(repo->fullGuide()));
        // An M3U playlist's guide is handed out and still kept.
        repo->guides().current = a;
        values.isM3u = true;
        useSelection(values);
        QCOMPARE(QCoro::waitFor(repo->fullGuide()), a);
        QCOMPARE(repo->guides().current, a);
        repo->guides().current = nullptr;
        values.isM3u = false;
        useSelection(values);
        // Another load (another playlist chosen): nothing of the old one.
        repo->usePanelChannels({}, repo->beginLoad());
        QVERIFY(!QCoro::waitFor(repo->fullGuide()));
    }
};

QTEST_GUILESS_MAIN(TestGuideLoad)
#include "test_guide_load.moc"
