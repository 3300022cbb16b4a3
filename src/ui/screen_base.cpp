#include "ui/screen_base.h"

#include "ui/dialog_veil.h"
#include "ui/focus_nav.h"
#include "ui/navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>

namespace {
// A dialog over the screen answers Back itself (its PIN field's Backspace
// must not close the screen underneath).
bool insideDialog(const QWidget* w, const QWidget* screen) {
    for (const QWidget* p = w; p && p != screen; p = p->parentWidget())
        if (qobject_cast<const DialogVeil*>(p)) return true;
    return false;
}
} // namespace

ScreenBase::ScreenBase(QWidget* parent) : QWidget(parent), AfterLayoutMixin(this) {
    setFocusPolicy(Qt::StrongFocus);
    FocusNav::watch();
    // Remember where the focus is inside the screen: it goes back there when
    // the screen is shown again. A text field also gets Backspace watched:
    // empty, it means Back; a scroll area around the focus, the arrows.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || now == this || !isAncestorOf(now)) return;
        lastFocus_ = now;
        if (qobject_cast<QLineEdit*>(now)) now->installEventFilter(this);
        for (QWidget* p = now->parentWidget(); p && p != this; p = p->parentWidget())
            if (qobject_cast<QScrollArea*>(p)) p->installEventFilter(this);
    });
}

namespace {
struct Place {
    quint32 code;
    int key;
};

// X11 and Wayland report the evdev code + 8: the US reading of every key
// that prints a character, so that a shortcut stays on its place whatever
// the layout prints there (the key left of S is A on AZERTY as on QWERTY).
constexpr Place xkbPlaces[] = {
    {10, Qt::Key_1},         {11, Qt::Key_2},         {12, Qt::Key_3},           {13, Qt::Key_4},
    {14, Qt::Key_5},         {15, Qt::Key_6},         {16, Qt::Key_7},           {17, Qt::Key_8},
    {18, Qt::Key_9},         {19, Qt::Key_0},         {20, Qt::Key_Minus},       {21, Qt::Key_Equal},
    {24, Qt::Key_Q},         {25, Qt::Key_W},         {26, Qt::Key_E},           {27, Qt::Key_R},
    {28, Qt::Key_T},         {29, Qt::Key_Y},         {30, Qt::Key_U},           {31, Qt::Key_I},
    {32, Qt::Key_O},         {33, Qt::Key_P},         {34, Qt::Key_BracketLeft}, {35, Qt::Key_BracketRight},
    {38, Qt::Key_A},         {39, Qt::Key_S},         {40, Qt::Key_D},           {41, Qt::Key_F},
    {42, Qt::Key_G},         {43, Qt::Key_H},         {44, Qt::Key_J},           {45, Qt::Key_K},
    {46, Qt::Key_L},         {47, Qt::Key_Semicolon}, {48, Qt::Key_Apostrophe},  {49, Qt::Key_QuoteLeft},
    {51, Qt::Key_Backslash}, {52, Qt::Key_Z},         {53, Qt::Key_X},           {54, Qt::Key_C},
    {55, Qt::Key_V},         {56, Qt::Key_B},         {57, Qt::Key_N},           {58, Qt::Key_M},
    {59, Qt::Key_Comma},     {60, Qt::Key_Period},    {61, Qt::Key_Slash},
};

// Windows reports the set-1 scan code of the same places.
constexpr Place windowsPlaces[] = {
    {0x02, Qt::Key_1},         {0x03, Qt::Key_2},         {0x04, Qt::Key_3},           {0x05, Qt::Key_4},
    {0x06, Qt::Key_5},         {0x07, Qt::Key_6},         {0x08, Qt::Key_7},           {0x09, Qt::Key_8},
    {0x0A, Qt::Key_9},         {0x0B, Qt::Key_0},         {0x0C, Qt::Key_Minus},       {0x0D, Qt::Key_Equal},
    {0x10, Qt::Key_Q},         {0x11, Qt::Key_W},         {0x12, Qt::Key_E},           {0x13, Qt::Key_R},
    {0x14, Qt::Key_T},         {0x15, Qt::Key_Y},         {0x16, Qt::Key_U},           {0x17, Qt::Key_I},
    {0x18, Qt::Key_O},         {0x19, Qt::Key_P},         {0x1A, Qt::Key_BracketLeft}, {0x1B, Qt::Key_BracketRight},
    {0x1E, Qt::Key_A},         {0x1F, Qt::Key_S},         {0x20, Qt::Key_D},           {0x21, Qt::Key_F},
    {0x22, Qt::Key_G},         {0x23, Qt::Key_H},         {0x24, Qt::Key_J},           {0x25, Qt::Key_K},
    {0x26, Qt::Key_L},         {0x27, Qt::Key_Semicolon}, {0x28, Qt::Key_Apostrophe},  {0x29, Qt::Key_QuoteLeft},
    {0x2B, Qt::Key_Backslash}, {0x2C, Qt::Key_Z},         {0x2D, Qt::Key_X},           {0x2E, Qt::Key_C},
    {0x2F, Qt::Key_V},         {0x30, Qt::Key_B},         {0x31, Qt::Key_N},           {0x32, Qt::Key_M},
    {0x33, Qt::Key_Comma},     {0x34, Qt::Key_Period},    {0x35, Qt::Key_Slash},
};

template <size_t N> int lookUp(const Place (&places)[N], quint32 code) {
    for (const Place& p : places)
        if (p.code == code) return p.key;
    return 0;
}
} // namespace

