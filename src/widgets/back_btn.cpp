/*
 * Sets up a white 25-pixel arrow button whose click runs the given action, if any.
 */
#include "widgets/back_btn.h"

BackBtn::BackBtn(std::function<void()> action, QWidget* parent)
    : IconButton(QStringLiteral("arrow_back"), 25, Qt::white, parent) {
    setObjectName(QStringLiteral("backBtn"));
    connect(this, &QAbstractButton::clicked, this, [action] {
        if (action) action();
    });
}
