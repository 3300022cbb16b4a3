#pragma once
// The few colours the screens share.

#include <QColor>

namespace AppColors {
inline const QColor orange{0xFF, 0x98, 0x00};      // hover fill, selection border
inline const QColor amber{0xFF, 0xC1, 0x07};       // device values, marks, invalid input
inline const QColor blueAccent{0x44, 0x8A, 0xFF};  // checked boxes
inline const QColor dialogGrey{0x33, 0x33, 0x33};  // dark dialog body
inline const QColor seed{0xFF, 0x8C, 0x1A};        // the application palette's seed
inline const QColor scrollThumb{0xFF, 0xFF, 0xFF, 0x55};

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
