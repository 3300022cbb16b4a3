/*
 * Builds the form for changing the PIN and carries out the change. The OK button runs
 * changeLockCode, which reads the three fields, compares them with the stored code and marks the
 * fields that fail. A failed check leaves the form open for another try. A passed one saves the
 * new code, sends it on to the playlist repository and closes the dialog. The repositories are
 * held by reference and must outlive the form.
 */
#include "views/setting/setting_lock_widget.h"

#include "core/language_text.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "ui/app_fonts.h"
#include "ui/labels.h"
#include "ui/ui_util.h"
#include "widgets/dialog_button.h"
#include "widgets/lock_input_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// The returned layout has no parent yet; adding it to the form's column gives it and its widgets
// an owner. The stretches on both sides centre a block of 150 + 10 + 350 = 510 pixels.
QHBoxLayout* captionRow(const QString& caption, LockInputWidget* input) {
    auto* label = plainLabel(caption);
    label->setFixedWidth(150);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(AppFonts::bodyLarge());
    setTextColor(label, Qt::white);
    input->setFixedWidth(350);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch(1);
    row->addWidget(label);
    row->addWidget(input);
    row->addStretch(1);
    return row;
}
} // namespace

SettingLockWidget::SettingLockWidget(UtilRepository& util, StorageRepository& storage, PlaylistRepository& playlists,
                                     QWidget* parent)
    : QWidget(parent), util_(util), storage_(storage), playlists_(playlists),
      current_(new LockInputWidget(false, true)), new_(new LockInputWidget(false, true)),
      confirm_(new LockInputWidget(false, true)) {
    current_->setObjectName(QStringLiteral("currentPin"));
    new_->setObjectName(QStringLiteral("newPin"));
    confirm_->setObjectName(QStringLiteral("confirmPin"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // A translation may bring its own colon, so colons are removed before one is added: "Password"
    // and "Password:" both show as "Password:".
    column->addLayout(captionRow(
        getText(QStringLiteral("password"), QStringLiteral("Password")).remove(QLatin1Char(':')) + QLatin1Char(':'),
        current_));
    column->addLayout(
        captionRow(getText(QStringLiteral("new_password"), QStringLiteral("Password")) + QLatin1Char(':'), new_));
    column->addLayout(captionRow(
        getText(QStringLiteral("confirm_password"), QStringLiteral("Confirm Password")) + QLatin1Char(':'), confirm_));
    column->addStretch(1);

    auto* ok = dialogButton(getText(QStringLiteral("ok"), QStringLiteral("OK")), [this] { changeLockCode(); });
    ok->setObjectName(QStringLiteral("lockOk"));
    auto* cancel = dialogButton(getText(QStringLiteral("cancel"), QStringLiteral("Cancel")),
                                [this] { DialogVeil::closeFor(this); });
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    // 160 is the caption width of 150 plus the gap of 10, which puts OK roughly under the input
    // fields.
    buttons->addSpacing(160);
    buttons->addWidget(ok);
    buttons->addSpacing(30);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    column->addLayout(buttons);
}

void SettingLockWidget::changeLockCode() {
    // Read again at each press, so the comparison uses the code in force now and not the one from
    // when the form opened.
    const QString lockCode = util_.getLockCode();
    bool currentOk = true, newOk = true, confirmOk = true;
    const QString current = current_->text();
    const QString next = new_->text();
    const QString confirm = confirm_->text();
    // The first failing check names the problem; the others are not run.
    if (current.isEmpty()) {
        currentOk = false;
        message_ = getText(QStringLiteral("current_password_is_required"),
                           QStringLiteral("Please enter your current password"));
    } else if (current != lockCode) {
        currentOk = false;
        message_ = getText(QStringLiteral("current_password_does_not_match"),
                           QStringLiteral("Current password does not match"));
    } else if (next.isEmpty()) {
        newOk = false;
        message_ = getText(QStringLiteral("new_password_is_required"), QStringLiteral("Please enter a new password"));
    } else if (!confirm.isEmpty() && confirm != next) {
        // Either entry may hold the typing mistake, so both are marked: new 1111 with confirmation
        // 1112 turns both invalid. An empty confirmation is kept out of this branch so that it
        // gets its own message and marks only its own field.
        newOk = confirmOk = false;
        message_ = getText(QStringLiteral("password_not_match"), QStringLiteral("Password does not match"));
    } else if (confirm.isEmpty()) {
        confirmOk = false;
        message_ = getText(QStringLiteral("password_confirm_is_required"), QStringLiteral("\"PIN code is required"));
    }
    // All three fields are set on every press, the good ones too, so a mark left by an earlier
    // attempt disappears once that field is right.
    current_->setValid(currentOk);
    new_->setValid(newOk);
    confirm_->setValid(confirmOk);
    if (!(currentOk && newOk && confirmOk)) {
        // The return keeps the dialog and the typed text as they are, and nothing has been stored
        // at this point.
        UiUtil::showToast(this, message_, 30, 400);
        return;
    }

    message_ = getText(QStringLiteral("parent_account_password_changed"),
                       QStringLiteral("Your parent account password changed successfully"));
    // Only a new code that is not empty and equals its confirmation gets here. It is saved before
    // the portal is told.
    storage_.saveCoreData(QStringLiteral("lock-code"), next);
    // Not awaited: the PIN is in force locally whatever the portal answers.
    playlists_.changePinCode(next);
    current_->clear();
    new_->clear();
    confirm_->clear();
    // The success toast is shown on the top-level window and not on this form, whose dialog is
    // being closed. The window is looked up while the form is still in place.
    QWidget* window = this->window();
    DialogVeil::closeFor(this);
    UiUtil::showToast(window, message_, std::nullopt, 500);
}
