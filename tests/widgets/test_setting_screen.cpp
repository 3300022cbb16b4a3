// The settings pane and the account screen: the tiles, the account screen
// one at a time, the language dialog (heights, the mark, the redraw in the
// new language), the subtitle size and the clearing actions on real boxes.

#include "blocs/app_blocs.h"
#include "blocs/content/content_bloc.h"
#include "blocs/localization/localization_bloc.h"
#include "blocs/playlist/play_list_bloc.h"
#include "core/app_values.h"
#include "core/language_text.h"
#include "core/service_registry.h"
#include "test_blocs.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "key_walk.h"
#include "test_env.h"
#include "ui/app_fonts.h"
#include "ui/dialog_veil.h"
#include "ui/icon_button.h"
#include "ui/navigator.h"
#include "ui/toast.h"
#include "ui/ui_resources.h"
#include "views/setting/copy_text_widget.h"
#include "views/setting/setting_btn.h"
#include "views/setting/setting_language_widget.h"
#include "views/setting/setting_screen.h"
#include "views/setting/setting_subtitle_widget.h"
#include "views/setting/user_account_screen.h"
#include "widgets/normal_btn.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <memory>

namespace {
// The repository is looked up on each call, so no test carries a reference over from one TestEnv
// to the next.
StorageRepository& storage() { return locator<StorageRepository>(); }

// Builds the JSON array that the tests store under "languages". The codes run from l0 to
// l(count-1) and the names from "Language 0", so a row's index can be read from its name. The word
// tables are empty, which leaves the captions at their defaults. A count of 0 gives "[]".
QString languagesJson(int count) {
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QStringLiteral(R"({"code":"l%1","name":"Language %1","words":{}})").arg(i);
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Finds the dialog now in front of the user, or nullptr. A veil that has been closed can still be
// among the window's children, so being found is not enough: it must be visible and not closed.
// Tests use the nullptr result to wait for a dialog to go away.
DialogVeil* openVeil(QWidget* window) {
    for (DialogVeil* v : window->findChildren<DialogVeil*>())
        if (v->isVisible() && !v->isClosed()) return v;
    return nullptr;
}
// Matches the whole text of a visible toast, so two toasts shown one after the other can be told
// apart.
bool toastShown(QWidget* window, const QString& text) {
    for (Toast* t : window->findChildren<Toast*>())
        if (t->isVisible() && t->text() == text) return true;
    return false;
}
// The button of a dialog with the given title.
NormalBtn* buttonIn(QWidget* dialog, const QString& title) {
    // Buttons without a title label are skipped. The match is on the displayed text, so the title
    // must be the caption in the language in use; with no match the result is nullptr, which
    // callers must not click.
    for (NormalBtn* b : dialog->findChildren<NormalBtn*>())
        if (b->titleLabel() && b->titleLabel()->text() == title) return b;
    return nullptr;
}
} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so every row
// starts with a new environment, new blocs and a new navigator whose bottom page is the settings
// screen.
class TestSettingScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initUiResources(); }
    void init() {
        // The order matters: the blocs and the registry's dependencies are passed to the
        // SettingScreen constructor, so the environment and the blocs have to exist before it.
        env_ = std::make_unique<TestEnv>();
        ctx_ = std::make_unique<TestBlocs>();
        nav_ = std::make_unique<Navigator>();
        nav_->resize(1280, 720);
        AppBlocs blocs{ctx_->playListBloc(), ctx_->contentBloc(), nullptr, ctx_->localizationBloc(), ctx_->themeBloc()};
        screen_ = new SettingScreen(blocs, SettingDeps::fromRegistry());
        nav_->push(screen_);
        nav_->show();
        // The language code and the word table are globals that outlive the fixtures. Without this
        // reset, a language chosen in one test would change the captions that the next one
        // expects.
        languageCode.clear();
        clearWordTable();
    }
    void cleanup() {
        // Teardown runs in the reverse order of init(). The navigator goes first because the
        // screen pushed on it was given raw pointers to the blocs.
        nav_.reset();
        ctx_.reset();
        clearWordTable();
        env_.reset();
    }

    void tilesInOrder();
    void tileLogoIsAFaintSilhouette();
    void longCaptionsWrapThenElide_data();
    void longCaptionsWrapThenElide();
    void tilesKeepRoomForTwoLinesInTheHomePane();
    void accountScreenOnceAtATime();
    void accountScreenShowsTheDeviceAndCopies();
    void languageDialogHeight_data();
    void languageDialogHeight();
    void noLanguagesStoredShowsAToast_data();
    void noLanguagesStoredShowsAToast();
    void choosingALanguageRedrawsTheCaptions();
    void subtitleSizeStepsAndStoresDecimalText();
    void clearing_data();
    void clearing();
    void dialogsByKeys_data();
    void dialogsByKeys();