int ScreenBase::physicalKey(const QKeyEvent* e) {
    // Keypad keys, arrows, Escape and the like read the same on every layout;
    // a missing scan code (synthesised events) leaves the key as it is.
    const quint32 code = e->nativeScanCode();
    if (code == 0 || (e->modifiers() & Qt::KeypadModifier)) return e->key();
    static const bool windows = QGuiApplication::platformName() == QLatin1String("windows");
    const int byPlace = windows ? lookUp(windowsPlaces, code) : lookUp(xkbPlaces, code);
    return byPlace ? byPlace : e->key();
}

bool ScreenBase::isNested() const {
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<ScreenBase*>(p)) return true;
    return false;
}

QWidget* ScreenBase::focusTarget() const {
    // Shown again, the screen may still lie under the one that covered it
    // (hidden just after this one shows) or under its full-screen picture
    // (gone once deleted): its control is not on screen yet, but it is the
    // one the keys come back to.
    if (lastFocus_ && isAncestorOf(lastFocus_) && FocusNav::canHold(lastFocus_)) return lastFocus_;
    QWidget* start = startFocus();
    return FocusNav::canHold(start) ? start : nullptr;
}

void ScreenBase::takeStartFocus() {
    if (isNested()) return;
    QWidget* focused = window() ? window()->focusWidget() : nullptr;
    if (focused && focused != this) return;
    if (QWidget* target = focusTarget()) FocusNav::give(target, Qt::OtherFocusReason);
}

bool ScreenBase::keyDown(int key, QKeyEvent*) {
    // A pane inside another screen leaves moving and Back to that screen.
    if (isNested()) return false;
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Backspace: goBack(); return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        QWidget* focused = window()->focusWidget();
        if (!focused || focused == this || !isAncestorOf(focused)) {
            takeStartFocus();
            return true;
        }
        FocusNav::move(this, key);
        return true; // nothing that way: the focus stays
    }
    default: return false;
    }
}

void ScreenBase::goBack() {
    if (Navigator* nav = Navigator::of(this)) {
        if (nav->top() == this && nav->depth() > 1) nav->pop();
    }
}

bool ScreenBase::repeatsWhileHeld(int key) {
    // Moving, seeking and the volume go on while the key is held; Enter,
    // Escape, Space and the letters act once per press.
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_VolumeUp:
    case Qt::Key_VolumeDown: return true;
    default: return false;
    }
}

void ScreenBase::keyPressEvent(QKeyEvent* e) {
    if (e->isAutoRepeat() && !repeatsWhileHeld(e->key())) {
        e->accept();
        return;
    }
    if (keyDown(physicalKey(e), e)) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ScreenBase::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (isNested()) return;
    if (QWidget* target = focusTarget())
        FocusNav::give(target, Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void ScreenBase::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    // Arriving from elsewhere (shown, a screen over it closed), the screen
    // passes the focus on to where it was, or to its start. A click on its
    // bare background, or a widget of its own handing the keys to the
    // screen (a search box done with), leaves it on the screen.
    if (e->reason() == Qt::MouseFocusReason) return;
    QWidget* before = FocusNav::holder(); // the holder changes after this event
    if (before && before != this && isAncestorOf(before)) return;
    if (QWidget* target = focusTarget()) target->setFocus(e->reason());
}

bool ScreenBase::eventFilter(QObject* watched, QEvent* e) {
    // Backspace in an empty text field is Back.
    if (e->type() == QEvent::KeyPress && !isNested()) {
        auto* k = static_cast<QKeyEvent*>(e);
        // A scroll area would scroll on the arrows its controls pass up (and
        // keep them): they move the focus, and the area follows it.
        if (qobject_cast<QScrollArea*>(watched) && !insideDialog(static_cast<QWidget*>(watched), this) &&
            (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right || k->key() == Qt::Key_Up ||
             k->key() == Qt::Key_Down)) {
            keyPressEvent(k);
            return true;
        }
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && k->key() == Qt::Key_Backspace && edit->text().isEmpty() && isAncestorOf(edit) &&
            !insideDialog(edit, this)) {
            if (!k->isAutoRepeat()) keyDown(Qt::Key_Backspace, k);
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
