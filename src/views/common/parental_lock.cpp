/*
 * Tests titles for adult words and puts a PIN dialog in front of actions. showLockAlert() carries
 * the other two: askLockCode() passes no callback and awaits the result, while runBehindLock()
 * hands over its action as the callback.
 */
#include "views/common/parental_lock.h"

#include "core/language_text.h"
#include "repositories/util_repository.h"
#include "ui/dialog_await.h"
#include "ui/ui_util.h"
#include "widgets/pin_code_widget.h"

bool isAdult(const QString& title) {
    // Matches inside longer words too: "Adulthood" becomes "adulthood" and counts as adult.
    const QString t = title.toLower();
    return t.contains(QLatin1String("adult")) || t.contains(QLatin1String("xxx")) || t.contains(QLatin1String("porn"));
}

DialogVeil* showLockAlert(QWidget* context, UtilRepository& util, std::function<void()> onSuccess) {
    const QString title =
        getText(QStringLiteral("parent_control"), QStringLiteral("Parent control")).remove(QLatin1Char(':')).toUpper();
    auto* body = new PinCodeWidget(util.getLockCode());
    DialogVeil* veil = UiUtil::showAlertDialog1(body, context, 230, title, 400);
    // The result is compared because a dismissed dialog must not run the callback, which may also
    // be empty.
    QObject::connect(veil, &DialogVeil::finished, veil, [onSuccess = std::move(onSuccess)](int result) {
        if (result == PinCodeWidget::accepted && onSuccess) onSuccess();
    });
    return veil;
}

QCoro::Task<bool> askLockCode(QWidget* context, UtilRepository& util) {
    DialogVeil* veil = showLockAlert(context, util, {});
    const int result = co_await awaitDialog(veil);
    co_return result == PinCodeWidget::accepted;
}

void runBehindLock(bool locked, QWidget* context, UtilRepository& util, std::function<void()> action) {
    if (!locked) {
        action();
        return;
    }
    showLockAlert(context, util, std::move(action));
}
