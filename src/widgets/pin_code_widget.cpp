/*
 * Asks for a PIN and compares it with the code handed over at construction. The field's callback
 * and OK both end in checkPin(), which either finishes the dialog or resets the field for another
 * try, while Cancel closes the dialog without a check. The focus goes to the field on each show
 * and after each wrong PIN.
 */
#include "widgets/pin_code_widget.h"

#include "core/language_text.h"
#include "ui/app_fonts.h"
#include "ui/labels.h"
#include "ui/ui_util.h"
#include "widgets/dialog_button.h"
#include "widgets/dialog_result.h"
#include "widgets/lock_input_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

PinCodeWidget::PinCodeWidget(QString lockCode, QWidget* parent)
    : QWidget(parent), lockCode_(std::move(lockCode)),
      input_(new LockInputWidget(true, true, [this](const QString&) { checkPin(); })), error_(new QLabel) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(input_);
    column->addStretch(1);

    error_->setObjectName(QStringLiteral("pinError"));
    // The height is reserved while the text is still empty, so the buttons stay put when the error
    // appears.
    error_->setFixedHeight(20);
    error_->setAlignment(Qt::AlignCenter);
    error_->setFont(AppFonts::bodyMedium());
    setTextColor(error_, Qt::red);
    column->addWidget(error_);
    column->addStretch(1);

    cancel_ = dialogButton(getText(QStringLiteral("cancel"), QStringLiteral("Cancel")).toUpper(),
                           [this] { DialogVeil::closeFor(this); });
    ok_ = dialogButton(getText(QStringLiteral("ok"), QStringLiteral("Ok")).toUpper(), [this] { checkPin(); });
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(ok_);
    buttons->addStretch(1);
    column->addLayout(buttons);
}

QString PinCodeWidget::errorText() const { return error_->text(); }

// The comparison is of text, not numbers: with 0420 in force, 420 is refused.
void PinCodeWidget::checkPin() {
    if (input_->text() == lockCode_) {
        // The dialog closes first; whoever opened it then runs its action.
        finishDialogFor(this, accepted);
        return;
    }
    input_->clear();
    error_->setText(QStringLiteral("Please Introduce Correct PIN"));
    // Straight back to the field for the next try.
    input_->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void PinCodeWidget::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The focus waits for the event loop, after the show handling; the field may be gone by then,
    // hence the guarded pointer.
    QPointer<LockInputWidget> field = input_;
    QTimer::singleShot(0, this, [field] {
        if (field) field->lineEdit()->setFocus(Qt::OtherFocusReason);
    });
}
