// The keyboard as screens and dialogs see it: a screen acts on key-down only
// (a held arrow repeats) and reads letters by their place (an AZERTY keyboard included), Escape
// goes back, the first step runs once after layout; a dialog keeps Tab,
// arrows and Return to itself, gives the focus back when it closes, and can
// be awaited for its answer, even when its screen goes away meanwhile.

#include "ui/dialog_await.h"
#include "ui/navigator.h"
#include "ui/screen_base.h"
#include "ui/ui_resources.h"
#include "ui/ui_util.h"
#include "widgets/check_item.h"
#include "widgets/normal_btn.h"

#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

// A screen with an "A" shortcut (think: next audio track) and a button.
class ShortcutScreen : public ScreenBase {
public:
    explicit ShortcutScreen(QWidget* parent = nullptr) : ScreenBase(parent) {
        auto* col = new QVBoxLayout(this);
        button = new NormalBtn(
            {.title = QStringLiteral("Play"), .width = 100, .height = 40, .action = [this] { ++buttonPresses; }});
        col->addWidget(button);
    }
    int aPresses = 0;
    int downPresses = 0;
    int buttonPresses = 0;
    int firstLayouts = 0;
    QSize sizeAtFirstLayout;
    NormalBtn* button;

protected:
    bool keyDown(int key, QKeyEvent* e) override {
        if (key == Qt::Key_A) {
            ++aPresses;
            return true;
        }
        if (key == Qt::Key_Down) {
            ++downPresses;
            return true;
        }
        return ScreenBase::keyDown(key, e);
    }
    void afterFirstLayout() override {
        ++firstLayouts;
        sizeAtFirstLayout = button->size() + QSize(0, height());
    }
};

// A screen of two buttons, one above the other; the keys start on the first.
class TwoButtonScreen : public ScreenBase {
public:
    TwoButtonScreen() {
        auto* col = new QVBoxLayout(this);
        for (NormalBtn*& b : buttons) {
            b = new NormalBtn({.title = QStringLiteral("b"), .width = 100, .height = 40});
            col->addWidget(b);
        }
    }
    NormalBtn* buttons[2];

protected:
    QWidget* startFocus() const override { return buttons[0]; }
};

// An opaque screen, as a player is; with `cover`, its picture also lies
// over the whole window (a full-screen video) until the screen is deleted.
class CoveringScreen : public ScreenBase {
public:
    explicit CoveringScreen(QWidget* window, bool cover) {
        setAutoFillBackground(true);
        if (!cover) return;
        auto* picture = new QWidget(window);
        picture->setAutoFillBackground(true);
        picture->setGeometry(window->rect());
        picture->show();
        connect(this, &QObject::destroyed, picture, &QObject::deleteLater);
    }
};

// A key press as the X11 platform delivers it: the X keycode of the key's
// place, the key and the text of the layout in force.
void pressNative(QWidget* w, quint32 scanCode, int key, const QString& text, bool autoRepeat = false,
                 Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods, scanCode, 0, 0, text, autoRepeat);
    QApplication::sendEvent(w, &e);
}

// A window with a navigator holding a bottom screen and the given screen.
struct Stack {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    Navigator* nav = new Navigator(window.get());
    explicit Stack(QWidget* top) {
        window->resize(1280, 720);
        nav->resize(window->size());
        nav->replaceAll(new QWidget);
        nav->push(top);
        window->show();
        QApplication::setActiveWindow(window.get());
    }
};