private:
    std::unique_ptr<TestEnv> env_;
    std::unique_ptr<TestBlocs> ctx_;
    std::unique_ptr<Navigator> nav_;
    // Not owned here: it is handed to the navigator in init() and must not be used after nav_ is
    // reset.
    SettingScreen* screen_ = nullptr;
};

// Other tests reach tiles by their index, for example 4 for the account, 5 for the language and 9
// for the subtitles. A change of order here means changing those numbers too.
void TestSettingScreen::tilesInOrder() {
    const QStringList captions = {
        "Parent control",       "Hide Live Categories", "Hide Vod Categories", "Hide Series Categories",
        "User Account",         "Change Language",      "Clear Cache",         "Clear History Movies",
        "Clear History Series", "Subtitle Settings"};
    // The size is compared first because a failed QCOMPARE leaves the function, so the loop cannot
    // index past the end of tiles().
    QCOMPARE(screen_->tiles().size(), captions.size());
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(screen_->tiles()[i]->caption(), captions[i]);
    QCOMPARE(screen_->tiles()[0]->circleSize(), 80);
}

// The logo inside the circle is its shape in black at 12 %: on the white
// circle every pixel is a grey, none has the logo's colours.
void TestSettingScreen::tileLogoIsAFaintSilhouette() {
    SettingBtn tile(QStringLiteral("Clear Cache"), QStringLiteral("delete_outline"), AppFonts::bodyLarge(), false, {});
    tile.resize(160, tile.sizeHint().height());
    const QImage image = tile.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const qreal dpr = image.devicePixelRatio();
    // The circle is 80 wide and centred in the 160 wide tile, so it spans 40 to 120 in logical
    // units. The grabbed image is in device pixels, hence the factor dpr on both position and
    // size.
    const QRect circle(QPointF((160 - 80) / 2.0 * dpr, 0).toPoint(), QSize(80, 80) * dpr);
    int darkest = 255;
    // A margin of 20 on each side keeps the scan in the middle of the circle. The corners of that
    // square are about 28 from the centre, well inside the radius of 40, so neither the circle's
    // edge nor the tile's background is sampled.
    for (int y = circle.top() + int(20 * dpr); y < circle.bottom() - int(20 * dpr); ++y) {
        for (int x = circle.left() + int(20 * dpr); x < circle.right() - int(20 * dpr); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Grey means equal channels; a difference of 2 is allowed for rounding when the
            // translucent shape is blended.
            QVERIFY2(qAbs(c.red() - c.green()) <= 2 && qAbs(c.green() - c.blue()) <= 2,
                     qPrintable(QStringLiteral("coloured pixel at %1,%2: %3").arg(x).arg(y).arg(c.name())));
            darkest = qMin(darkest, c.red());
        }
    }
    QVERIFY(darkest < 255); // the silhouette and the icon are there
    // The mark is also checked alone, where its alpha can be read directly instead of through the
    // colours of the blended tile.
    const QPixmap mark = SettingBtn::logoSilhouette(QPixmap(assetImage(QStringLiteral("logo1.png"))), {50, 50}, 0.12);
    const QImage markImage = mark.toImage().convertToFormat(QImage::Format_ARGB32);
    int most = 0;
    for (int y = 0; y < markImage.height(); ++y)
        for (int x = 0; x < markImage.width(); ++x)
            most = qMax(most, qAlpha(markImage.pixel(x, y)));
    // 0.12 × 255 is 30.6, which rounds up to 31. The lower bound makes sure that an empty pixmap
    // does not pass.
    QVERIFY(most > 0 && most <= 31); // 12 % of 255, at most
}

