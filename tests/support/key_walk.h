#pragma once
// Driving a screen or a dialog by keys alone and reading where the focus is
// after each key, for tables of "key sequence -> focused control":
//
//     QCOMPARE(walkKeys("Down Down Enter"), QStringList({"Name", "Url", "Save", "none"}));
//
// A script is words separated by spaces: Up, Down, Left, Right, Tab, Backtab,
// Enter, Space, Esc, Back (Backspace), PageUp, PageDown, or 'text' to type
// (no spaces inside).
// The answer starts with the focus before the first key.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

// The focused control as a person would name it: a button by its caption (an
// icon by its object name), a list by its current row, a text field by the
// name of the input around it.
inline QString focusName(QWidget* w = QApplication::focusWidget()) {
    if (!w) return QStringLiteral("none");
    if (auto* view = qobject_cast<QAbstractItemView*>(w))
        return QStringLiteral("row:") + view->currentIndex().data(Qt::DisplayRole).toString();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (!b->accessibleName().isEmpty()) return b->accessibleName();
        return b->text().isEmpty() ? b->objectName() : b->text(); // an icon: its name
    }
    if (qobject_cast<QLineEdit*>(w) && w->parentWidget()) {
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (!p->objectName().isEmpty()) return p->objectName();
    }
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

inline void pressKey(const QString& word) {
    QWidget* to = QApplication::focusWidget();
    if (!to) to = QApplication::activeWindow();
    if (!to) return;
    if (word.startsWith(QLatin1Char('\'')) && word.endsWith(QLatin1Char('\'')) && word.size() >= 2) {
        QTest::keyClicks(to, word.mid(1, word.size() - 2));
        return;
    }
    static const QHash<QString, int> keys = {
        {QStringLiteral("Up"), Qt::Key_Up},        {QStringLiteral("Down"), Qt::Key_Down},
        {QStringLiteral("Left"), Qt::Key_Left},    {QStringLiteral("Right"), Qt::Key_Right},
        {QStringLiteral("Tab"), Qt::Key_Tab},      {QStringLiteral("Backtab"), Qt::Key_Backtab},
        {QStringLiteral("Enter"), Qt::Key_Return}, {QStringLiteral("Space"), Qt::Key_Space},
        {QStringLiteral("Esc"), Qt::Key_Escape},   {QStringLiteral("Back"), Qt::Key_Backspace},
        {QStringLiteral("PageUp"), Qt::Key_PageUp}, {QStringLiteral("PageDown"), Qt::Key_PageDown},
    };
    const int key = keys.value(word, 0);
    if (!key) qFatal("key script: unknown word %s", qPrintable(word));
    QTest::keyClick(to, Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
}

// Presses the keys of the script one by one; the focus after each (and
// before the first). Posted events (a dialog deleted later, a queued focus)
// are delivered between the keys.
inline QStringList walkKeys(const QString& script) {
    QStringList seen{focusName()};
    for (const QString& word : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        pressKey(word);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        seen << focusName();
    }
    return seen;
}
