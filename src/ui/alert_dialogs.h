#pragma once
// The dark and the light dialog. Both hold the keyboard while open and close
// when the context (the calling screen) goes away; await their answer with
// awaitDialog (ui/dialog_await.h).

#include "ui/dialog_veil.h"

#include <QMargins>
#include <QString>

namespace UiUtil {

// The dark dialog: a #333333 box of width × height, a centred title over a
// white rule, the content inside contentPadding.
DialogVeil* showAlertDialog1(QWidget* content, QWidget* context, int height, const QString& title, int width,
                             QMargins contentPadding = QMargins(15, 30, 15, 20));

// The light dialog: a white box 400 wide with rounded corners, a dark title
// bar with a close button, the content below.
DialogVeil* showAlertDialog(QWidget* content, QWidget* context, int height, const QString& title);

} // namespace UiUtil