// Captions that share a long start stay told apart in every language: one
// that does not fit wraps to a second line within the tile, then elides.
void TestSettingScreen::longCaptionsWrapThenElide_data() {
    // Each row is a group of captions with the same beginning, since those are the ones that
    // cutting could make identical.
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("French hide") << QStringList{"Masquer des catégories TV", "Masquer des catégories de films",
                                                "Masquer des catégories de séries"};
    QTest::newRow("French clear") << QStringList{"Effacer l'historique des films", "Effacer l'historique des séries"};
    QTest::newRow("Spanish hide") << QStringList{"Ocultar categorías de TV", "Ocultar categorías de películas",
                                                 "Ocultar categorías de series"};
    QTest::newRow("Spanish clear") << QStringList{"Borrar historial de películas", "Borrar historial de series"};
    QTest::newRow("English") << QStringList{"Hide Live Categories", "Hide Vod Categories", "Hide Series Categories"};
}

void TestSettingScreen::longCaptionsWrapThenElide() {
    QFETCH(QStringList, captions);
    // The same font goes to captionLines() and to the metrics below; measuring with another one
    // would make the width check meaningless.
    const QFont font = AppFonts::withSize(AppFonts::bodyLarge(), 15);
    const QFontMetrics fm(font);
    const int width = 170; // a tile of the 1280 × 720 window
    QSet<QString> shown;
    for (const QString& caption : captions) {
        const QStringList lines = SettingBtn::captionLines(caption, font, width);
        QVERIFY(!lines.isEmpty() && lines.size() <= 2);
        for (const QString& line : lines)
            QVERIFY2(fm.horizontalAdvance(line) <= width, qPrintable(line));
        // The set holds what the user would read. If two captions were both elided to the same
        // text, such as "Masquer des catégories de…", they would become one entry and the count
        // below would fall short of the number of captions.
        shown.insert(lines.join(QLatin1Char(' ')));
    }
    QCOMPARE(shown.size(), captions.size());
    // A short caption keeps one line; one too long for two is elided on the second.
    QCOMPARE(SettingBtn::captionLines(QStringLiteral("Clear Cache"), font, width).size(), 1);
    const QStringList cut = SettingBtn::captionLines(
        QStringLiteral("Effacer les listes de visionnage de toutes les catégories du fournisseur"), font, width);
    QCOMPARE(cut.size(), 2);
    // U+2026 is the single ellipsis character, not three dots. It has to be at the end of the
    // second line, so the first one stays whole.
    QVERIFY(cut[1].endsWith(QChar(0x2026)));
}

// In a 1280 × 720 window the home screen gives the panel 930 × 546; the
// layout once squeezed the three rows until the second caption line was cut.
void TestSettingScreen::tilesKeepRoomForTwoLinesInTheHomePane() {
    AppBlocs blocs{ctx_->playListBloc(), ctx_->contentBloc(), nullptr, ctx_->localizationBloc(), ctx_->themeBloc()};
    QWidget home; // the pane's place is fixed by the home screen, not by the tiles
    home.resize(930, 546);
    // The local widget is the parent and deletes the pane at the end of the test, before cleanup()
    // destroys the blocs that the pane uses.
    auto* pane = new SettingScreen(blocs, SettingDeps::fromRegistry(), &home);
    pane->setGeometry(0, 0, 930, 546);
    home.show();
    // The tiles have their final geometry once the window has been shown and laid out, so the
    // sizes are read after this wait.
    QVERIFY(QTest::qWaitForWindowExposed(&home));
    const int lineHeight = QFontMetrics(AppFonts::withSize(AppFonts::bodyLarge(), 15)).lineSpacing();
    for (SettingBtn* tile : pane->tiles()) {
        // The circle, the gap under it and two caption lines.
        QVERIFY(tile->sizeHint().height() > tile->circleSize() + 2 * lineHeight);
        // The hint is what the tile asks for and the height is what the layout gave it. The check
        // above makes sure that the hint itself has room for two lines, so that both together
        // prove the caption fits.
        QVERIFY2(tile->height() >= tile->sizeHint().height(), qPrintable(tile->caption()));
        // The tile's bottom edge in the pane's coordinates: rows that keep their height but run
        // below the 546 of the pane would fail here.
        QVERIFY(tile->mapTo(pane, QPoint(0, tile->height())).y() <= pane->height());
    }
}

