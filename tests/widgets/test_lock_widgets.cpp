// The parental lock: the adult test, the PIN dialog (default PIN, wrong then
// right, Cancel, the four-character field), the change-PIN form's checks in
// their order and a change told to the portal, the hidden-category list, and
// the search box sending every change.

#include "blocs/content/content_bloc.h"
#include "catalogue_fixture.h"
#include "core/app_values.h"
#include "core/lock_config.h"
#include "core/portal_config.h"
#include "core/service_registry.h"
#include "devserver_fixture.h"
#include "records/json_text.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "key_walk.h"
#include "test_env.h"
#include "ui/alert_dialogs.h"
#include "ui/ui_resources.h"
#include "views/common/content_search.h"
#include "views/common/parental_lock.h"
#include "views/setting/lock_category_list.h"
#include "views/setting/setting_lock_widget.h"
#include "widgets/lock_input_widget.h"
#include "widgets/normal_btn.h"
#include "widgets/pin_code_widget.h"
#include "widgets/search_view.h"

#include <QLineEdit>
#include <QListWidget>

// Each test and each data row gets a new environment with the data box "p1" open and a new host
// window. The dialogs appear as a veil over the host, and the tests judge them by what ends up
// stored and by whether the veil is gone.
class TestLockWidgets : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Declared after env so that it is also destroyed before it, the same order cleanup() uses.
    std::unique_ptr<ScreenHost> host;

    // Looked up on each call and not kept in a member, because the environment is rebuilt between
    // tests and a kept reference would outlive it.
    StorageRepository& storage() { return locator<StorageRepository>(); }
    UtilRepository& util() { return locator<UtilRepository>(); }

    // Opens the PIN dialog with an action that counts its runs.
    PinCodeWidget* openPin(int* runs) {
        // The action holds the caller's pointer, so the counter must live as long as the dialog
        // can still run it. If no veil or no PIN widget appears the result is null.
        showLockAlert(host->nav.top(), util(), [runs] { ++*runs; });
        DialogVeil* veil = host->veil();
        return veil ? veil->findChild<PinCodeWidget*>() : nullptr;
    }

