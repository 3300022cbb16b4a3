#pragma once
// Walking a screen by keys in the widget tests: what holds the focus, named
// as a test table writes it, and the check that it is something a person
// can see and use (header-only: it needs the ui layer).

#include "ui/focus_nav.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QWidget>

// The focus widget's object name; a list adds its current row
// ("gridView:2"); "screen" when the focus is on root itself; "outside"
// when it left root.
inline QString focusName(const QWidget* root) {
    const QWidget* w = QApplication::focusWidget();
    if (!w) return QStringLiteral("none");
    if (w == root) return QStringLiteral("screen");
    if (!root->isAncestorOf(w)) return QStringLiteral("outside");
    QString name = w->objectName();
    if (const auto* view = qobject_cast<const QAbstractItemView*>(w))
        name += QLatin1Char(':') + QString::number(view->currentIndex().row());
    return name;
}

// Presses each key on whatever holds the focus, as the keyboard does;
// after every key the focus must be on a control a person can see and
// use (or on the screen itself). Returns the first step that broke that,
// or an empty text.
inline QString pressAll(QWidget* root, const QList<int>& keys) {
    for (int i = 0; i < keys.size(); ++i) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : root;
        QTest::keyClick(target, Qt::Key(keys[i]));
        QWidget* now = QApplication::focusWidget();
        if (now && now != root && !FocusNav::canFocus(now))
            return QStringLiteral("key %1 left the focus on an unusable %2").arg(i).arg(focusName(root));
    }
    return {};
}
