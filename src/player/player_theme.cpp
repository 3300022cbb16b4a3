/*
 * Fills one style sheet template with a theme's sizes and colours, each colour passing through
 * rgba() so that its alpha reaches the sheet too.
 */
#include "player_theme.h"

static QString rgba(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

QString PlayerTheme::styleSheet() const {
    // Makes the thumb overhang the thinner groove equally above and below: sizes 12 and 4 give 4,
    // written as a margin of -4px.
    const int margin = (seekBarThumbSize - seekBarThickness) / 2;
    // arg() fills the lowest-numbered markers left, so the calls must follow the numbering.
    return QStringLiteral(
               "QSlider#seekBar::groove:horizontal { height: %1px; background: %2; border: none; }"
               "QSlider#seekBar::sub-page:horizontal { background: %3; }"
               "QSlider#seekBar::add-page:horizontal { background: %2; }"
               "QSlider#seekBar::handle:horizontal { background: %4; width: %5px; height: %5px;"
               " margin: -%6px 0; border-radius: %7px; }"
               "QToolButton { background: transparent; border: none; color: %8; }")
        .arg(seekBarThickness)
        .arg(rgba(seekBarRemaining), rgba(seekBarPlayed), rgba(seekBarThumb))
        .arg(seekBarThumbSize)
        .arg(margin)
        .arg(seekBarThumbSize / 2)
        .arg(rgba(buttonColor));
}
