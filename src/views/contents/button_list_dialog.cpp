/*
 * Builds a scrolling column of buttons, one per caption, and puts it into a dialog. Each button
 * finishes the dialog with its own index, so the answer refers to the order of the captions passed
 * in. open() creates the body, hands it to a new veil and sets the first focus.
 */
#include "views/contents/button_list_dialog.h"

#include "ui/app_colors.h"
#include "ui/ui_util.h"
#include "widgets/dialog_result.h"
#include "widgets/normal_btn.h"

#include <QScrollArea>
#include <QVBoxLayout>

ButtonListDialog::ButtonListDialog(const QStringList& captions, int current, int gap, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("buttonListDialog"));
    setFixedSize(300, 300);
    auto* area = new QScrollArea(this);
    area->setGeometry(rect());
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    // Side margins of 25 and a button width of 250 fill the 300 exactly.
    column->setContentsMargins(25, 0, 25, 0);
    column->setSpacing(0);
    for (int i = 0; i < captions.size(); ++i) {
        auto* btn = new NormalBtn({.title = captions[i],
                                   .width = 250,
                                   .height = 40,
                                   .radius = 6,
                                   .color = i == current ? AppColors::amber : QColor(Qt::transparent),
                                   .borderColor = Qt::white,
                                   .action = [this, i] { finishDialogFor(this, i); }});
        btn->setObjectName(QStringLiteral("choice%1").arg(i));
        buttons_ << btn;
        column->addWidget(btn);
        // The gap follows the last button too: three captions with a gap of 10 take 3 × 50 = 150,
        // and the stretch below fills the rest.
        column->addSpacing(gap);
    }
    column->addStretch(1);
    // The area takes ownership of the list, which was created without a parent.
    area->setWidget(list);
    UiUtil::setScrollBehavior(area);
}

DialogVeil* ButtonListDialog::open(QWidget* context, const QStringList& captions, int current, int gap) {
    auto* body = new ButtonListDialog(captions, current, gap);
    auto* veil = new DialogVeil(context->window(), body);
    // The keys start on the current choice.
    if (current >= 0 && current < body->buttons().size()) veil->setStartFocus(body->buttons()[current]);
    return veil;
}
