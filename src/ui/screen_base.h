#pragma once
// What every screen shares: it takes the keyboard focus when shown, reacts to
// key-down only (a held key repeats only moving keys), reads keys by
// their physical place (a letter shortcut works on any layout), goes back on
// Escape or Backspace, and runs its first step once after its first layout.
//
// The focus (see focus_nav.h): shown, the screen puts the focus where it
// last was inside it, or else on its start widget (startFocus()). The
// arrows its focused widget leaves unused move the focus to the nearest
// control that way. Backspace in a text field with text edits the text;
// empty, it goes back. A screen inside another (a pane of the home screen)
// takes no focus by itself and leaves the arrows and Back to the outer one.

#include "ui/after_layout_mixin.h"

#include <QPointer>
#include <QWidget>

class QKeyEvent;

class ScreenBase : public QWidget, protected AfterLayoutMixin {
    Q_OBJECT
public:
    explicit ScreenBase(QWidget* parent = nullptr);

    // The key at the physical place of the press, read as on a US layout
    // (Qt::Key_A for the key left of S, whatever the layout prints on it).
    // Keys that print nothing (arrows, Escape, Return, the keypad) are
    // e->key().
    static int physicalKey(const QKeyEvent* e);
    // Whether a held key acts again at each repeat (moving: the arrows, the
    // pages, the volume), or once.
    static bool repeatsWhileHeld(int key);

    // Where the focus goes when the screen takes it: where it last was
    // inside the screen, else startFocus(); null when neither can take it.
    QWidget* focusTarget() const;
    // Puts the focus on focusTarget() when it is on the screen itself (the
    // start widget was not ready when the screen was shown: a list still
    // empty). Screens call it when what they show arrives.
    void takeStartFocus();

protected:
    // One key-down. key is physicalKey(e). Return true when handled; the base
    // moves the focus by the arrows and goes back on Escape and Backspace.
    virtual bool keyDown(int key, QKeyEvent* e);
    // The widget the focus starts on; null: the screen itself.
    virtual QWidget* startFocus() const { return nullptr; }
    // Once, after the screen was shown and laid out for the first time.
    void afterFirstLayout() override {}
    // Escape: the screen leaves its navigator (the bottom screen stays).
    virtual void goBack();
    // Inside another screen.
    bool isNested() const;

    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QPointer<QWidget> lastFocus_;
};
