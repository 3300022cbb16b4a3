// The dev server's wild playlist in a real window under Xvfb: read as the
// player reads it, the channel that answers 403 to any other User-Agent
// plays with the one its entry declares (and not without it), and a past
// programme of a catch-up channel plays its archive instead of the live
// stream. Screenshots land in e2e-shots/ (and ILO_SHOTS_DIR when set).

#include "blocs/content/content_bloc.h"
#include "core/app_values.h"
#include "core/service_registry.h"
#include "devserver_fixture.h"
#include "m3u_fetch.h"
#include "records/m3u_catchup.h"
#include "repositories/m3u_parser.h"
#include "repositories/player_repository.h"
#include "screen_shots.h"
#include "test_blocs.h"
#include "test_env.h"
#include "ui/ui_resources.h"
#include "video/video_pane.h"
#include "views/channels/channel_player.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {
ChannelPtr channelNamed(const M3uCatalogue& c, const QString& title) {
    for (const auto& ch : c.channels)
        if (ch->title == title) return ch;
    return nullptr;
}
} // namespace

class TestWildM3u : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initUiResources(); }

    void guardedChannelAndCatchUp() {
        TestEnv env;
        QTemporaryDir serverData;
        auto server = startDevServer(serverData.path());
        QVERIFY(server);
        const QString address = server->baseUrl() + QStringLiteral("/m3u/wild.m3u");
        const std::optional<M3uCatalogue> read = fetchM3u(address);
        QVERIFY(read);
        const M3uCatalogue& c = *read;
        const ChannelPtr guarded = channelNamed(c, QStringLiteral("Needs a User-Agent"));
        const ChannelPtr archive = channelNamed(c, QStringLiteral("Archive, default form"));
        QVERIFY(guarded && guarded->extras && archive && archive->extras);
        useM3u(true);

        QWidget window;
        window.resize(960, 540);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        ContentBloc bloc;
        ChannelPlayerOptions live;
        live.channel = guarded;
        live.blocs.content = &bloc;
        live.player = &locator<PlayerRepository>(); // it knows the playlist is M3U
        auto* player = new ChannelPlayer(std::move(live), &window);
        column->addWidget(player);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PlayerEngine* engine = player->videoPane()->engine();
        QCOMPARE(engine->openedHeaders().userAgent, QStringLiteral("IloWild/1.0"));
        QTRY_VERIFY_WITH_TIMEOUT(engine->playing(), 15000);
        QTest::qWait(1500);
        const QImage liveShot = screenAreaOf(screenShot(), player);
        keepShot(liveShot, QStringLiteral("wild-guarded-live.png"));
        QVERIFY2(distinctColours(liveShot) > 20, "no picture from the guarded channel");

        // Without its header the provider refuses the same address.
        QSignalSpy failed(engine, &PlayerEngine::errorOccurred);
        engine->open({guarded->m3uUrl}, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty() || engine->isError(), 15000);
        QVERIFY(!engine->playing());

        // A programme that ended an hour ago, on the catch-up channel.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const qint64 start = now - 2 * 3600, stop = now - 3600;
        QVERIFY(M3uCatchup::hasArchive(archive->extras.get(), start, stop, now));
        auto program = std::make_shared<ProgramModel>(QStringLiteral("1"), QStringLiteral("Earlier"),
                                                      QString::number(start), QString::number(stop), true);
        bloc.updatePrograms(ProgramList{program});
        bloc.selectProgram(0);
        QTRY_COMPARE(bloc.state().selectedProgramIndex, 0);
        delete player;
        ChannelPlayerOptions past;
        past.kind = ContentsType::program;
        past.channel = archive;
        past.blocs.content = &bloc;
        past.player = &locator<PlayerRepository>();
        player = new ChannelPlayer(std::move(past), &window);
        column->addWidget(player);
        player->show();
        engine = player->videoPane()->engine();
        QCOMPARE(engine->openedAddresses().value(0),
                 server->baseUrl() + QStringLiteral("/wild/archive/%1/%2.mkv").arg(start).arg(stop));
        QTRY_VERIFY_WITH_TIMEOUT(engine->playing(), 15000);
        // The archive is a file with a length; the live stream has none.
        QTRY_VERIFY_WITH_TIMEOUT(engine->duration() > 60'000'000, 10000);
        QTest::qWait(1500);
        const QImage pastShot = screenAreaOf(screenShot(), player);
        keepShot(pastShot, QStringLiteral("wild-catchup.png"));
        QVERIFY2(distinctColours(pastShot) > 20, "no picture from the archive");
        QVERIFY(pastShot != liveShot);
    }
};

QTEST_MAIN(TestWildM3u)
#include "test_wild_m3u.moc"
