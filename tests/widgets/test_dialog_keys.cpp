// Dialogs by keys alone: where the focus starts (the current choice of a
// list, kept in view), how the arrows move it (to the nearest control that
// way, round at the end of a column or row, never onto a hidden or disabled
// one), Back and Escape cancelling, and the focus going back when a dialog
// closes, also when the control it came from went meanwhile.

#include "catalogue_fixture.h"
#include "key_walk.h"
#include "ui/alert_dialogs.h"
#include "ui/dialog_await.h"
#include "ui/dialog_veil.h"
#include "ui/ui_resources.h"
#include "ui/virtual_list_view.h"
#include "views/contents/button_list_dialog.h"
#include "views/contents/season_list_dialog.h"
#include "widgets/normal_btn.h"

#include <QGridLayout>
#include <QSignalSpy>
#include <memory>

namespace {
NormalBtn* button(const QString& title) { return new NormalBtn({.title = title, .width = 120, .height = 40}); }
} // namespace

class TestDialogKeys : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenHost> host;
    NormalBtn* opener = nullptr;

    QWidget* screen() const { return host->nav.top(); }

private Q_SLOTS:
    void initTestCase() { initUiResources(); }
    void init() {
        host = std::make_unique<ScreenHost>();
        opener = button(QStringLiteral("opener"));
        opener->setParent(screen());
        opener->show();
        QVERIFY(QTest::qWaitForWindowActive(&host->nav));
        opener->setFocus(Qt::TabFocusReason);
    }
    void cleanup() { host.reset(); }

    // A 3 × 2 grid with a hidden and a disabled button: the arrows go to the
    // nearest shown, enabled one, and round within a row or a column.
    void arrowsMoveByPlace_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("focus");
        QTest::newRow("along the top row and round") << "Right Right Right" << QStringList{"a", "b", "c", "a"};
        QTest::newRow("down a column and round") << "Down Down" << QStringList{"a", "d", "a"};
        QTest::newRow("past the hidden one") << "Right Right" << QStringList{"a", "b", "f"};
        QTest::newRow("the disabled one is skipped") << "Right Down" << QStringList{"a", "b", "d"};
        QTest::newRow("Tab in the order on screen") << "Tab Tab Tab Tab" << QStringList{"a", "b", "c", "d", "f"};
        QTest::newRow("Back cancels") << "Right Back" << QStringList{"a", "b", "opener"};
    }
    void arrowsMoveByPlace() {
        QFETCH(QString, keys);
        QFETCH(QStringList, focus);
        auto* body = new QWidget;
        auto* grid = new QGridLayout(body);
        const QStringList names = {"a", "b", "c", "d", "e", "f"};
        for (int i = 0; i < names.size(); ++i)
            grid->addWidget(button(names[i]), i / 3, i % 3);
        auto* veil = UiUtil::showAlertDialog1(body, screen(), 300, QStringLiteral("Grid"), 500);
        const QList<NormalBtn*> buttons = body->findChildren<NormalBtn*>();
        buttons[4]->setEnabled(false);                                                        // "e", under "b"
        if (QByteArray(QTest::currentDataTag()) == "past the hidden one") buttons[2]->hide(); // "c"
        QCOMPARE(focusName(), QStringLiteral("a"));
        QCOMPARE(walkKeys(keys), focus);
        QCOMPARE(veil->isClosed(), focus.last() == QLatin1String("opener"));
    }

    // A long list of choices opens on the current one, shown whole, and the
    // arrows keep the focused one in view.
    void choiceListStartsOnTheCurrentChoice() {
        QStringList captions;
        for (int i = 0; i < 30; ++i)
            captions << QStringLiteral("Choice %1").arg(i);
        DialogVeil* veil = ButtonListDialog::open(screen(), captions, 25, 10);
        QSignalSpy finished(veil, &DialogVeil::finished);
        QCOMPARE(focusName(), QStringLiteral("Choice 25"));
        const auto shownWhole = [] {
            QWidget* w = QApplication::focusWidget();
            return w->visibleRegion().boundingRect() == w->rect();
        };
        QVERIFY(shownWhole());
        QCOMPARE(walkKeys(QStringLiteral("Down Down Down Down Down")).last(), QStringLiteral("Choice 0"));
        QVERIFY(shownWhole());
        QCOMPARE(walkKeys(QStringLiteral("Up Enter")), QStringList({"Choice 0", "Choice 29", "opener"}));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), 29);
    }

    void seasonListByKeys() {
        DialogVeil* veil = SeasonListDialog::open(screen(), {"Season 1", "Season 2", "Season 3"});
        QSignalSpy finished(veil, &DialogVeil::finished);
        QCOMPARE(walkKeys(QStringLiteral("Down Down Up Enter")),
                 QStringList({"row:Season 1", "row:Season 2", "row:Season 3", "row:Season 2", "opener"}));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), 1);
        // Escape answers "rejected" and nothing else.
        veil = SeasonListDialog::open(screen(), {"Season 1"});
        QSignalSpy cancelled(veil, &DialogVeil::finished);
        QCOMPARE(walkKeys(QStringLiteral("Esc")), QStringList({"row:Season 1", "opener"}));
        QCOMPARE(cancelled.first().first().toInt(), DialogVeil::rejected);
    }

    // The season shown is where the keys start, scrolled into view however
    // far down the list it is; a season out of range starts on the first.
    void seasonListStartsOnTheSeasonShown_data() {
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("focus");
        QTest::newRow("the second") << 1 << "row:Season 2";
        QTest::newRow("far down") << 24 << "row:Season 25";
        QTest::newRow("none yet") << -1 << "row:Season 1";
        QTest::newRow("past the end") << 40 << "row:Season 1";
    }
    void seasonListStartsOnTheSeasonShown() {
        QFETCH(int, shown);
        QFETCH(QString, focus);
        QStringList seasons;
        for (int i = 1; i <= 30; ++i)
            seasons << QStringLiteral("Season %1").arg(i);
        DialogVeil* veil = SeasonListDialog::open(screen(), seasons, shown);
        QCOMPARE(focusName(), focus);
        VirtualListView* list = veil->findChild<SeasonListDialog*>()->list();
        QTRY_VERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
        QCOMPARE(walkKeys(QStringLiteral("Esc")).last(), QStringLiteral("opener"));
    }

    // The control the dialog was opened from was rebuilt meanwhile: the
    // focus goes to the screen, not off into nowhere.
    void focusReturnsToTheScreenWhenItsControlWent() {
        auto* owner = new QWidget(screen());
        owner->setFocusPolicy(Qt::StrongFocus);
        owner->setGeometry(0, 0, 200, 200);
        auto* inside = button(QStringLiteral("inside"));
        inside->setParent(owner);
        owner->show();
        inside->setFocus(Qt::TabFocusReason);
        auto* body = new QWidget;
        (new QVBoxLayout(body))->addWidget(button(QStringLiteral("only")));
        DialogVeil* veil = UiUtil::showAlertDialog1(body, owner, 200, QStringLiteral("One"), 300);
        QCOMPARE(focusName(), QStringLiteral("only"));
        delete inside;
        QCOMPARE(focusName(), QStringLiteral("only")); // still held by the dialog
        veil->dismiss();
        QCOMPARE(QApplication::focusWidget(), owner);
    }
};

QTEST_MAIN(TestDialogKeys)
#include "test_dialog_keys.moc"
