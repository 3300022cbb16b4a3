#pragma once
// Every colour the program paints with, in one place.

#include <QColor>

namespace AppColors {
inline const QColor orange{0xFF, 0x98, 0x00};     // hover fill, selection border
inline const QColor amber{0xFF, 0xC1, 0x07};      // device values, marks, invalid input
inline const QColor blueAccent{0x44, 0x8A, 0xFF}; // checked boxes
inline const QColor dialogGrey{0x33, 0x33, 0x33}; // dark dialog body
inline const QColor seed{0xFF, 0x8C, 0x1A};       // the application palette's seed
inline const QColor scrollThumb{0xFF, 0xFF, 0xFF, 0x55};
inline const QColor windowBack{0x12, 0x14, 0x1C};      // stock widgets' window
inline const QColor fieldBack{0x1C, 0x1F, 0x2A};       // stock text fields
inline const QColor raisedBack{0x22, 0x26, 0x33};      // stock buttons, tool tips
inline const QColor rootBack{0x07, 0x08, 0x0F};        // behind every screen
inline const QColor pictureMissing{0x0E, 0x10, 0x18};  // a background picture that failed to load
inline const QColor placeholderGrey{0x31, 0x31, 0x31}; // behind the player's placeholder logo
inline const QColor menuPanel{0x30, 0x33, 0x3D, 0x8C}; // the home menu's translucent panel
inline const QColor buttonGrey{0x27, 0x2A, 0x31};      // the dark buttons of screens and dialogs
inline const QColor green{0x4C, 0xAF, 0x50};           // the playlist in use, the chosen tab
inline const QColor tileBack{0x1E, 0x1E, 0x1E};        // behind a channel logo on a latest tile
inline const QColor teal{0x1D, 0xE9, 0xB6};            // the captions of a title's details

inline QColor white(double opacity) {
    QColor c(Qt::white);
    c.setAlphaF(opacity);
    return c;
}
inline QColor black(double opacity) {
    QColor c(Qt::black);
    c.setAlphaF(opacity);
    return c;
}
} // namespace AppColors
