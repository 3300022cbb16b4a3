/*
 * Renders a named icon once into a pixmap and styles a tool button around it, with one highlight
 * for hover and focus.
 */
#include "widgets/icon_button.h"

#include "ui/material_icons.h"

IconButton::IconButton(const QString& iconName, int size, const QColor& color, QWidget* parent)
    : QToolButton(parent), iconName_(iconName) {
    setIcon(QIcon(MaterialIcons::pixmap(iconName, size, color, 2.0)));
    setIconSize(QSize(size, size));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The radius is half of the icon plus 6 of padding on both sides: size 25 gives 37 / 2 = 18.
    setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 6px; }"
                                 "QToolButton:hover, QToolButton:focus { background: rgba(255,255,255,36);"
                                 " border-radius: %1px; }")
                      .arg((size + 12) / 2));
}