private Q_SLOTS:
    void initTestCase() { initUiResources(); }
    void init() {
        env = std::make_unique<TestEnv>();
        // The hidden-category tests write to this box, so it has to be open before they start. A
        // failure here makes Qt Test skip the test function.
        QVERIFY(QCoro::waitFor(storage().initDataStroage(QStringLiteral("p1"))));
        host = std::make_unique<ScreenHost>();
    }
    void cleanup() {
        host.reset();
        env.reset();
    }

    // The words count in either case and inside longer words, as in "Pornography" and "Adults
    // only". Letters split by a dash or by spaces do not match, and an empty title is not adult.
    void adultTitles_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("adult");
        for (const char* t :
             {"Adult Movies", "XXX", "porno", "Classic PORN", "Adults only", "Pornography"})
            QTest::newRow(t) << QString::fromLatin1(t) << true;
        for (const char* t : {"A-dult", "", "Sports", "X X X"})
            QTest::newRow(t) << QString::fromLatin1(t) << false;
    }
    void adultTitles() {
        QFETCH(QString, title);
        QFETCH(bool, adult);
        QCOMPARE(isAdult(title), adult);
    }

    // A null text in the first column means that nothing is saved at all, which is how the default
    // comes into force. A stored PIN is returned whole, even one of six characters that the
    // four-character field could not take.
    void pinInForce_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("inForce");
        QTest::newRow("nothing stored") << QString() << defaultLockCode();
        QTest::newRow("portal's PIN") << "1234"
                                      << "1234";
        QTest::newRow("longer than the field") << "123456"
                                               << "123456";
    }
    void pinInForce() {
        QFETCH(QString, stored);
        QFETCH(QString, inForce);
        // Fixes the default as a literal, since other tests in this class type it in as the right
        // PIN.
        QCOMPARE(defaultLockCode(), QStringLiteral("8537"));
        if (!stored.isNull()) storage().saveCoreData(QStringLiteral("lock-code"), stored);
        QCOMPARE(util().getLockCode(), inForce);
    }

    void wrongThenRightPin() {
        int runs = 0;
        PinCodeWidget* pin = openPin(&runs);
        QVERIFY(pin);
        QCOMPARE(pin->errorText(), QString());
        // As many wrong tries as the user likes.
        for (const char* wrong : {"0000", "853", "1"}) {
            // Each refused try empties the field, so the next one starts clean. "853" is the start
            // of the right PIN and must still be refused: the whole text has to match.
            QTest::keyClicks(pin->input()->lineEdit(), QString::fromLatin1(wrong));
            QTest::mouseClick(pin->okButton(), Qt::LeftButton);
            QCOMPARE(pin->errorText(), QStringLiteral("Please Introduce Correct PIN"));
            QCOMPARE(pin->input()->text(), QString());
            QVERIFY(host->veil());
        }
        QCOMPARE(runs, 0);
        // A fifth character is cut by the field.
        QTest::keyClicks(pin->input()->lineEdit(), QStringLiteral("85379"));
        QCOMPARE(pin->input()->text(), QStringLiteral("8537"));
        // Return in the field does the same as the OK button. The fifth character was dropped, so
        // "85379" is checked as "8537" and accepted.
        QTest::keyClick(pin->input()->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY(!host->veil());
        // One run in all: the three refused tries added nothing and the accepted one ran the
        // action once.
        QCOMPARE(runs, 1);
    }

    void cancelRunsNothing() {
        int runs = 0;
        PinCodeWidget* pin = openPin(&runs);
        // The right PIN is in the field when Cancel is pressed, so closing the dialog this way
        // must not run the check.
        QTest::keyClicks(pin->input()->lineEdit(), QStringLiteral("8537"));
        QTest::mouseClick(pin->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!host->veil());
        QCOMPARE(runs, 0);
        // Escape on the veil likewise.
        openPin(&runs);
        QTest::keyClick(host->veil(), Qt::Key_Escape);
        QTRY_VERIFY(!host->veil());
        QCOMPARE(runs, 0);
    }

    void awaitedPin() {
        // A PIN other than the default shows that the dialog compares with the stored one.
        storage().saveCoreData(QStringLiteral("lock-code"), QStringLiteral("4321"));
        // The task is kept while the dialog is answered and waited for at the end. Waiting here
        // would block, since the lines that type the PIN would not be reached.
        auto task = askLockCode(host->nav.top(), util());
        QTRY_VERIFY(host->veil());
        auto* pin = host->veil()->findChild<PinCodeWidget*>();
        QTest::keyClicks(pin->input()->lineEdit(), QStringLiteral("4321"));
        pin->checkPin();
        // The task yields true for the right PIN.
        QVERIFY(QCoro::waitFor(std::move(task)));
    }

    // The checks stop at the first that fails, and that one decides both the message and the red
    // fields. In the first row the new PIN is empty too, yet the flags are 011, because only the
    // current PIN has been looked at.
    void changePinChecksInOrder_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("valid"); // current, new, confirmation: 1 valid, 0 red
        QTest::newRow("no current") << ""
                                    << ""
                                    << "x"
                                    << "Please enter your current password"
                                    << "011";
        QTest::newRow("current wrong") << "1111"
                                       << ""
                                       << ""
                                       << "Current password does not match"
                                       << "011";
        // The confirmation "12" differs from the empty new PIN, but the missing new PIN is found
        // first, so the confirmation stays valid and the flags are 101.
        QTest::newRow("no new") << "8537"
                                << ""
                                << "12"
                                << "Please enter a new password"
                                << "101";
        // A mismatch marks both the new PIN and the confirmation, as either may be the mistyped
        // one.
        QTest::newRow("confirmation differs") << "8537"
                                              << "12"
                                              << "13"
                                              << "Password does not match"
                                              << "100";
        // An empty confirmation also differs from "12", so it has to be tested before the
        // comparison to get its own message and leave the new PIN valid.
        QTest::newRow("no confirmation") << "8537"
                                         << "12"
                                         << ""
                                         << "\"PIN code is required"
                                         << "110";
    }
    void changePinChecksInOrder() {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(QString, valid);
        SettingLockWidget form(util(), storage(), locator<PlaylistRepository>());
        form.currentInput()->lineEdit()->setText(current);
        form.newInput()->lineEdit()->setText(next);
        form.confirmInput()->lineEdit()->setText(confirm);
        // Called directly on a form without a dialog, so the message and the flags can be read as
        // soon as it returns.
        form.changeLockCode();
        QCOMPARE(form.lastMessage(), message);
        // A bool turns into "1" or "0", so the three together read in the order of the fields: 110
        // means that just the confirmation is red.
        const QString flags = QString::number(form.currentInput()->valid()) +
                              QString::number(form.newInput()->valid()) +
                              QString::number(form.confirmInput()->valid());
        QCOMPARE(flags, valid);
        // Nothing stored; the texts stay as typed.
        QCOMPARE(storage().getCoreData(QStringLiteral("lock-code")), QString());
        QCOMPARE(form.newInput()->text(), next);
    }

    void changePinStoresAndTellsThePortal() {
        auto server = startDevServer(env->dataDir() + QStringLiteral("/server"));
        QVERIFY(server);
        // The portal address is a global, so it has to point at the local server before the form
        // sends its request.
        apiBaseUrl = server->portalApiUrl();
        auto* form = new SettingLockWidget(util(), storage(), locator<PlaylistRepository>());
        form->resize(550, 280);
        UiUtil::showAlertDialog1(form, host->nav.top(), 330, QStringLiteral("PARENT CONTROL"), 550);
        form->currentInput()->lineEdit()->setText(QStringLiteral("8537"));
        // One character is a valid PIN.
        form->newInput()->lineEdit()->setText(QStringLiteral("7"));
        form->confirmInput()->lineEdit()->setText(QStringLiteral("7"));
        // The button is found by its object name. The click closes the dialog, which may take the
        // form with it, so the form is not used after this line.
        QTest::mouseClick(form->findChild<NormalBtn*>(QStringLiteral("lockOk")), Qt::LeftButton);
        // Stored at once and the dialog closed, before the portal answers.
        QCOMPARE(storage().getCoreData(QStringLiteral("lock-code")), QStringLiteral("7"));
        // Read without polling: the new PIN must be in force when the click returns, whether or
        // not the portal has been reached. The request itself is waited for further down.
        QCOMPARE(util().getLockCode(), QStringLiteral("7"));
        QTRY_VERIFY(!host->veil());
        QTRY_VERIFY(!server->requests().isEmpty());
        // Only the end of the path is compared, as the part before it depends on the server's base
        // address.
        QVERIFY(server->requests().last().path.endsWith(QStringLiteral("/changeParentPin")));
    }

    void changePinAnswerSuccessOnlyWhenDataDecodes() {
        auto server = startDevServer(env->dataDir() + QStringLiteral("/server"));
        QVERIFY(server);
        apiBaseUrl = server->portalApiUrl();
        auto& playlists = locator<PlaylistRepository>();
        // An unknown device: the portal answers without data.
        macAddress = QStringLiteral("00:00:00:00:00:00");
        QVERIFY(!QCoro::waitFor(playlists.changePinCode(QStringLiteral("1234"))));

        // A device the portal knows: its answer decodes.
        setPortalBaseUrls({server->portalApiUrl()});
        // The record is requested under this device id first, so that the portal has a device to
        // change the PIN for.
        deviceId = QStringLiteral("WINDOWS-lock-test");
        const auto record = QCoro::waitFor(playlists.requestDeviceRecord());
        // Put back before the record is checked, because a failing QVERIFY leaves the function and
        // would keep the test's addresses for later tests.
        resetPortalConfig();
        QVERIFY(record);
        // The address used from here on is the one in the portal's own record, so the next PIN
        // change names a device it knows.
        macAddress = JsonText::text(*record, "mac_address");
        QVERIFY(QCoro::waitFor(playlists.changePinCode(QStringLiteral("1234"))));

        // The device is still known, so these failures come from the answer alone: a web page,
        // JSON cut short, or a connection closed halfway. None of them may count as success.
        for (DevFault fault : {DevFault::html, DevFault::truncatedJson, DevFault::closeMidBody}) {
            server->setFault(QStringLiteral("/api/"), fault);
            QVERIFY(!QCoro::waitFor(playlists.changePinCode(QStringLiteral("1234"))));
        }
    }

    void hiddenCategoryList() {
        FixtureContentBloc content;
        ContentState s;
        s.movieCategories = {category("continue-watching", "Continue"),
                             category("favorites", "Favorites"), category("all", "All"),
                             category("12", "Action"), category("13", "Drama")};
        content.publish(s);
        // "5" belongs to no category in this list. It must survive saving all the same, since the
        // one stored text serves more than one kind of content.
        storage().saveStringData(QStringLiteral("locked-channels"), QStringLiteral("5,12"));
        LockCategoryList list(content, storage(), ContentsType::movie);
        // The virtual categories are never offered.
        QCOMPARE(list.categories().size(), 2);
        QCOMPARE(list.list()->item(0)->checkState(), Qt::Checked);
        // Row 1 is Drama. Ticking it adds its id at the end, so "5,12" becomes "5,12,13".
        list.toggle(1);
        list.save();
        QCOMPARE(storage().getStringData(QStringLiteral("locked-channels")),
                 QStringLiteral("5,12,13"));
        // The same list hides a channel category with the same id.
        QVERIFY(
            storage().getLockedCategories(ContentsType::channel).contains(QStringLiteral("12")));
        list.toggle(0);
        list.toggle(1);
        // Both offered rows are now unticked and just the id this list does not show is left.
        QCOMPARE(list.editingIds(), QStringList({"5"}));

        storage().saveStringData(QStringLiteral("locked-channels"), QStringLiteral("12"));
        LockCategoryList again(content, storage(), ContentsType::movie);
        // Unticking the last hidden category stores an empty text. QString treats empty and null
        // as equal, so comparing with QString() holds for either.
        again.toggle(0);
        again.save();
        QCOMPARE(storage().getStringData(QStringLiteral("locked-channels")), QString());

        // By the keys: Space and Enter tick the current row, and what is
        // ticked is what OK saves (the view must not tick on its own).
        LockCategoryList keys(content, storage(), ContentsType::movie);
        keys.list()->setCurrentRow(1);
        // One press must tick the row once. If the view also handled the key, the second toggle
        // would take the tick off again.
        QTest::keyClick(keys.list(), Qt::Key_Space);
        QCOMPARE(keys.list()->item(1)->checkState(), Qt::Checked);
        QCOMPARE(keys.editingIds(), QStringList({"13"}));
        keys.list()->setCurrentRow(0);
        // Return, Space and Enter each toggle the same row, so it goes on, off and on again. An
        // odd number of presses ends ticked.
        QTest::keyClick(keys.list(), Qt::Key_Return);
        QTest::keyClick(keys.list(), Qt::Key_Space);
        QTest::keyClick(keys.list(), Qt::Key_Enter);
        QCOMPARE(keys.list()->item(0)->checkState(), Qt::Checked);
        keys.save();
        // The ids are stored in the order they were ticked, Drama before Action, and not in the
        // order of the rows.
        QCOMPARE(storage().getStringData(QStringLiteral("locked-channels")), QStringLiteral("13,12"));
    }

    // By keys alone in its dialog: OK toggles, the arrows leave the list at
    // its end for the buttons, and what shows ticked is what OK saves, even
    // when a panel lists one id twice.
    void hiddenCategoriesByKeys() {
        FixtureContentBloc content;
        ContentState s;
        // The first category is not offered, which leaves three rows. Action and Action HD share
        // the id 12, so they are hidden or shown together.
        s.movieCategories = {category("all", "All"), category("12", "Action"), category("13", "Drama"),
                             category("12", "Action HD")};
        content.publish(s);
        storage().saveStringData(QStringLiteral("locked-channels"), QStringLiteral("5"));
        // Gives the focus a place to be before the dialog opens, so that the end of the test can
        // see it come back there.
        auto* opener = new NormalBtn({.title = QStringLiteral("opener"), .width = 100, .height = 40});
        opener->setParent(host->nav.top());
        opener->show();
        // Key presses go to the focused widget, and focus needs an active window, so this has to
        // come before setFocus().
        QVERIFY(QTest::qWaitForWindowActive(&host->nav));
        opener->setFocus(Qt::TabFocusReason);
        auto* list = new LockCategoryList(content, storage(), ContentsType::movie);
        UiUtil::showAlertDialog1(list, host->nav.top(), 500, QStringLiteral("Hide"), 600);

        // The answer has one entry more than there are keys: the focus at the start, then the
        // focus after each key. Starting from "5", Enter on Action gives 5,12, Space on Drama
        // 5,12,13, Enter on Action HD takes 12 out again, and Enter on Action puts it back at the
        // end: 5,13,12.
        QCOMPARE(walkKeys(QStringLiteral("Enter Down Space Down Enter Up Up Enter Down Down Down Right")),
                 QStringList({"row:Action", "row:Action", "row:Drama", "row:Drama", "row:Action HD", "row:Action HD",
                              "row:Drama", "row:Action", "row:Action", "row:Drama", "row:Action HD", "CANCEL", "OK"}));
        QStringList ticked;
        // Reads the ticks as shown, row by row. The last toggle was made on Action, yet Action HD
        // must show ticked too because it has the same id.
        for (int i = 0; i < list->list()->count(); ++i)
            if (list->list()->item(i)->checkState() == Qt::Checked) ticked << list->categories()[i]->id;
        QCOMPARE(ticked, QStringList({"12", "13", "12"}));
        // Enter on OK saves, closes the dialog and returns the focus to the button that had it
        // before.
        QCOMPARE(walkKeys(QStringLiteral("Enter")), QStringList({"OK", "opener"}));
        QVERIFY(!host->veil());
        QCOMPARE(storage().getStringData(QStringLiteral("locked-channels")), QStringLiteral("5,13,12"));
    }

    void searchViewSendsEveryChange() {
        FixtureContentBloc content;
        QStringList sent;
        // The bloc reports other changes as well, so the texts are kept just for states marked
        // SEARCHED.
        QObject::connect(&content, &BlocBase::stateChanged, [&] {
            if (content.state().status == ContentProcessStatus::SEARCHED)
                sent << content.state().searchTitle;
        });
        auto* view = contentSearch(content, ContentsType::movie);
        view->setParent(host->nav.top());
        view->show();
        QTest::keyClicks(view->lineEdit(), QStringLiteral("abc"));
        // Three keys give three searches, one for each text along the way. A box that waited for
        // typing to stop would send "abc" alone.
        QTRY_COMPARE(sent, QStringList({"a", "ab", "abc"}));
        view->lineEdit()->selectAll();
        // Clearing the selected text is one change, so it sends one search with an empty text.
        QTest::keyClick(view->lineEdit(), Qt::Key_Delete);
        QTRY_COMPARE(sent.size(), 4);
        QCOMPARE(sent.last(), QString());
        // Enter only gives up the focus.
        view->lineEdit()->setFocus();
        QTest::keyClick(view->lineEdit(), Qt::Key_Return);
        // Gives a search sent late the time to arrive before the count is compared.
        QTest::qWait(50);
        QCOMPARE(sent.size(), 4);

        // A box shown again keeps a search typed earlier.
        content.searchTitle(QStringLiteral("lone"));
        // Sent through the bloc and not typed, which makes it the fifth search recorded.
        QTRY_COMPARE(content.state().searchTitle, QStringLiteral("lone"));
        auto* again = contentSearch(content, ContentsType::movie);
        again->setParent(host->nav.top());
        again->show();
        // A new box takes its text from the search held in the state. Filling it in must not send
        // that search again, so the count stays at 5 after the wait.
        QCOMPARE(again->lineEdit()->text(), QStringLiteral("lone"));
        QTest::qWait(50);
        QCOMPARE(sent.size(), 5); // only the one sent above
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include below it is
// required because the test class is declared in this source file.
QTEST_MAIN(TestLockWidgets)
#include "test_lock_widgets.moc"