void TestSettingScreen::accountScreenOnceAtATime() {
    screen_->tiles()[4]->click();
    // The second click comes before the event loop has run, as in a quick double press. A depth of
    // 2 is the settings screen plus a single account screen.
    screen_->tiles()[4]->click();
    QCOMPARE(nav_->depth(), 2);
    QVERIFY(qobject_cast<UserAccountScreen*>(nav_->top()));
    QVERIFY(!screen_->accountScreenAllowed());
    // Escape goes back, and the tile works again.
    QTest::keyClick(nav_->top(), Qt::Key_Escape);
    QTRY_COMPARE(nav_->depth(), 1);
    QVERIFY(screen_->accountScreenAllowed());
    // Opening it by the method instead of the tile shows that the guard was released for a second
    // visit.
    screen_->showAccountInfo();
    QCOMPARE(nav_->depth(), 2);
}

void TestSettingScreen::accountScreenShowsTheDeviceAndCopies() {
    // These globals are set before the screen opens, and the clipboard is later compared with
    // them.
    macAddress = QStringLiteral("00:1a:2b:3c:4d:5e");
    deviceKey = QStringLiteral("123456");
    screen_->showAccountInfo();
    auto* account = qobject_cast<UserAccountScreen*>(nav_->top());
    QVERIFY(account);
    QCOMPARE(account->siteLink()->text(), webSiteUrl + QStringLiteral("mylist"));
    // The keys start on the page's address and reach the copy buttons.
    QVERIFY(QTest::qWaitForWindowActive(nav_.get()));
    QCOMPARE(QApplication::focusWidget(), account->siteLink());
    walkKeys(QStringLiteral("Tab Enter"));
    QCOMPARE(QApplication::focusWidget(), account->macCopy()->copyButton());
    QCOMPARE(QGuiApplication::clipboard()->text(), macAddress);
    QVERIFY(toastShown(nav_.get(), QStringLiteral("Copied MAC address")));
    account->keyCopy()->copyButton()->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), deviceKey);
    QVERIFY(toastShown(nav_.get(), QStringLiteral("Copied Device Key")));
    // Neither init() nor cleanup() resets these two, so the test puts them back itself.
    macAddress.clear();
    deviceKey.clear();
}

void TestSettingScreen::languageDialogHeight_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("wholeRows"); // rows readable without scrolling
    // The expected height is 50 per language plus 50, with a ceiling of 500: 3 languages give 200,
    // 9 reach exactly 500, and 12 would need 650 but stay at 500. Eleven whole rows in that height
    // means that a row takes less than the 50 reserved for it.
    QTest::newRow("1") << 1 << 100 << 1;
    QTest::newRow("3") << 3 << 200 << 3;
    QTest::newRow("9") << 9 << 500 << 9;
    QTest::newRow("12") << 12 << 500 << 11;
}

void TestSettingScreen::languageDialogHeight() {
    QFETCH(int, count);
    QFETCH(int, height);
    QFETCH(int, wholeRows);
    storage().saveCoreData(QStringLiteral("languages"), languagesJson(count));
    DialogVeil* veil = screen_->selectLanguage();
    QVERIFY(veil);
    QCOMPARE(veil->body()->height(), height);
    QCOMPARE(veil->findChild<SettingLanguageWidget*>()->languages().size(), count);
    // The height leaves 50 per language: none of those rows is cut off.
    QVERIFY(QTest::qWaitForWindowExposed(veil->window()));
    int whole = 0;
    // The visible region is clipped by the parents, so it equals the button's own rectangle just
    // when no part is scrolled away or cut. The comparison adds 1 for a whole row and 0 otherwise.
    for (QAbstractButton* row : veil->findChild<SettingLanguageWidget*>()->findChildren<QAbstractButton*>())
        whole += row->visibleRegion().boundingRect() == row->rect();
    QCOMPARE(whole, wholeRows);
}

