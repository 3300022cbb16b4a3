#pragma once
// A frameless dialog holding a 300 × 300 scrolling list of buttons (250 × 40),
// one per caption: the sort choice of the content screen and the season
// choice of the detail screen. Pressing one closes the dialog with its index.
// The keys start on the current choice.

#include "ui/dialog_veil.h"

#include <QStringList>
#include <QWidget>

class NormalBtn;

class ButtonListDialog : public QWidget {
    Q_OBJECT
public:
    // current: the index filled amber, -1 for none; gap: space under each.
    ButtonListDialog(const QStringList& captions, int current, int gap, QWidget* parent = nullptr);
    // Opens the dialog over context's window.
    static DialogVeil* open(QWidget* context, const QStringList& captions, int current, int gap);

    QList<NormalBtn*> buttons() const { return buttons_; }

private:
    QList<NormalBtn*> buttons_;
};
