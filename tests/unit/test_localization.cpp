// The language and background state machines.

#include "blocs/localization/localization_bloc.h"
#include "blocs/theme/theme_bloc.h"
#include "core/app_values.h"
#include "core/language_text.h"
#include "core/service_registry.h"
#include "repositories/storage_repository.h"
#include "storage/box.h"
#include "test_env.h"

#include <QSignalSpy>
#include <QTest>

// Each test builds a TestEnv and then a bloc, calls one of its select methods and checks the
// published states and what StorageRepository holds. Blocs publish during the call, so the tests
// need no event loop.
class TestLocalization : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test and every data row. The language code and the word table are global,
    // so the "fr" chosen by one row would otherwise still be current in the next.
    void init() {
        languageCode.clear();
        clearWordTable();
    }

    void selectLanguage_data();
    void selectLanguage();
    void currentLanguagePublishesNothing();
    void selectTheme();
};

void TestLocalization::selectLanguage_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("live");

    // French has no "live_tv", so choosing it shows that missing words come from the caller's
    // default and not from the previous language.
    const QString list = QStringLiteral(R"([{"code":"en","name":"English","words":{"home":"Home","live_tv":"Live TV"}},
        {"code":"fr","name":"Français","words":{"home":"Accueil"}}])");
    QTest::newRow("other language") << list << "fr" << "Accueil" << "D-live";
    // Letter case counts when choosing from the settings.
    QTest::newRow("code in another case") << list << "FR" << "D-home" << "D-live";
    // The list cannot be parsed, yet the code is still selected and stored; both words fall back
    // to their defaults.
    QTest::newRow("unreadable list") << "[{" << "fr" << "D-home" << "D-live";
}

void TestLocalization::selectLanguage() {
    QFETCH(QString, stored);
    QFETCH(QString, code);
    QFETCH(QString, home);
    QFETCH(QString, live);
    TestEnv env;
    auto& storage = locator<StorageRepository>();
    storage.saveCoreData("languages", stored);
    languageCode = "en";
    // Words of the old language are loaded first, so any that survive the switch show up as "Home"
    // instead of "D-home".
    LanguageStrings::data = {{"home", "Home"}, {"live_tv", "Live TV"}};

    LocalizationBloc bloc;
    QList<LocalizationState> seen;
    // The state is copied at each signal, because bloc.state() read after the call would give only
    // the last one.
    connect(&bloc, &BlocBase::stateChanged, this, [&] { seen << bloc.state(); });
    bloc.selectLanguage(code);

    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0].status, LocalizationProcessStatus::SELECT);
    QCOMPARE(seen[0].selectedCode, QString());
    QCOMPARE(seen[1].status, LocalizationProcessStatus::SELECTED);
    QCOMPARE(seen[1].selectedCode, code);
    QCOMPARE(languageCode, code);
    QCOMPARE(storage.getCoreData("language-code"), code);
    QCOMPARE(getText("home", "D-home"), home);
    QCOMPARE(getText("live_tv", "D-live"), live);
}

void TestLocalization::currentLanguagePublishesNothing() {
    TestEnv env;
    languageCode = "en";
    LocalizationBloc bloc;
    QSignalSpy spy(&bloc, &BlocBase::stateChanged);
    bloc.selectLanguage("en");
    QCOMPARE(spy.count(), 0);
    // Choosing the current language must not write to storage either.
    QVERIFY(locator<StorageRepository>().getCoreData("language-code").isEmpty());
}

void TestLocalization::selectTheme() {
    TestEnv env;
    ThemeBloc bloc;
    QCOMPARE(bloc.state().theme, QStringLiteral("bg_black.jpg"));
    QList<ThemeState> seen;
    connect(&bloc, &BlocBase::stateChanged, this, [&] { seen << bloc.state(); });
    bloc.selectTheme("bg_blue.jpg");
    bloc.selectTheme("");
    // Two calls with two states each: 0 and 1 belong to blue, 2 and 3 to the empty theme.
    QCOMPARE(seen.size(), 4);
    QCOMPARE(seen[1].status, ThemeProcessStatus::SELECTED);
    QCOMPARE(seen[1].theme, QStringLiteral("bg_blue.jpg"));
    QCOMPARE(seen[2].status, ThemeProcessStatus::SELECT);
    QCOMPARE(seen[3].theme, QString());
    QCOMPARE(locator<StorageRepository>().getCoreData("theme"), QString());
    // An empty string alone could also mean a missing key; contains() proves that the empty choice
    // was stored.
    QVERIFY(locator<StorageRepository>().coreHive()->contains("theme"));
}

QTEST_GUILESS_MAIN(TestLocalization)
#include "test_localization.moc"