void TestSettingScreen::noLanguagesStoredShowsAToast_data() {
    QTest::addColumn<QString>("stored");
    // Four ways to end up with no usable language: nothing stored, a valid list without entries,
    // an error page saved in place of JSON, and JSON that breaks off in the middle. They must all
    // lead to the same toast and no dialog.
    QTest::newRow("nothing") << QString();
    QTest::newRow("an empty list") << QStringLiteral("[]");
    QTest::newRow("html") << QStringLiteral("<html><body>502</body></html>");
    QTest::newRow("truncated") << QStringLiteral(R"([{"code":"fr","na)");
}

void TestSettingScreen::noLanguagesStoredShowsAToast() {
    QFETCH(QString, stored);
    storage().saveCoreData(QStringLiteral("languages"), stored);
    screen_->tiles()[5]->click();
    QVERIFY(!openVeil(nav_.get()));
    QVERIFY(toastShown(nav_.get(), QStringLiteral("No exist languages")));
}

void TestSettingScreen::choosingALanguageRedrawsTheCaptions() {
    storage().saveCoreData(
        QStringLiteral("languages"),
        QStringLiteral(R"([{"code":"en","name":"English","words":{}},)"
                       R"({"code":"fr","name":"Français","words":{"user_account":"Compte utilisateur"}}])"));
    languageCode = QStringLiteral("en");
    DialogVeil* veil = screen_->selectLanguage();
    QVERIFY(veil);
    auto* list = veil->findChild<SettingLanguageWidget*>();
    // The argument is the index in the stored list, so 1 is "Français".
    list->choose(1);
    // The dialog may need the event loop to close, so its end is awaited before the stored code
    // and the captions are read.
    QTRY_VERIFY(!openVeil(nav_.get()));
    QCOMPARE(languageCode, QStringLiteral("fr"));
    QCOMPARE(storage().getCoreData(QStringLiteral("language-code")), QStringLiteral("fr"));
    // The tiles are fetched from the screen again here, so the test does not depend on whether a
    // redraw keeps the old tile objects.
    QCOMPARE(screen_->tiles()[4]->caption(), QStringLiteral("Compte utilisateur"));
    QCOMPARE(screen_->tiles()[0]->caption(),
             QStringLiteral("Parent control")); // no word: the default
}

void TestSettingScreen::subtitleSizeStepsAndStoresDecimalText() {
    DialogVeil* veil = screen_->setSubtitle();
    QVERIFY(veil);
    QCOMPARE(veil->body()->size(), QSize(500, 170));
    auto* w = veil->findChild<SettingSubtitleWidget*>();
    QCOMPARE(w->sizeButton()->titleLabel()->text(), QStringLiteral("20px"));
    // One click is one pixel, so five clicks take the initial 20 down to 15.
    for (int i = 0; i < 5; ++i)
        w->minusButton()->click();
    QCOMPARE(w->sizeButton()->titleLabel()->text(), QStringLiteral("15px"));
    // The button shows a whole number with "px", while the store keeps decimal text with one digit
    // after the point. The next check reads that text back as a number.
    QCOMPARE(storage().getCoreData(QStringLiteral("subtitle-size")), QStringLiteral("15.0"));
    QCOMPARE(locator<UtilRepository>().getSubtitleSize(), 15.0);
    // No lower bound.
    for (int i = 0; i < 16; ++i)
        w->minusButton()->click();
    // From 15, sixteen more steps give -1. The step up that follows has to give "0.0", without a
    // minus sign.
    QCOMPARE(storage().getCoreData(QStringLiteral("subtitle-size")), QStringLiteral("-1.0"));
    w->plusButton()->click();
    QCOMPARE(storage().getCoreData(QStringLiteral("subtitle-size")), QStringLiteral("0.0"));
}