// A dark dialog with a column of buttons; each finishes it with its index.
DialogVeil* openChoices(QWidget* context, int count, QList<QAbstractButton*>* buttons = nullptr) {
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    QList<QAbstractButton*> made;
    for (int i = 0; i < count; ++i) {
        made << new NormalBtn({.title = QString::number(i), .width = 200, .height = 36});
        col->addWidget(made.last());
    }
    DialogVeil* veil = UiUtil::showAlertDialog1(content, context, 300, QStringLiteral("Choose"), 400);
    for (int i = 0; i < count; ++i)
        QObject::connect(made[i], &QAbstractButton::clicked, veil, [veil, i] { veil->finish(i); });
    if (buttons) *buttons = made;
    return veil;
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initUiResources(); }

    void physicalKeyReadsThePlace_data() {
        QTest::addColumn<quint32>("scanCode");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expected");
        // What X11 delivers with the French AZERTY layout (checked under Xvfb).
        QTest::newRow("azerty A on the Q place") << 24u << int(Qt::Key_A) << "a" << 0 << int(Qt::Key_Q);
        QTest::newRow("azerty Q on the A place") << 38u << int(Qt::Key_Q) << "q" << 0 << int(Qt::Key_A);
        QTest::newRow("azerty W on the Z place") << 52u << int(Qt::Key_W) << "w" << 0 << int(Qt::Key_Z);
        QTest::newRow("azerty M beside L") << 47u << int(Qt::Key_M) << "m" << 0 << int(Qt::Key_Semicolon);
        QTest::newRow("azerty comma on the M place") << 58u << int(Qt::Key_Comma) << "," << 0 << int(Qt::Key_M);
        QTest::newRow("azerty & on the 1 place") << 10u << int(Qt::Key_Ampersand) << "&" << 0 << int(Qt::Key_1);
        QTest::newRow("azerty ) on the minus place")
            << 20u << int(Qt::Key_ParenRight) << ")" << 0 << int(Qt::Key_Minus);
        QTest::newRow("shifted letter") << 24u << int(Qt::Key_A) << "A" << int(Qt::ShiftModifier) << int(Qt::Key_Q);
        QTest::newRow("escape") << 9u << int(Qt::Key_Escape) << "" << 0 << int(Qt::Key_Escape);
        QTest::newRow("keypad 1") << 87u << int(Qt::Key_1) << "1" << int(Qt::KeypadModifier) << int(Qt::Key_1);
        QTest::newRow("no scan code") << 0u << int(Qt::Key_Q) << "q" << 0 << int(Qt::Key_Q);
    }
    void physicalKeyReadsThePlace() {
        QFETCH(quint32, scanCode);
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, modifiers);
        QFETCH(int, expected);
        const QKeyEvent e(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), scanCode, 0, 0, text);
        QCOMPARE(ScreenBase::physicalKey(&e), expected);
    }

    void screenActsOnKeyDownByPlace() {
        auto* screen = new ShortcutScreen;
        Stack stack(screen);
        // The key left of S prints "q" on AZERTY: it is still the A shortcut.
        pressNative(screen, 38, Qt::Key_Q, QStringLiteral("q"));
        QCOMPARE(screen->aPresses, 1);
        // The key that prints "a" on AZERTY sits where Q is: not the shortcut.
        pressNative(screen, 24, Qt::Key_A, QStringLiteral("a"));
        QCOMPARE(screen->aPresses, 1);
        // Holding a letter repeats nothing, from the screen or from its button.
        pressNative(screen, 38, Qt::Key_Q, QStringLiteral("q"), true);
        QCOMPARE(screen->aPresses, 1);
        // A held arrow moves on at each repeat.
        pressNative(screen, 116, Qt::Key_Down, QString());
        pressNative(screen, 116, Qt::Key_Down, QString(), true);
        pressNative(screen, 116, Qt::Key_Down, QString(), true);
        QCOMPARE(screen->downPresses, 3);
        screen->button->setFocus();
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(screen->button, &held);
        QCOMPARE(screen->buttonPresses, 0);
        // Escape goes back; a repeated Escape would not pop a second screen.
        QCOMPARE(stack.nav->depth(), 2);
        pressNative(screen, 9, Qt::Key_Escape, QString(), true);
        QCOMPARE(stack.nav->depth(), 2);
        QTest::keyClick(screen->button, Qt::Key_Escape); // from a child, it bubbles up
        QCOMPARE(stack.nav->depth(), 1);
    }

    void screenTakesFocusAndRunsFirstStepOnceAfterLayout() {
        auto* screen = new ShortcutScreen;
        QCOMPARE(screen->firstLayouts, 0);
        Stack stack(screen);
        QCOMPARE(screen->firstLayouts, 0); // not inside the show
        QTRY_COMPARE(screen->firstLayouts, 1);
        QCOMPARE(screen->sizeAtFirstLayout.height(), screen->button->height() + 720);
        QCOMPARE(QApplication::focusWidget(), screen);
        auto* other = new ShortcutScreen;
        stack.nav->push(other);
        stack.nav->pop();
        QTest::qWait(50);
        QCOMPARE(screen->firstLayouts, 1);
        QCOMPARE(QApplication::focusWidget(), screen); // focus again when shown again
    }

    // Back from a screen over it (a player, full screen or not), a screen
    // gets back the control the keys were on, though the leaving screen
    // still lies over it while it shows.
    void screenGetsBackItsControl_data() {
        QTest::addColumn<bool>("cover");
        QTest::newRow("an opaque screen") << false;
        QTest::newRow("and a picture over the window") << true;
    }
    void screenGetsBackItsControl() {
        QFETCH(bool, cover);
        auto* screen = new TwoButtonScreen;
        Stack stack(screen);
        QTRY_COMPARE(QApplication::focusWidget(), screen->buttons[0]);
        QTest::keyClick(screen->buttons[0], Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), screen->buttons[1]);
        for (int i = 0; i < 2; ++i) { // and again, from the control given back
            auto* over = new CoveringScreen(stack.window.get(), cover);
            stack.nav->push(over);
            QTRY_COMPARE(QApplication::focusWidget(), over);
            QTest::keyClick(over, Qt::Key_Escape);
            QCOMPARE(stack.nav->top(), screen);
            QCOMPARE(QApplication::focusWidget(), screen->buttons[1]);
            QTest::qWait(20); // the leaving screen and its picture go
            QCOMPARE(QApplication::focusWidget(), screen->buttons[1]);
        }
    }

    void dialogHoldsTheKeyboard() {
        auto* screen = new ShortcutScreen;
        Stack stack(screen);
        auto* shortcutFired = new int(0);
        auto* shortcut = new QShortcut(QKeySequence(Qt::Key_P), screen);
        connect(shortcut, &QShortcut::activated, screen, [shortcutFired] { ++*shortcutFired; });
        screen->button->setFocus();

        QList<QAbstractButton*> buttons;
        DialogVeil* veil = openChoices(screen, 3, &buttons);
        QCOMPARE(QApplication::focusWidget(), buttons[0]);
        // Tab walks the dialog's buttons and wraps; Shift+Tab and the arrows too.
        QList<QWidget*> seen;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << QApplication::focusWidget();
        }
        QCOMPARE(seen, (QList<QWidget*>{buttons[1], buttons[2], buttons[0], buttons[1]}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), buttons[0]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), buttons[2]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), buttons[0]);

        // Nothing reaches the screen underneath: not its key action, not its
        // shortcut, not its button, even when it grabs the focus back.
        pressNative(QApplication::focusWidget(), 38, Qt::Key_Q, QStringLiteral("q"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P);
        screen->button->setFocus();
        QVERIFY(veil->isAncestorOf(QApplication::focusWidget()));
        veil->setFocus(); // the veil itself, no button of the dialog
        QTest::keyClick(veil, Qt::Key_Return);
        QTest::keyClick(veil, Qt::Key_Space);
        QCOMPARE(screen->aPresses, 0);
        QCOMPARE(*shortcutFired, 0);
        QCOMPARE(screen->buttonPresses, 0);
        QVERIFY(!veil->isClosed());

        // Return presses the dialog's own button; the focus goes back.
        QSignalSpy finished(veil, &DialogVeil::finished);
        buttons[2]->setFocus();
        QTest::keyClick(buttons[2], Qt::Key_Return);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), 2);
        QCOMPARE(QApplication::focusWidget(), screen->button);
        QTest::keyClick(screen->button, Qt::Key_P);
        QCOMPARE(*shortcutFired, 1);
        delete shortcutFired;
    }

    void choiceRowsStartOnTheCurrentChoice() {
        auto* screen = new ShortcutScreen;
        Stack stack(screen);
        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        auto* group = new QButtonGroup(content);
        for (int i = 0; i < 3; ++i) {
            auto* row = new CheckItem({.title = QString::number(i), .checked = i == 1});
            group->addButton(row, i);
            col->addWidget(row);
        }
        DialogVeil* veil = UiUtil::showAlertDialog(content, screen, 260, QStringLiteral("Audio"));
        connect(group, &QButtonGroup::idClicked, veil, &DialogVeil::finish);
        QCOMPARE(QApplication::focusWidget(), group->button(1));
        // Arrows move the focus without choosing; Return chooses.
        QTest::keyClick(group->button(1), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), group->button(2));
        QCOMPARE(group->checkedId(), 1);
        QVERIFY(!veil->isClosed());
        QTest::keyClick(group->button(2), Qt::Key_Return);
        QVERIFY(veil->isClosed());
        QCOMPARE(veil->result(), 2);
    }

    void awaitDialogAnswers_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("expected");
        QTest::newRow("chosen") << "choose" << 1;
        QTest::newRow("escape") << "escape" << int(DialogVeil::rejected);
        QTest::newRow("veil click") << "veil" << int(DialogVeil::rejected);
        QTest::newRow("answered before awaited") << "before" << 0;
    }
    void awaitDialogAnswers() {
        QFETCH(QString, how);
        QFETCH(int, expected);
        auto* screen = new ShortcutScreen;
        Stack stack(screen);
        QList<QAbstractButton*> buttons;
        DialogVeil* veil = openChoices(screen, 2, &buttons);
        if (how == QLatin1String("before")) buttons[0]->click();
        int answer = -100;
        auto wait = [](DialogVeil* v, int* out) -> QCoro::Task<void> { *out = co_await awaitDialog(v); };
        auto task = wait(veil, &answer);
        if (how == QLatin1String("choose")) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (how == QLatin1String("choose")) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (how == QLatin1String("escape")) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        if (how == QLatin1String("veil")) QTest::mouseClick(veil, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_COMPARE(answer, expected);
        QTRY_VERIFY(!stack.window->findChild<DialogVeil*>());
    }

    void screenClosedWhileItsDialogIsOpen() {
        auto* screen = new ShortcutScreen;
        Stack stack(screen);
        QPointer<ShortcutScreen> guard = screen;
        DialogVeil* veil = openChoices(screen, 2);
        // The screen's coroutine, as a screen writes it.
        bool sawScreen = true;
        int answer = -100;
        auto ask = [&](ShortcutScreen* self) -> QCoro::Task<void> {
            QPointer<ShortcutScreen> alive = self;
            answer = co_await awaitDialog(veil);
            sawScreen = bool(alive);
            if (!alive) co_return;
            ++self->aPresses; // would touch a dead screen without the guard
        };
        auto task = ask(screen);
        stack.nav->pop();
        QTRY_VERIFY(!guard);
        QTRY_COMPARE(answer, int(DialogVeil::rejected));
        QVERIFY(!sawScreen);
        QTRY_VERIFY(!stack.window->findChild<DialogVeil*>());
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
