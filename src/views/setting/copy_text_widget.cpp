/*
 * Lays out a selectable label and a small button in one row; a click runs copy(), which takes the
 * stored text, so the whole text is copied whatever part of the label is selected.
 */
#include "views/setting/copy_text_widget.h"

#include "ui/app_colors.h"
#include "ui/icon_button.h"
#include "ui/labels.h"
#include "ui/ui_util.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>

CopyTextWidget::CopyTextWidget(const QString& text, const QString& toastText, int leadingWidth, const QFont& textStyle,
                               QWidget* parent)
    : QWidget(parent), text_(text), toastText_(toastText) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addStretch(1);
    // Counted into the group that the two stretches centre: a value of 20 moves text and button
    // about 10 to the right.
    row->addSpacing(leadingWidth);
    auto* label = makeLabel(text, textStyle, Qt::white, Qt::AlignRight | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(label);
    copy_ = new IconButton(QStringLiteral("content_copy"), 15, AppColors::white(0.7));
    copy_->setObjectName(QStringLiteral("copyButton"));
    row->addWidget(copy_);
    row->addStretch(1);
    connect(copy_, &QAbstractButton::clicked, this, &CopyTextWidget::copy);
}

void CopyTextWidget::copy() {
    QGuiApplication::clipboard()->setText(text_);
    if (!toastText_.isEmpty()) UiUtil::showToast(this, toastText_);
}