void TestSettingScreen::clearing_data() {
    QTest::addColumn<int>("tile");
    QTest::addColumn<QStringList>("emptied");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<bool>("coreCleared");
    // The number is the tile's index in the order checked by tilesInOrder(). The kept lists
    // include the favourites and the other kind of history, so clearing too much fails as well.
    QTest::newRow("history movies") << 7 << QStringList{"watched-movies", "continue-watch-movies"}
                                    << QStringList{"favorite-movies", "watched-series"} << false;
    QTest::newRow("history series") << 8 << QStringList{"watched-series", "watched-episods"}
                                    << QStringList{"favorite-series", "watched-movies"} << false;
    QTest::newRow("cache") << 6 << QStringList{"favorite-movies", "watched-movies"} << QStringList{} << true;
}

void TestSettingScreen::clearing() {
    QFETCH(int, tile);
    QFETCH(QStringList, emptied);
    QFETCH(QStringList, kept);
    QFETCH(bool, coreCleared);
    // Two playlists, each with its own lists: both are cleared.
    const QStringList ids = {"p1", "p2"};
    const QStringList keys = {"watched-movies", "continue-watch-movies", "favorite-movies",
                              "watched-series", "watched-episods",       "favorite-series"};
    // initDataStroage() selects the playlist whose lists the following calls read and write. After
    // the loop the storage is left on "p2", which is where the check after Cancel reads.
    for (const QString& id : ids) {
        QVERIFY(QCoro::waitFor(storage().initDataStroage(id)));
        for (const QString& k : keys)
            storage().saveStringData(k, QStringLiteral("1,2"));
    }
    // The bloc has to hold both playlists before the clearing starts, so the UPDATED status is
    // awaited. Names under .invalid are reserved and never resolve, so no real server can be
    // reached.
    ctx_->playListBloc()->updatePlayList({PlayListModel{"p1", "http://a.invalid", "A", "", "", ""},
                                          PlayListModel{"p2", "http://b.invalid", "B", "", "", ""}});
    QTRY_COMPARE(ctx_->playListBloc()->state().status, PlayListProcessStatus::UPDATED);
    // The lock code is core data, shared by the playlists. Clearing a history must leave it alone;
    // clearing the cache must remove it.
    storage().saveCoreData(QStringLiteral("lock-code"), QStringLiteral("1234"));
    QCOMPARE(locator<UtilRepository>().getLockCode(), QStringLiteral("1234"));

    screen_->tiles()[tile]->click();
    DialogVeil* veil = openVeil(nav_.get());
    QVERIFY(veil);
    // Cancel first: nothing is cleared.
    buttonIn(veil, QStringLiteral("Cancel"))->click();
    QTRY_VERIFY(!openVeil(nav_.get()));
    QCOMPARE(storage().getStringData(emptied.first()), QStringLiteral("1,2"));

    screen_->tiles()[tile]->click();
    // The second click opens the dialog anew, so the pointer from before Cancel must be replaced.
    veil = openVeil(nav_.get());
    buttonIn(veil, QStringLiteral("Clear"))->click();
    QTRY_VERIFY(!openVeil(nav_.get()));
    // The dialog can be gone before the bloc has finished, so the lists are read only after the
    // CLEARED status.
    QTRY_COMPARE(ctx_->contentBloc()->state().status, ContentProcessStatus::CLEARED);

    for (const QString& id : ids) {
        QVERIFY(QCoro::waitFor(storage().initDataStroage(id)));
        for (const QString& k : emptied)
            QCOMPARE(storage().getStringData(k), QString());
        for (const QString& k : kept)
            QCOMPARE(storage().getStringData(k), QStringLiteral("1,2"));
    }
    // Clearing the cache brings back the default PIN.
    QCOMPARE(locator<UtilRepository>().getLockCode(), coreCleared ? QStringLiteral("8537") : QStringLiteral("1234"));
}

