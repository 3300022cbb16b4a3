#pragma once
// What every screen shares: it takes the keyboard focus when shown, reacts to
// key-down only (a held key repeats only the arrows), reads keys by
// their physical place (a letter shortcut works on any layout), goes back on
// Escape, and runs its first step once after its first layout.

#include "ui/after_layout_mixin.h"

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
    // Whether a held key acts again at each repeat (the arrows), or once.
    static bool repeatsWhileHeld(int key);

protected:
    // One key-down. key is physicalKey(e). Return true when handled; the base
    // handles Escape by going back.
    virtual bool keyDown(int key, QKeyEvent* e);
    // Once, after the screen was shown and laid out for the first time.
    void afterFirstLayout() override {}
    // Escape: the screen leaves its navigator (the bottom screen stays).
    virtual void goBack();

    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
};
