// The shared toolkit pieces: toasts, dialogs, the one-colour panels, the
// layout switch, the clock format, the hover looks of buttons and items, the
// themed background, the copy widget, the after-first-layout helper and the
// screen stack.

#include "blocs/theme/theme_bloc.h"
#include "core/service_registry.h"
#include "repositories/storage_repository.h"
#include "test_env.h"
#include "ui/after_layout_mixin.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/dialog_veil.h"
#include "ui/filled_box.h"
#include "ui/icon_button.h"
#include "ui/navigator.h"
#include "ui/ui_resources.h"
#include "ui/ui_util.h"
#include "views/common/themed_background.h"
#include "views/setting/copy_text_widget.h"
#include "widgets/check_item.h"
#include "widgets/normal_btn.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {
// A bare 1280 × 720 window, like the program's.
std::unique_ptr<QWidget> makeWindow(int height = 720) {
    // The window has no parent, so the returned pointer owns it. Widgets the tests create under it
    // are deleted with it when the test function ends.
    auto w = std::make_unique<QWidget>();
    w->setFixedSize(1280, height);
    w->show();
    return w;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row and reads its columns with QFETCH.
class TestSharedWidgets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the first init(), so the resources are set up before any widget is made.
    void initTestCase() { initUiResources(); }
    // Runs before every test and every data row, so a setting saved by one row is not carried in
    // this object into the next.
    void init() { env_ = std::make_unique<TestEnv>(); }
    // The windows are locals of the test functions, so they are already gone when the environment
    // is taken down here.
    void cleanup() { env_.reset(); }

    // The side margin follows from centring in the 1280-wide window: (1280 - 300) / 2 = 490, (1280
    // - 500) / 2 = 390 and (1280 - 400) / 2 = 440. Without a given bottom space the toast sits 330
    // above the bottom edge, whatever its width.
    void toastGeometry_data() {
        QTest::addColumn<int>("bottomSpace"); // -1: none given
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("sideMargin");
        QTest::addColumn<int>("bottomMargin");
        QTest::newRow("default") << -1 << 300 << 490 << 330;
        QTest::newRow("wide") << -1 << 500 << 390 << 330;
        QTest::newRow("pin change, low") << 30 << 400 << 440 << 30;
    }
    void toastGeometry() {
        QFETCH(int, bottomSpace);
        QFETCH(int, width);
        QFETCH(int, sideMargin);
        QFETCH(int, bottomMargin);
        auto window = makeWindow();
        // The toast is requested through a child, yet must be placed in and measured against the
        // whole window. That is why the parent is compared with the window below.
        auto* child = new QLabel(window.get());
        Toast* t = UiUtil::showToast(child, QStringLiteral("Failed to connect server"),
                                     bottomSpace < 0 ? std::nullopt : std::optional<int>(bottomSpace), width);
        QVERIFY(t);
        QCOMPARE(t->parentWidget(), window.get());
        const QRect g = t->geometry();
        QCOMPARE(g.left(), sideMargin);
        // QRect::right() is the last pixel inside, hence the + 1. A 300-wide toast at 490 has
        // right() = 789, and 1280 - 790 gives 490 again. The bottom edge is measured the same way.
        QCOMPARE(window->width() - (g.right() + 1), sideMargin);
        QCOMPARE(window->height() - (g.bottom() + 1), bottomMargin);
        // The height is a lower bound because the font's line height differs between systems: 30
        // of space plus at least one line of text.
        QVERIFY(g.height() >= 30 + QFontMetrics(AppFonts::bodyLarge()).height());
    }

    // QPointer turns null when its object is deleted, so these checks see the toasts really being
    // destroyed, not just hidden.
    void toastLastsOneSecondAndNewOneReplacesIt() {
        auto window = makeWindow();
        QPointer<Toast> first = UiUtil::showToast(window.get(), QStringLiteral("one"));
        QPointer<Toast> second = UiUtil::showToast(window.get(), QStringLiteral("two"));
        // The replaced toast has to go well before its own second is over, which tells replacement
        // from a normal timeout.
        QTRY_VERIFY_WITH_TIMEOUT(!first, 200);
        QVERIFY(second);
        // The wait above takes at most about 200 ms, so 700 ms more still ends inside the second
        // toast's one second. A longer wait here would make the next check fail for a correct
        // toast.
        QTest::qWait(700);
        QVERIFY2(second, "a toast must stay up for its second");
        QTRY_VERIFY_WITH_TIMEOUT(!second, 1000);
    }

    // The limit lies between 720 and 721: a window exactly 720 high still gets the normal layout.
    void isFullScreen_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("large");
        QTest::newRow("720 is normal") << 720 << false;
        QTest::newRow("721 is large") << 721 << true;
        QTest::newRow("1080 is large") << 1080 << true;
    }
    void isFullScreen() {
        QFETCH(int, height);
        QFETCH(bool, large);
        auto window = makeWindow(height);
        // The child is given no size, so the answer can't come from the child's own height. The
        // rows differ in the window's height alone.
        auto* child = new QWidget(window.get());
        QCOMPARE(UiUtil::isFullScreen(child), large);
    }

    // In a Qt pattern HH counts to 23 even beside an AM/PM marker, while hh with a marker counts
    // to 12. So 14:05 reads "14:05 PM" in the first row and "02:05 PM" in the others. An empty
    // setting and an unknown one both fall back to the 12-hour pattern.
    void timeFormat_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::newRow("24-hour") << "24-hour"
                                 << "HH:mm a"
                                 << "14:05 PM";
        QTest::newRow("unset") << ""
                               << "hh:mm a"
                               << "02:05 PM";
        QTest::newRow("other value") << "12-hour"
                                     << "hh:mm a"
                                     << "02:05 PM";
    }
    void timeFormat() {
        QFETCH(QString, stored);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        // The setting reaches getTimeFormat() through the storage repository, not as an argument,
        // so it must be saved before the call.
        locator<StorageRepository>().saveCoreData(QStringLiteral("time-format"), stored);
        const UiUtil::TimeFormat f = UiUtil::getTimeFormat();
        QCOMPARE(f.pattern(), pattern);
        const QDateTime t(QDate(2024, 3, 9), QTime(14, 5), Qt::LocalTime);
        QCOMPARE(f.format(t), text);
    }

    // The last row has a resting colour equal to the highlight colour, so there the fill must stay
    // orange through gaining and losing the focus.
    void normalBtnHoverAndPress_data() {
        QTest::addColumn<QColor>("color");
        QTest::newRow("transparent") << QColor(Qt::transparent);
        QTest::newRow("dark") << QColor(0x27, 0x2A, 0x31);
        QTest::newRow("already orange") << AppColors::orange;
    }
    void normalBtnHoverAndPress() {
        QFETCH(QColor, color);
        auto window = makeWindow();
        // Counted by the button's action, next to the clicked signal spied on below. The two must
        // agree, so a press can't run the action twice or emit the signal without it.
        int presses = 0;
        auto* btn = new NormalBtn({.title = QStringLiteral("OK"),
                                   .width = 180,
                                   .height = 40,
                                   .radius = 6,
                                   .color = color,
                                   .borderColor = Qt::white,
                                   .action = [&] { ++presses; }},
                                  window.get());
        btn->show();
        QCOMPARE(btn->size(), QSize(180, 40));
        // No style given: the body medium style.
        QCOMPARE(btn->titleLabel()->font().pixelSize(), AppFonts::bodyMedium().pixelSize());
        QCOMPARE(btn->titleLabel()->font().weight(), AppFonts::bodyMedium().weight());
        // Before any pointer or focus change the button shows its own colour, with no fade at the
        // start.
        QCOMPARE(btn->currentFill(), color);

        // The highlight is the focus: the pointer moving over the button
        // gives it; the focus going elsewhere takes it.
        QApplication::setActiveWindow(window.get());
        // The window was made active first because a widget holds the keyboard focus only in the
        // active window. Without that the move could not highlight the button.
        QTest::mouseMove(btn, QPoint(10, 10));
        QVERIFY(btn->hovered());
        // The target colour switches at once, while the current fill runs towards it over time. So
        // the target is compared directly and the fill is waited for.
        QCOMPARE(btn->targetFill(), AppColors::orange);
        // The colours are compared through rgba(), as 8-bit values. Comparing QColor objects would
        // also compare their finer internal components, which a blended colour need not match.
        QTRY_COMPARE_WITH_TIMEOUT(btn->currentFill().rgba(), AppColors::orange.rgba(), 1000);
        // Giving the focus to the window takes it from the button without moving the pointer,
        // which shows that the focus decides the highlight.
        window->setFocus();
        QVERIFY(!btn->hovered());
        QTRY_COMPARE_WITH_TIMEOUT(btn->currentFill().rgba(), color.rgba(), 1000);

        // Click, Return, Enter and Space press it; a held Return presses once;
        // a press that leaves the button before release does nothing.
        QSignalSpy clicked(btn, &QAbstractButton::clicked);
        QTest::mouseClick(btn, Qt::LeftButton);
        btn->setFocus();
        QTest::keyClick(btn, Qt::Key_Return);
        QTest::keyClick(btn, Qt::Key_Enter);
        QTest::keyClick(btn, Qt::Key_Space);
        // The last argument marks the event as auto-repeat, which is what a held key sends after
        // its first press.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(btn, &repeat);
        QTest::mousePress(btn, Qt::LeftButton);
        // (500, 500) is far outside the 180 × 40 button, so this release must not complete the
        // press.
        QTest::mouseRelease(btn, Qt::LeftButton, {}, QPoint(500, 500));
        // The four are the mouse click, Return, Enter and Space. The repeated Return and the press
        // released outside add nothing.
        QCOMPARE(presses, 4);
        QCOMPARE(clicked.size(), 4);
    }

    void checkItemsAsAChoiceList() {
        auto window = makeWindow();
        auto* column = new QWidget(window.get());
        auto* col = new QVBoxLayout(column);
        // A button group is exclusive by default, so checking one row unchecks the others. It does
        // not own the buttons: the column does, once the layout has taken them in.
        QButtonGroup group;
        QList<int> chosen;
        const QStringList titles = {"Off", "English", "French"};
        for (int i = 0; i < titles.size(); ++i) {
            // The row number is captured by value because the action runs after the loop has
            // ended. The list of choices is captured by reference so that the test sees what was
            // added.
            auto* item = new CheckItem({.title = titles[i], .checked = i == 1, .action = [&, i] { chosen << i; }});
            group.addButton(item, i);
            col->addWidget(item);
        }
        column->resize(400, 200);
        column->show();
        auto* english = static_cast<CheckItem*>(group.button(1));
        // The checked option alone selects row 1. No click has happened yet, so no action has run
        // either.
        QCOMPARE(group.checkedId(), 1);
        // The checked row rests at the plain 10 % white. The check does not alter the fill; the
        // focus raises it to 24 %.
        QCOMPARE(english->currentFill().rgba(), AppColors::white(0.10).rgba());
        QApplication::setActiveWindow(window.get());
        QTest::mouseMove(english, QPoint(10, 10));
        QVERIFY(english->hasFocus());
        QTRY_COMPARE_WITH_TIMEOUT(english->currentFill().rgba(), AppColors::white(0.24).rgba(), 1000);
        window->setFocus();
        QTRY_COMPARE_WITH_TIMEOUT(english->currentFill().rgba(), AppColors::white(0.10).rgba(), 1000);

        // Choosing another row moves the one check; choosing the checked row
        // again keeps it checked and still runs its action.
        QTest::mouseClick(group.button(2), Qt::LeftButton);
        // The click on row 2 checked it, and the group took the check from English without English
        // being clicked.
        QCOMPARE(group.checkedId(), 2);
        QVERIFY(!english->isChecked());
        group.button(2)->setFocus();
        QTest::keyClick(group.button(2), Qt::Key_Return);
        QCOMPARE(group.checkedId(), 2);
        // One entry comes from the click and one from Return on the row already checked. The
        // initially checked row added none.
        QCOMPARE(chosen, QList<int>({2, 2}));
    }

    // An empty toast text means that the copy happens without a toast.
    void copyTextWidget_data() {
        QTest::addColumn<QString>("toastText");
        QTest::newRow("with toast") << "Copied";
        QTest::newRow("silent") << "";
    }
    void copyTextWidget() {
        QFETCH(QString, toastText);
        auto window = makeWindow();
        // Known other text is put on the clipboard first. Otherwise a copy that did nothing could
        // pass in the second row, with the text left from the first.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        auto* w = new CopyTextWidget(QStringLiteral("AB:CD:EF:01"), toastText, 20, AppFonts::bodyLarge(), window.get());
        w->show();
        QTest::mouseClick(w->copyButton(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("AB:CD:EF:01"));
        // Toasts are children of the window, not of the widget that asked for them, so the search
        // starts at the window. It gives null when there is none.
        Toast* toast = window->findChild<Toast*>();
        QCOMPARE(toast != nullptr, !toastText.isEmpty());
        if (toast) QCOMPARE(toast->text(), toastText);
    }

    void darkDialog() {
        auto window = makeWindow();
        // The content is made without a parent and is placed inside the body by the dialog. The
        // mapTo() call below depends on that, as it needs the body to be an ancestor.
        auto* content = new QLabel(QStringLiteral("content"));
        DialogVeil* veil = UiUtil::showAlertDialog1(content, window.get(), 300, QStringLiteral("Language"), 500);
        QVERIFY(veil);
        QCOMPARE(veil->geometry(), window->rect());
        QCOMPARE(veil->body()->size(), QSize(500, 300));
        // A 500 × 300 body starts at (390, 210) in a 1280 × 720 window. Both centres then round
        // down to (639, 359), so they can be compared exactly.
        QCOMPARE(veil->body()->geometry().center(), window->rect().center());
        // Content inside the padding, below the 50-high title band and the rule.
        const QPoint inBody = content->mapTo(veil->body(), QPoint(0, 0));
        QCOMPARE(inBody.x(), 15);
        QVERIFY(inBody.y() >= 50 + 1 + 30);
        QSignalSpy closed(veil, &DialogVeil::closed);
        // A click inside the body keeps it; the content can close it.
        QTest::mouseClick(veil, Qt::LeftButton, {}, veil->body()->geometry().center());
        // The click was at the body's centre. It must not count as a click on the veil around the
        // body.
        QCOMPARE(closed.size(), 0);
        // The dialog is found from a widget inside it, and the result tells whether there was one.
        // The window itself is in no dialog, so the last call returns false.
        QVERIFY(DialogVeil::closeFor(content));
        QCOMPARE(closed.size(), 1);
        QVERIFY(!DialogVeil::closeFor(window.get()));
    }

    // The one-colour panels: the fill inside, the corners the shape rounds
    // left clear, the others filled, and a border along the edge.
    void filledBoxShapes_data() {
        // The value -1 stands for a box with radius 0. The expected columns look at two opposite
        // corners, which is enough to tell the shapes apart: "top" clears the top left one,
        // "right" the bottom right one.
        QTest::addColumn<int>("corners");
        QTest::addColumn<bool>("border");
        QTest::addColumn<bool>("topLeftClear");
        QTest::addColumn<bool>("bottomRightClear");
        QTest::newRow("square") << -1 << false << false << false;
        QTest::newRow("all rounded") << int(FilledBox::Corners::all) << false << true << true;
        QTest::newRow("top rounded") << int(FilledBox::Corners::top) << false << true << false;
        QTest::newRow("right rounded") << int(FilledBox::Corners::right) << false << false << true;
        QTest::newRow("all rounded, bordered") << int(FilledBox::Corners::all) << true << true << true;
        QTest::newRow("right rounded, bordered") << int(FilledBox::Corners::right) << true << false << true;
    }
    void filledBoxShapes() {
        QFETCH(int, corners);
        QFETCH(bool, border);
        QFETCH(bool, topLeftClear);
        QFETCH(bool, bottomRightClear);
        const QColor fill(10, 200, 30), edge(250, 0, 0);
        FilledBox box({.color = fill,
                       .radius = corners < 0 ? 0.0 : 12.0,
                       .corners = corners < 0 ? FilledBox::Corners::all : FilledBox::Corners(corners),
                       .borderColor = border ? edge : QColor(Qt::transparent),
                       .borderWidth = 2});
        box.resize(100, 60);
        QImage img(box.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        // DrawChildren leaves out the window background flag. With it the widget's background
        // would fill the corners, and the clear ones could not be told from the filled ones.
        box.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        QCOMPARE(img.pixelColor(50, 30), fill);
        // With radius 12 the arc's centre is at (12, 12). The middle of pixel (0, 0) is about 16
        // away from it, so the pixel is fully outside the shape and even smoothed edges leave it
        // at alpha 0.
        QCOMPARE(qAlpha(img.pixel(0, 0)) == 0, topLeftClear);
        QCOMPARE(qAlpha(img.pixel(99, 59)) == 0, bottomRightClear);
        // Halfway down the left edge: the border, or the fill right to the edge.
        QCOMPARE(img.pixelColor(0, 30), border ? edge : fill);
    }

    // A screen's background follows the theme state; the splash page keeps
    // its own picture whatever the theme.
    void backgroundFollowsTheTheme() {
        // Declared before the page, so it is destroyed after it. The page is given a pointer to
        // this bloc and follows its state.
        ThemeBloc theme;
        std::unique_ptr<BackgroundWidget> page(themedBackground(new QLabel, &theme));
        // The page takes the current theme when it is made, without waiting for a first change.
        QCOMPARE(page->currentImage(), BackgroundWidget::imageName(false, theme.state().theme));
        theme.selectTheme(QStringLiteral("background2.png"));
        QCOMPARE(page->currentImage(), QStringLiteral("background2.png"));
        // An empty name selects the default picture.
        theme.selectTheme(QString());
        QCOMPARE(page->currentImage(), QStringLiteral("background.png"));

        BackgroundWidget splash(new QLabel, true);
        splash.setTheme(QStringLiteral("background2.png"));
        QCOMPARE(splash.currentImage(), QStringLiteral("background.png"));
    }

    // On the white light dialog an unchecked row still shows where it is
    // and that it can be ticked: its outline and its empty box stand out
    // from the white. On dark surfaces it keeps its translucent white look.
    void checkItemReadsOnTheLightDialog() {
        auto window = makeWindow();
        auto* rows = new QWidget;
        auto* col = new QVBoxLayout(rows);
        // Both items are made before the dialog exists, so they can't know at construction that
        // they will stand on white. They have to find out once they are placed in it.
        auto* off = new CheckItem({.title = QStringLiteral("OFF"), .color = AppColors::amber});
        auto* fre = new CheckItem({.title = QStringLiteral("FRE"), .checked = true, .color = AppColors::amber});
        col->addWidget(off);
        col->addWidget(fre);
        DialogVeil* veil = UiUtil::showAlertDialog(rows, window.get(), 250, QStringLiteral("Subtitle"));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(off->onLight());
        QCOMPARE(off->currentFill().rgba(), AppColors::black(0.04).rgba());

        const QImage body = veil->body()->grab().toImage();
        // With the variable set, the picture is also saved there for viewing. The checks below do
        // not depend on it.
        if (qEnvironmentVariableIsSet("ILO_SHOTS_DIR"))
            body.save(qEnvironmentVariable("ILO_SHOTS_DIR") + QStringLiteral("/check-items-light.png"));
        const QRect r(off->mapTo(veil->body(), QPoint(0, 0)), off->size());
        // The grabbed picture is in device pixels while the widget positions are not. At a ratio
        // of 2 the point (10, 20) is read from pixel (20, 40).
        const qreal dpr = body.devicePixelRatio();
        auto lightness = [&](QPoint p) { return QColor(body.pixel((p * dpr))).lightness(); };
        // The outline, halfway along the top edge of the box (5 and 3 in).
        QVERIFY2(lightness(QPoint(r.center().x(), r.top() + 3)) < 200, "no outline on white");
        // The empty check box on the right: some of its pixels are dark.
        int darkest = 255;
        // Scans 25 columns on the row's middle line, from 49 to 25 pixels left of its right edge,
        // and keeps the darkest. One fixed point could fall into the empty inside of the box.
        for (int x = r.right() - 5 - 20 - 24; x <= r.right() - 5 - 20; ++x)
            darkest = qMin(darkest, lightness(QPoint(x, r.center().y())));
        QVERIFY2(darkest < 128, "the empty check box is lost in the white");

        veil->dismiss();
        // The same kind of item placed straight on the window is not on light, so the look comes
        // from where the item stands, not from an option.
        auto* dark = new CheckItem({.title = QStringLiteral("OFF")}, window.get());
        QVERIFY(!dark->onLight());
        QCOMPARE(dark->currentFill().rgba(), AppColors::white(0.10).rgba());
    }

    void lightDialogClosesByButtonEscapeAndVeil_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("close button") << 0;
        QTest::newRow("escape") << 1;
        QTest::newRow("veil click") << 2;
    }
    void lightDialogClosesByButtonEscapeAndVeil() {
        QFETCH(int, how);
        auto window = makeWindow();
        DialogVeil* veil = UiUtil::showAlertDialog(new QLabel(QStringLiteral("tracks")), window.get(), 250,
                                                   QStringLiteral("Subtitle"));
        // No width was given here, so the light dialog takes its default of 400.
        QCOMPARE(veil->body()->size(), QSize(400, 250));
        QSignalSpy closed(veil, &DialogVeil::closed);
        if (how == 0) {
            // The button is looked up by its object name, so the dialog must keep that name.
            auto* close = veil->findChild<QWidget*>(QStringLiteral("dialogClose"));
            QVERIFY(close);
            QTest::mouseClick(close, Qt::LeftButton);
        } else if (how == 1) {
            QTest::keyClick(veil, Qt::Key_Escape);
        } else {
            // A 400 × 250 body in the middle of the window would start at (440, 235), so (10, 10)
            // hits nothing but the veil.
            QTest::mouseClick(veil, Qt::LeftButton, {}, QPoint(10, 10));
        }
        // The signal has to come at once and exactly once. The removal of the veil may follow
        // later from the event loop, so that is waited for.
        QCOMPARE(closed.size(), 1);
        QTRY_VERIFY(window->findChild<DialogVeil*>() == nullptr);
    }

    void afterFirstLayoutRunsOnceAfterLayout() {
        auto window = makeWindow();
        auto* screen = new QWidget;
        auto* col = new QVBoxLayout(screen);
        auto* child = new QLabel(QStringLiteral("row"));
        col->addWidget(child);
        int calls = 0;
        QSize childSizeAtCall;
        AfterLayoutMixin::install(screen, [&] {
            ++calls;
            childSizeAtCall = child->size();
        });
        // Events are handled during this wait, so a callback that was merely queued at install()
        // would show up here.
        QTest::qWait(50);
        QCOMPARE(calls, 0); // not before the screen is shown
        // Changing the parent leaves a widget hidden, so show() has to follow. The size is set in
        // between, for the first layout to work with.
        screen->setParent(window.get());
        screen->resize(600, 400);
        screen->show();
        QCOMPARE(calls, 0); // not inside the show either
        QTRY_COMPARE(calls, 1);
        // The screen is 600 wide, so the label fills more than 500 of it once the layout has run,
        // less its margins.
        QVERIFY(childSizeAtCall.width() > 500); // the layout had run
        screen->hide();
        screen->show();
        QTest::qWait(50);
        QCOMPARE(calls, 1);
    }

    void navigatorStack() {
        auto window = makeWindow();
        auto* nav = new Navigator(window.get());
        // The navigator is in no layout here, so it gets its size by hand. Pushed screens are
        // compared with that size below.
        nav->resize(window->size());
        nav->show();
        auto* bottom = new QWidget;
        nav->replaceAll(bottom);
        int closedA = 0, closedB = 0;
        // The QPointers show when a popped screen is deleted. The callbacks count how often each
        // screen was closed.
        QPointer<QWidget> a = new QWidget, b = new QWidget;
        nav->push(a, [&] { ++closedA; });
        QCOMPARE(nav->top(), a.data());
        QVERIFY(a->isVisible());
        // The screen underneath is hidden but kept, so that pop() can show it again.
        QVERIFY(!bottom->isVisible());
        QCOMPARE(a->size(), nav->size());
        nav->pop();
        QCOMPARE(closedA, 1);
        QCOMPARE(nav->top(), bottom);
        QVERIFY(bottom->isVisible());
        // The callback and the change of the top screen happen inside pop(), but the old screen
        // may be deleted later. Code still running in it can then finish.
        QTRY_VERIFY(!a);
        nav->pop(); // the bottom screen stays
        QCOMPARE(nav->depth(), 1);
        nav->push(b, [&] { ++closedB; });
        auto* home = new QWidget;
        nav->replaceAll(home);
        // Replacing the stack also closes the screens it drops, so their callbacks run just as
        // with pop().
        QCOMPARE(closedB, 1);
        QCOMPARE(nav->depth(), 1);
        QCOMPARE(nav->top(), home);
        QCOMPARE(Navigator::of(home), nav);
    }

private:
    std::unique_ptr<TestEnv> env_;
};

// The class is declared in a .cpp file, so its generated meta-object code must be included after
// it, as the next line does.
QTEST_MAIN(TestSharedWidgets)
#include "test_shared_widgets.moc"