// Each tile's dialog by keys alone: where the focus starts, where the arrows
// take it (never onto a control that shows but does nothing), and that it
// comes back to the tile when the dialog closes.
void TestSettingScreen::dialogsByKeys_data() {
    QTest::addColumn<int>("tile");
    QTest::addColumn<QString>("keys");
    // The first entry is the focus before any key, then one entry follows for each key. Five keys
    // therefore need six names.
    QTest::addColumn<QStringList>("focus");
    QTest::addColumn<QString>("stored"); // core value "key=value" after the walk, or empty
    // With three languages and l1 in use, the focus starts on 1, goes down to 2, wraps to 0, and
    // Up wraps back to 2. Enter then stores l2 and closes the dialog.
    QTest::newRow("language: starts on the one in use, wraps, Enter chooses")
        << 5 << "Enter Down Down Up Enter"
        << QStringList{"Change Language", "Language 1", "Language 2", "Language 0", "Language 2", "Change Language"}
        << "language-code=l2";
    // The test sets the language code in the global and not in the store, so an empty stored value
    // shows that Back saved nothing.
    QTest::newRow("language: Back leaves it unchanged")
        << 5 << "Enter Back" << QStringList{"Change Language", "Language 1", "Change Language"}
        << "language-code=";
    // Right goes from "-" straight to "+". Two presses there raise the initial 20 to 22, and Esc
    // closes the dialog without undoing them.
    QTest::newRow("subtitle: the size between the steps is skipped")
        << 9 << "Enter Right Enter Enter Left Esc"
        << QStringList{"Subtitle Settings", "-", "+", "+", "+", "-", "Subtitle Settings"} << "subtitle-size=22.0";
    // Down leads from the last field to Cancel, and Left from there to OK. Esc leaves the lock
    // code unset.
    QTest::newRow("change PIN: fields, then the buttons")
        << 0 << "Enter Down Down Down Left Up Up Tab Esc"
        << QStringList{"Parent control", "currentPin", "newPin", "confirmPin", "Cancel", "OK", "confirmPin",
                       "newPin", "confirmPin", "Parent control"}
        << "lock-code=";
    // Typing does not move the focus, so each field appears twice: once on arrival and once after
    // its text. 8537 is accepted as the current PIN because none is stored and it is the default.
    // Enter in the last field moves to OK, and one more Enter confirms.
    QTest::newRow("change PIN: typed and confirmed with Enter")
        << 0 << "Enter '8537' Enter '1234' Enter '1234' Enter Enter"
        << QStringList{"Parent control", "currentPin", "currentPin", "newPin", "newPin", "confirmPin",
                       "confirmPin", "OK", "Parent control"}
        << "lock-code=1234";
    // The walk ends on Cancel. The last column is empty, so no stored value is compared.
    QTest::newRow("clear: starts on Cancel")
        << 7 << "Enter Right Left Enter"
        << QStringList{"Clear History Movies", "Cancel", "Clear", "Cancel", "Clear History Movies"}
        << "";
}

void TestSettingScreen::dialogsByKeys() {
    QFETCH(int, tile);
    QFETCH(QString, keys);
    QFETCH(QStringList, focus);
    QFETCH(QString, stored);
    storage().saveCoreData(QStringLiteral("languages"), languagesJson(3));
    // Makes "Language 1" the one in use, which is where the language rows expect the focus to
    // start.
    languageCode = QStringLiteral("l1");
    QVERIFY(QTest::qWaitForWindowActive(nav_.get()));
    screen_->tiles()[tile]->setFocus(Qt::TabFocusReason);
    QCOMPARE(walkKeys(keys), focus);
    QVERIFY(!openVeil(nav_.get()));
    if (!stored.isEmpty()) {
        // Splits at the first "=": "language-code=l2" gives the key and "l2", while "lock-code="
        // gives an empty value and so checks that nothing was stored.
        const QString key = stored.section(QLatin1Char('='), 0, 0);
        QCOMPARE(storage().getCoreData(key), stored.section(QLatin1Char('='), 1));
    }
}

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSettingScreen)
#include "test_setting_screen.moc"
